#pragma once
// LC open-frame packages: surface-mount and thru-hole drawings.

#include "outline/OutlineSheet.h"

namespace corvane {

void DrawLcOpenSmt(OutlineSheet& sheet, OutlineCanvas& canvas);
void DrawLcOpenThruHole(OutlineSheet& sheet, OutlineCanvas& canvas);

} // namespace corvane
