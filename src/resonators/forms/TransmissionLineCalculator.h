#pragma once
// "Transmission Line" calculator: conductor size, physical length, effective
// dielectric constant and conductor Q of five TEM line structures. Every value lives
// in the dialog; nothing is written back to the design.

#include "design/forms/HatchedDialog.h"
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QLineEdit;

namespace Ui {
class TTLineDes;
}

namespace corvane {

// Items of the Select group, in their order.
enum class TLineStructure { Coax = 0, RoundRod = 1, Bar = 2, Stripline = 3, Microstrip = 4 };

// Inputs and results of the calculator in base units (inches, hertz, ohms).
struct TLineValues {
    double b = 0.0;        // outer diameter, ground-plane spacing or substrate height
    double er = 0.0;
    double f = 0.0;
    double z = 0.0;
    double degrees = 0.0;
    double t = 0.0;        // bar or metal thickness
    double hc = 0.0;       // cover height
    double width = 0.0;    // conductor diameter or width
    double length = 0.0;   // physical length
    double eeff = 0.0;
    double q = 0.0;
    double code = 0.0;     // range code, held as a double
};

// The impedances a structure builds at its other fields: from `low` to `high` ohms on
// the branch where the conductor narrows as the impedance rises, the same whatever
// impedance is typed. `any` false: none at all (the thickness, board or cover stop it).
struct TLineReach {
    bool any = false;
    double low = 0.0;  // 0: no floor inside the impedance field's range
    double high = 0.0;
};
TLineReach ReachOfTLine(TLineStructure structure, const TLineValues& v);

// What a calculation could not build: an impedance beyond the structure's reach
// (`limit` the nearest it reaches, ohms), or a metal thickness, board height or cover
// height for which no impedance is built (`limit` the nearest one that is, inches).
// `shown` is the limit as the message names it, in display units, a number that typed
// back is kept; empty where no field or limit is named.
struct TLineRefusal {
    enum class Kind { None, ImpedanceAbove, ImpedanceBelow, Thickness, Board, Cover };
    Kind kind = Kind::None;
    double limit = 0.0;
    std::string shown;
    explicit operator bool() const { return kind != Kind::None; }
};

// The calculation of one structure; fills the five results of `v` from its inputs. Every
// result it keeps is finite and positive; where the structure cannot be built it keeps
// none (zeros, code 1) and says why.
TLineRefusal CalculateTLine(TLineStructure structure, TLineValues& v);

class TTLineDes : public HatchedDialog {
    Q_OBJECT
public:
    explicit TTLineDes(QWidget* owner = nullptr);
    ~TTLineDes() override;

    TLineStructure Selected() const;
    const TLineValues& Values() const { return values_; }

public slots:
    // Leaving a field: a quiet read.
    void UpdateData();
    // Another structure: the fields read as they stand, or the structure stays.
    void StructureClick();
    void CalcClick();
    void CallHelpClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // False, after the message when `report`, when a field is refused; then nothing changed.
    bool ReadTLineEdits(bool report);
    // Each field read alone, quietly; the edits refused, their texts untouched.
    std::vector<QLineEdit*> ReadEachField();
    void SetupData();
    void ShowTLineLimits();
    void ApplyStructureCaptions();
    void ShowResults();
    void ShowInputs();
    // The message of a refused calculation, naming the field and the limit.
    std::string RefusalText(const TLineRefusal& refusal) const;

    std::unique_ptr<::Ui::TTLineDes> ui_;
    TLineValues values_;
    QButtonGroup* group_ = nullptr;
    bool initialised_ = false;
};

// Components > Transmission Line: shows the calculator modally; the result is not used.
void RunTLineCalculator(QWidget* owner);

} // namespace corvane
