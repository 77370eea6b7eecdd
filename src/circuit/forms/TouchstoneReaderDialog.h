#pragma once
// S-parameter reader dialog: picks the views to open and reads a Touchstone file of
// 2 to 4 ports into the analysis block in place of a sweep.

#include "design/forms/HatchedDialog.h"
#include <memory>

namespace Ui {
class TS_PReader;
}

namespace corvane {

struct TouchstoneData;

class TS_PReader : public HatchedDialog {
    Q_OBJECT
public:
    explicit TS_PReader(QWidget* owner = nullptr);
    ~TS_PReader() override;

    // Chooses and reads the file. A file that reads whole replaces the points and
    // the sweep range, keeps the file's port count and reference impedance with
    // them, takes over its frequency unit and closes with OK; the circuit is not
    // touched. Any other path leaves every block as it was and closes with Cancel.
    void ReadSPfile();

public slots:
    void OKClick();
    void CallHelpClick();

private:
    void Apply(const TouchstoneData& data);

    std::unique_ptr<::Ui::TS_PReader> ui_;
};

// Analyze > S_Param Reader: runs the dialog; on OK marks the analysis valid and
// returns true, so the caller opens the views whose flags are set.
bool RunSPReader(QWidget* owner = nullptr);

} // namespace corvane
