#include "outline/ConnectorizedPackage.h"

namespace corvane {

void DrawLcMiniConnectorized(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    (void)sheet;
    DrawSheetNotice(canvas, "This package drawing is not available yet");
}

void DrawStdConnectorized(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    (void)sheet;
    DrawSheetNotice(canvas, "This package drawing is not available yet");
}

void DrawLcLowLossConnectorized(OutlineSheet& sheet, OutlineCanvas& canvas)
{
    (void)sheet;
    DrawSheetNotice(canvas, "This package drawing is not available yet");
}

} // namespace corvane
