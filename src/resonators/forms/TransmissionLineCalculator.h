#pragma once
// "Transmission Line" calculator: conductor size, physical length, effective
// dielectric constant and conductor Q of five TEM line structures. Every value lives
// in the dialog; nothing is written back to the design.

#include "design/forms/HatchedDialog.h"
#include <memory>
#include <string>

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

// What a calculation could not build: an impedance beyond the ones the structure's
// conductor reaches (`ohms` the nearest it reaches), or a metal thickness that leaves
// no room between the planes.
struct TLineRefusal {
    enum class Kind { None, ImpedanceAbove, ImpedanceBelow, Thickness };
    Kind kind = Kind::None;
    double ohms = 0.0;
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
    void ShowStructure(TLineStructure structure);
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
    TLineStructure shown_ = TLineStructure::Coax;
    bool initialised_ = false;
};

// Components > Transmission Line: shows the calculator modally; the result is not used.
void RunTLineCalculator(QWidget* owner);

} // namespace corvane
