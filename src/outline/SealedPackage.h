#pragma once
// Sealed packages of the LC and ceramic filters: surface-mount and thru-hole drawings.

#include "outline/OutlineSheet.h"

namespace corvane {

void DrawSealedSmt(OutlineSheet& sheet, OutlineCanvas& canvas);
void DrawSealedThruHole(OutlineSheet& sheet, OutlineCanvas& canvas);

} // namespace corvane
