/*
 * Paints the hatch across the dialog's whole area first; the child controls then draw on top.
 */
#include "design/forms/HatchedDialog.h"

#include <QPainter>

#include "design/forms/Helpers.h"

namespace corvane {

void HatchedDialog::paintEvent(QPaintEvent* event)
{
    QPainter canvas(this);
    PaintHatchedBackground(canvas, 0, 0, width() - 1, height() - 1);
    QDialog::paintEvent(event);
}

} // namespace corvane
