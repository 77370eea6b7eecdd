#pragma once
// "Define Colors": picks the four colours of the colour set. A picked colour takes
// effect at once; only an accepted dialog is written to "colors.dat" (by the caller).

#include "design/forms/HatchedDialog.h"
#include <cstdint>
#include <memory>

class QColorDialog;
class QFrame;

namespace Ui {
class TColors;
}

namespace corvane {

class TColors : public HatchedDialog {
    Q_OBJECT
public:
    explicit TColors(QWidget* owner = nullptr);
    ~TColors() override;

public slots:
    void PlotBackClick();
    void PlotBorderClick();
    void PlotShadowClick();
    void HatchColorClick();
    // Back to the default colours; the dialog then closes accepted.
    void DefaultClick();
    void CallHelpClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lets the user pick a colour for `color`, then repaints `swatch` (and the hatch).
    void PickColor(uint32_t& color, QFrame* swatch);
    uint32_t SwatchColor(const QObject* swatch) const;

    std::unique_ptr<::Ui::TColors> ui_;
    QColorDialog* ColorDialog1;
};

// Utilities > Set Colors: shows the dialog modally; when it is accepted writes
// "colors.dat" (a file that cannot be written is skipped silently) and returns true,
// so that the caller repaints every window.
bool RunSetColors(QWidget* owner);

} // namespace corvane
