#pragma once
// "Bandpass Shunt Impedance Matcher": the choice of the matching network at an end of
// a band-pass ladder that begins with a shunt branch (series or split capacitor, series
// or split inductor, low-pass section or transformer).

#include <QDialog>
#include <memory>
#include <vector>

#include "synthesis/EndMatch.h"

namespace Ui {
class TShunt_Match;
}

namespace corvane {

class TShunt_Match : public QDialog {
    Q_OBJECT
public:
    // The end is matched to the system impedance, or to `referenceImpedance` (ohms).
    explicit TShunt_Match(QWidget* owner = nullptr);
    TShunt_Match(QWidget* owner, double referenceImpedance);
    ~TShunt_Match() override;

    // Code of the alternative pressed; 0 while none was.
    int Choice() const { return choice_; }
    // True for Cancel and for the alternatives that apply.
    bool Offers(int choice) const;
    // Recomputes the previews from the blocks.
    void FormPaint();

public slots:
    void CallHelpClick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Choose(int choice);

    std::unique_ptr<::Ui::TShunt_Match> ui_;
    double zr_;
    int choice_ = 0;
    std::vector<MatchPreview> previews_;
};

} // namespace corvane
