#pragma once
// "Bandpass Shunt Impedance Matcher": the choice of the matching network at an end of
// a band-pass ladder that begins with a shunt branch (series or split capacitor, series
// or split inductor, low-pass section or transformer).

#include <QDialog>
#include <memory>
#include <vector>

#include "synthesis/EndMatch.h"
#include "synthesis/forms/SeriesMatchDialog.h"

namespace Ui {
class TShunt_Match;
}

namespace corvane {

class TShunt_Match : public MatchDialog {
    Q_OBJECT
public:
    // The end is matched to the system impedance, or to `referenceImpedance` (ohms).
    explicit TShunt_Match(QWidget* owner = nullptr);
    TShunt_Match(QWidget* owner, double referenceImpedance);
    ~TShunt_Match() override;

    // Recomputes the previews from the blocks.
    void FormPaint();

private:
    std::unique_ptr<::Ui::TShunt_Match> ui_;
};

} // namespace corvane
