#include "outline/SealedPackage.h"

namespace corvane {

void DrawSealedSmt(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    (void)sheet;
    DrawSheetNotice(canvas, "This package drawing is not available yet");
}

void DrawSealedThruHole(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    (void)sheet;
    DrawSheetNotice(canvas, "This package drawing is not available yet");
}

} // namespace corvane
