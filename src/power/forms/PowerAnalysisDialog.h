#pragma once
// Power analysis dialog: the frequency range, element Q's, input power, terminations
// and mismatch of a power analysis; Load runs it without mismatch, Rotate with a
// mismatch turned in phase steps at the source or the load.

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "design/Netlist.h"


namespace Ui {
class TPower_Ana;
}

namespace corvane {

class FieldReader;
struct PWRDAT;

class TPower_Ana : public QDialog {
    Q_OBJECT
public:
    explicit TPower_Ana(QWidget* owner = nullptr);
    ~TPower_Ana() override;

public slots:
    void ZModeClick();
    void LoadClick();
    void RotateClick();
    void CallHelpClick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The range, point count, Q's and input power as typed, in hertz; false (after its
    // message) when the dialog must stay open. Nothing is stored.
    struct PowerSetup {
        double start = 0, stop = 0, step = 0;
        int32_t pointCount = 0;
        std::array<double, 3> q{};
        double inputPower = 0;
    };
    bool ReadFrequencyRange(FieldReader& read, PowerSetup& setup);
    void StoreFrequencyRange(const PowerSetup& setup);
    // Source and load impedance in ohms from the two edits in the form they are written in.
    bool ReadImpedances(FieldReader& read, bool polar, Complex& source, Complex& load);
    void WriteImpedances(bool polar);
    void StoreOutputKind();
    void ShowStatus(const char* text);
    // Source and load impedance of the walk at `phase` and point k of n.
    using WalkTerminations = std::function<std::pair<Complex, Complex>(float phase, int k, int n)>;
    // Runs every point for each of `phases` phases (0, PhaseStep, ...) and closes with
    // OK; at the first failed network analysis it stops, clears PowerValid and stays open.
    // Once the press's clock runs out it stops, puts back the power block as it
    // was before the press and names the field that asks for that many walks.
    void RunWalks(const PWRDAT& before, int phases, const WalkTerminations& terminations);
    std::string OutOfTimeMessage(int phases, int points, long walksDone, double seconds) const;

    std::unique_ptr<::Ui::TPower_Ana> ui_;
    bool polar_ = false;       // ZMode shows "Polar"
    bool editsPolar_ = false;  // the form the impedance edits are written in
};

// Analyze > Power: runs the dialog; on its OK marks the power analysis valid and
// returns true, so the caller opens the output of PWRDAT's OutputKind.
bool RunPowerAnalysis(QWidget* owner = nullptr);

// Hands the power reports (kinds 17, 18 and 19) to the text report window.
void RegisterPowerReports();

} // namespace corvane
