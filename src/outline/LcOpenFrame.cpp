#include "outline/LcOpenFrame.h"

namespace corvane {

void DrawLcOpenSmt(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    (void)sheet;
    DrawSheetNotice(canvas, "This package drawing is not available yet");
}

void DrawLcOpenThruHole(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    (void)sheet;
    DrawSheetNotice(canvas, "This package drawing is not available yet");
}

} // namespace corvane
