#pragma once
// "Dielectric Puck Resonator Design": finds the resonance (or the dimension or material
// that gives a wanted one) of a dielectric puck in a round or square cavity, names the
// mode and estimates its unloaded Q; leaves the design in SPECDAT.

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "resonators/PuckSolver.h"

class QButtonGroup;
class QCloseEvent;

namespace Ui {
class TPuck;
}

namespace corvane {

class FieldReader;
struct SPECDAT;

class TPuck : public QDialog {
    Q_OBJECT
public:
    explicit TPuck(QWidget* owner = nullptr);
    ~TPuck() override;

    const PuckSolverState& SolverState() const { return solver_; }
    bool Searching() const { return searching_; }
    // True once a search has put a resonator into the design.
    bool DesignStored() const { return designStored_; }
    // Called after each residual the search shows (tests watch the dialog through it).
    void WatchProgress(std::function<void()> watcher) { watcher_ = std::move(watcher); }

public slots:
    void CalcClick();
    void NextModeClick();
    void CallHelpClick();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ReserveModeNameWidth();
    void Setup();
    // Every field the search takes, through the one reader; false after the message of
    // the first field refused, and then nothing in the design changed.
    bool ReadPuckInputs(bool nextMode, PuckInputs& in);
    void CheckCavityHeight(FieldReader& read, int solved, const SPECDAT& typed);
    void ValidatePuckInputs(PuckInputs& in);
    void StoreSolvedQuantity();
    void StoreResonance(int status, bool nextMode);
    void ApproxPuckQ();
    double MaterialQ(double er);
    double AskMaterialQ();
    void ShowFailure(int status);
    std::string FailureCause(int status);
    int RunSearch(bool nextMode);
    // A value in fixed notation with the digits it needs.
    void ShowEdit(const char* name, double value, int digits = 6);
    void ShowResidue(double residual);
    int Selected(const QButtonGroup* group) const;

    std::unique_ptr<::Ui::TPuck> ui_;
    QButtonGroup* calcval_ = nullptr;
    QButtonGroup* shape_ = nullptr;
    QButtonGroup* finish_ = nullptr;
    QButtonGroup* mode_ = nullptr;
    QButtonGroup* type_ = nullptr;
    PuckSolverState solver_;
    int32_t openingDesignType_ = 0;
    bool designStored_ = false;
    bool searching_ = false;
    bool closePending_ = false;
    double askedEr_ = 0.0, askedQd_ = 0.0;  // the last material Q the user gave
    std::function<void()> watcher_;
};

// Design > Puck Resonator: shows the designer modally. True when its resonator became
// the design; otherwise every block is as it was before.
bool RunPuckDesigner(QWidget* owner);

} // namespace corvane
