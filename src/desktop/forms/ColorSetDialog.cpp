/*
 * Lets the user change the four shared display colours. A pick goes straight into the shared
 * variable, and both the swatches and the dialog's own hatch are painted from those variables, so
 * a repaint is enough to show it. RunSetColors writes the set to its file only when the dialog
 * ends with OK.
 */
#include "desktop/forms/ColorSetDialog.h"

#include <QColorDialog>
#include <QPainter>
#include <QPaintEvent>

#include "design/Blocks.h"
#include "design/ColorSet.h"
#include "files/ColorSetFile.h"
#include "design/forms/Helpers.h"
#include "platform/Ui.h"
#include "ui_ColorSetDialog.h"

namespace corvane {

TColors::TColors(QWidget* owner) : HatchedDialog(owner), ui_(std::make_unique<::Ui::TColors>())
{
    ui_->setupUi(this);
    ColorDialog1 = new QColorDialog(this);
    ColorDialog1->setObjectName("ColorDialog1");
    // The swatches are plain frames without a colour of their own; eventFilter paints them.
    for (QFrame* swatch : {ui_->Background, ui_->Border, ui_->Shadow, ui_->Hatch})
        swatch->installEventFilter(this);
    connect(ui_->PlotBack, &QPushButton::clicked, this, &TColors::PlotBackClick);
    connect(ui_->PlotBorder, &QPushButton::clicked, this, &TColors::PlotBorderClick);
    connect(ui_->PlotShadow, &QPushButton::clicked, this, &TColors::PlotShadowClick);
    connect(ui_->HatchColor, &QPushButton::clicked, this, &TColors::HatchColorClick);
    connect(ui_->Default, &QPushButton::clicked, this, &TColors::DefaultClick);
    connect(ui_->CallHelp, &QPushButton::clicked, this, &TColors::CallHelpClick);
    connect(ui_->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TColors::~TColors() = default;

void TColors::PickColor(uint32_t& color, QFrame* swatch)
{
    ColorDialog1->setCurrentColor(ScreenColor(color));
    if (CurrentUi().RunModal(*ColorDialog1) == IdOk) {
        // selectedColor is valid only once the colour dialog has been accepted through its own
        // button, so the current colour stands in when it is not.
        const QColor picked =
            ColorDialog1->selectedColor().isValid() ? ColorDialog1->selectedColor() : ColorDialog1->currentColor();
        color = ColorValueOf(picked);
    }
    swatch->update();
    update(); // the hatch may have changed
}

void TColors::PlotBackClick() { PickColor(PlotBackColor, ui_->Background); }
void TColors::PlotBorderClick() { PickColor(PlotBorderColor, ui_->Border); }
void TColors::PlotShadowClick() { PickColor(PlotShadowColor, ui_->Shadow); }
// Here HatchColor is the shared colour; ui_->HatchColor in the constructor is the button that
// changes it.
void TColors::HatchColorClick() { PickColor(HatchColor, ui_->Hatch); }

void TColors::DefaultClick()
{
    // Accepting closes the dialog the way OK does, so RunSetColors also saves the default colours.
    SetDefaultColors();
    accept();
}

void TColors::CallHelpClick() { OpenHelpPage("\\corv7fub.htm"); }

uint32_t TColors::SwatchColor(const QObject* swatch) const
{
    if (swatch == ui_->Background)
        return PlotBackColor;
    if (swatch == ui_->Border)
        return PlotBorderColor;
    if (swatch == ui_->Shadow)
        return PlotShadowColor;
    // No test is needed for the last case, since the filter is installed on just the four swatches
    // and the other three are handled above.
    return HatchColor;
}

// Each swatch is one rectangle in its colour over its whole client area.
bool TColors::eventFilter(QObject* watched, QEvent* event)
{
    auto* swatch = qobject_cast<QFrame*>(watched);
    if (event->type() != QEvent::Paint || !swatch)
        return QDialog::eventFilter(watched, event);
    QPainter canvas(swatch);
    canvas.fillRect(swatch->rect(), ScreenColor(SwatchColor(swatch)));
    // Returning true keeps the event from the frame, whose own painting would otherwise follow on
    // top of the fill.
    return true;
}

bool RunSetColors(QWidget* owner)
{
    TColors dialog(owner);
    if (CurrentUi().RunModal(dialog) != IdOk)
        return false;
    SaveColorSet();
    return true;
}

} // namespace corvane
