#pragma once
// "Coupled line" calculator: width (or rod diameter), gap, physical length, effective
// dielectric constant and conductor Q of one pair of coupled TEM lines. A pure
// calculator: it reads the design blocks for its starting values and writes nothing.

#include "design/forms/HatchedDialog.h"
#include <memory>
#include <string>

namespace Ui {
class TClineDes;
}

namespace corvane {

// Items of the Select group, in their order.
enum class ClineStructure { RoundRod = 0, Bar = 1, Stripline = 2, Microstrip = 3 };

// Inputs and results in base units (inches, hertz, ohms).
struct ClineValues {
    double b = 0.0;        // ground-plane spacing; substrate height for microstrip
    double er = 0.0;
    double f = 0.0;
    double input1 = 0.0;   // Zoo (mode Z) or Z0 (mode C)
    double input2 = 0.0;   // Zoe (mode Z) or coupling in dB (mode C)
    double degrees = 0.0;
    double t = 0.0;        // bar or metal thickness
    double hc = 0.0;       // cover height above the microstrip ground plane
    double width = 0.0;    // rod diameter or bar or strip width
    double gap = 0.0;      // edge-to-edge
    double result1 = 0.0;  // Z0 (mode Z) or Zoo (mode C)
    double result2 = 0.0;  // coupling at the electrical length (mode Z) or Zoe (mode C)
    double length = 0.0;
    double eeff = 0.0;
    double q = 0.0;
    double code = 0.0;     // summed range codes, held as a double
};

// Why inputs that each read as a number still cannot be calculated together.
enum class ClineRefusal { None, EvenNotAboveOdd, Length, ThickerThanSpacing };
ClineRefusal CheckClineInputs(ClineStructure structure, bool inputModeZ, const ClineValues& v);
// The calculation; the inputs must have passed CheckClineInputs.
void CalculateCline(ClineStructure structure, bool inputModeZ, ClineValues& v);
// Why a calculated pair is no pair of lines (a failed search, a width or gap not a
// positive number, a result not a number); empty for a pair that is built.
std::string ClineFailure(const ClineValues& v);

struct ClineLimit;

class TClineDes : public HatchedDialog {
    Q_OBJECT
public:
    explicit TClineDes(QWidget* owner = nullptr);
    ~TClineDes() override;

    ClineStructure Selected() const;
    bool InputModeZ() const { return inputModeZ_; }
    const ClineValues& Values() const { return values_; }

public slots:
    // Leaving a field: a quiet read.
    void UpdateData();
    // Another structure: the fields read as they stand, or the structure stays.
    void StructureClick();
    void Edit4Change();
    void CalcClick();
    void CallHelpClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // False, after the message when `report`, when a field is refused; then nothing changed.
    bool ReadClineEdits(bool report);
    bool RefuseUncalculable();
    // The refusal naming the limit of one input field that builds, the cursor there.
    void RefuseAtLimit(const ClineLimit& limit);
    void ShowStructure(ClineStructure structure);
    void SetupData();
    void ShowClineLimits();
    void ApplyStructureRows();
    void ApplyInputMode();
    void ShowResults();
    void ShowInputs();

    std::unique_ptr<::Ui::TClineDes> ui_;
    ClineValues values_;
    ClineStructure shown_ = ClineStructure::RoundRod;
    bool inputModeZ_ = true;
    bool ready_ = false;
};

// Components > Coupled line: shows the calculator modally; the result is not used.
void RunClineCalculator(QWidget* owner);

} // namespace corvane
