#include "outline/CavityPackage.h"

namespace corvane {

void DrawCavityPackage(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    (void)sheet;
    DrawSheetNotice(canvas, "This package drawing is not available yet");
}

} // namespace corvane
