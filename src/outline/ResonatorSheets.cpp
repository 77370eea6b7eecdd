#include "outline/ResonatorSheets.h"

namespace corvane {

void DrawCoaxResonatorSheet(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    (void)sheet;
    DrawSheetNotice(canvas, "This package drawing is not available yet");
}

void DrawPuckResonatorSheet(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    (void)sheet;
    DrawSheetNotice(canvas, "This package drawing is not available yet");
}

} // namespace corvane
