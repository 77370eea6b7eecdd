#pragma once
// "Series_Match": the choice of the matching network at an end of a band-pass ladder
// that begins with a series branch (shunt capacitor, shunt inductor or transformer),
// each alternative shown as a small schematic with the values it would give.

#include "design/forms/HatchedDialog.h"
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

#include "platform/Ui.h"
#include "synthesis/EndMatch.h"

namespace Ui {
class TSeries_Match;
}

class QLabel;
class QPushButton;

namespace corvane {

// Indices of the 64 x 64 element pictures the match previews are drawn from.
enum MatchPicture : int {
    SeriesCapPicture = 8,
    SeriesIndPicture = 10,
    ShuntCapPicture = 18,
    ShuntIndPicture = 21,
    LoadPicture = 24, // resistor to ground
    TransformerPicture = 28,
};

// One element picture; any other index gives a blank picture.
QPixmap MatchElementPicture(int index);

// One alternative's picture: the element pictures side by side, 64 pixels apart,
// stretched over `width` x 86 pixels.
QPixmap MatchPreviewPixmap(const std::vector<int>& pictures, int width);

// Where "Load" and the preview's texts go on a picture `width` pixels wide: at y = 70,
// each under the picture it asks for (x in the composition's pixels), after the text
// before it and inside the picture, in the largest font size from `font`'s down to 7
// pixels that lets them all fit.
struct MatchTextPlace {
    QString text;
    QRect box;
    int pixelSize = 0;
};
std::vector<MatchTextPlace> PlaceMatchTexts(const std::vector<int>& pictures, const MatchPreview& preview,
                                            int width, const QFont& font);

// Shows a preview on its image, its texts as labels over it, and enables its button
// only when it applies.
void ShowMatchPreview(QLabel* image, QPushButton* button, const std::vector<int>& pictures,
                      const MatchPreview& preview);

// What the two match dialogs share: the reference impedance, the previews, the
// alternative pressed and the hatched form with its help page.
class MatchDialog : public HatchedDialog {
    Q_OBJECT
public:
    // Code of the alternative pressed; 0 while none was.
    int Choice() const { return choice_; }
    // True for Cancel and for the alternatives that apply.
    bool Offers(int choice) const;

public slots:
    void CallHelpClick();

protected:
    MatchDialog(QWidget* owner, double referenceImpedance);
    void Choose(int choice);

    double zr_;
    std::vector<MatchPreview> previews_;

private:
    int choice_ = 0;
};

// Runs a match dialog and returns the alternative chosen, Cancel when none applies.
// The dialog remembers its button, since a modal run reports only accepted or not.
template <typename Dialog>
int RunMatchDialog(double zr)
{
    Dialog dialog(nullptr, zr);
    const int result = CurrentUi().RunModal(dialog);
    const int choice = dialog.Choice() != 0 ? dialog.Choice() : result;
    return dialog.Offers(choice) ? choice : MatchChoice::Cancel;
}

class TSeries_Match : public MatchDialog {
    Q_OBJECT
public:
    // The end is matched to the system impedance, or to `referenceImpedance` (ohms).
    explicit TSeries_Match(QWidget* owner = nullptr);
    TSeries_Match(QWidget* owner, double referenceImpedance);
    ~TSeries_Match() override;

    // Recomputes the previews from the blocks.
    void FormPaint();

private:
    std::unique_ptr<::Ui::TSeries_Match> ui_;
};

} // namespace corvane
