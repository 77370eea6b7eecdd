#pragma once
// Sweep set-up dialog: the sweep range, element Q's, delay method and views of the
// analysis block in display units; its Sweep button checks and stores them, sweeps
// the circuit and on request writes the result as a Touchstone file.

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Ui {
class TSweep_Setup;
}

namespace corvane {

// A sweep range in Hz with its point count.
struct SweepRange {
    double StartFreq = 0;
    double StopFreq = 0;
    double StepFreq = 0;
    int32_t PointCount = 0;
};

enum class RangeCheck { Ok, StopBelowStart, ZeroStep, NegativeStepTooSmall, TooManyPoints };

// Turns entries in display units (`factor` Hz per unit) into a range in Hz. A
// positive step is the distance of the points, the last one at or just below the
// stop frequency; a negative step counts intervals (-100 gives 101 points). The
// point count is set even when it is above 1002 points.
RangeCheck PlanSweep(double startShown, double stopShown, double stepShown, double factor, SweepRange& range);

// File name the dialog proposes: filter class letter, 'P' and the centre frequency in
// display units with six significant digits, cut at its first blank or '.', with
// ".sNp" for the port count: "BP1880.s2p".
std::string ProposedSParamFileName(char filterClass, double centreShown, int ports);
// An edited name cut at its first blank or '.' (at most 254 characters kept), with
// ".sNp" appended: "my.filter" gives "my.s2p".
std::string SParamFileName(std::string_view edited, int ports);

class TSweep_Setup : public QDialog {
    Q_OBJECT
public:
    explicit TSweep_Setup(QWidget* owner = nullptr);
    ~TSweep_Setup() override;

    // Writes the swept points to the file named in the buffer, after the save dialog.
    void WriteSPfile();

public slots:
    // The "Sweep" button: stores the checked entries, sweeps, writes the file on
    // request and closes with OK; a refused entry keeps the dialog open with the
    // analysis block unchanged; a failed or stopped sweep closes it with Cancel.
    // While the sweep runs every control but Cancel is off.
    void OKClick();
    // Cancel, Escape or the close box: during a sweep it stops the sweep, which
    // then closes the dialog with the analysis invalid.
    void reject() override;
    void GridSUClick();
    void TraceDefClick();
    void CallHelpClick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool StoreEntries();

    std::unique_ptr<::Ui::TSweep_Setup> ui_;
    std::string fileName_; // at most 254 characters
};

// The grid and trace set-up the dialog's two buttons open belong to the views above
// this floor: the main window hands them in.
struct SweepSetupCommands {
    std::function<void(QWidget*)> gridSetup;
    std::function<void(QWidget*)> traceDefinition;
};
void SetSweepSetupCommands(SweepSetupCommands commands);

// Analyze > S-Parameter: runs the dialog; on OK marks the analysis valid and returns
// true, so the caller opens the views whose flags are set.
bool RunSweepSetup(QWidget* owner = nullptr);

} // namespace corvane
