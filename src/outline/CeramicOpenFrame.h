#pragma once
// Ceramic open-frame packages: surface-mount and thru-hole drawings.

#include "outline/OutlineSheet.h"

namespace corvane {

void DrawCeramicOpenSmt(OutlineSheet& sheet, OutlineCanvas& canvas);
void DrawCeramicOpenThruHole(OutlineSheet& sheet, OutlineCanvas& canvas);

} // namespace corvane
