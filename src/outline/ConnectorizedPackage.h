#pragma once
// Connectorized packages: miniature, standard and low-loss, with their size class.

#include "outline/OutlineSheet.h"

namespace corvane {

void DrawLcMiniConnectorized(OutlineSheet& sheet, OutlineCanvas& canvas);
void DrawStdConnectorized(OutlineSheet& sheet, OutlineCanvas& canvas);
void DrawLcLowLossConnectorized(OutlineSheet& sheet, OutlineCanvas& canvas);

} // namespace corvane
