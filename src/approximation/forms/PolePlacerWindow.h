#pragma once
// "Gval Pole Placer": the low-pass pole placer's console window. The user types a
// stop-band mask or finite zeros at the left, picks console commands with the
// Placer Mode buttons and confirms each with Run; the run itself (PolePlacerRun)
// writes its listings into the Progress list and ends with the ladder codes.

#include "design/forms/HatchedDialog.h"
#include <memory>

#include "prototype/PolePlacer.h"

namespace Ui {
class TPlacer;
}

class QButtonGroup;

namespace corvane {

class TPlacer : public HatchedDialog, private PlacerConsole {
    Q_OBJECT
public:
    explicit TPlacer(QWidget* owner = nullptr);
    ~TPlacer() override;

    const PolePlacerRun& Run() const { return *run_; }

public slots:
    void RunClick();
    void EditChange();
    void ModeClick();
    void ZmodeClick(int index);
    void CallHelpClick();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Setup();
    // The three number fields checked against their ranges (nothing is stored); false
    // when one is refused, after its message when `report`.
    bool FieldsRead(bool report);
    void ShowInputs();
    void AfterStep();
    int CheckedKey() const;
    void ClearZmode();

    // PlacerConsole
    void ShowLines(const std::vector<std::string>& lines) override;
    void ClearLines() override;
    void ReadInputs() override;
    void SetOrderCaption(const std::string& text) override;
    void CheckCommand(int key) override;
    void SetLoadCaption(const std::string& text) override;

    std::unique_ptr<::Ui::TPlacer> ui_;
    std::unique_ptr<PolePlacerRun> run_;
    QButtonGroup* mode_ = nullptr;
    QButtonGroup* zmode_ = nullptr;
    int RunActive = 0;
};

} // namespace corvane
