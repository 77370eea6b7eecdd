#pragma once
// Sheets of a single resonator: the coaxial ceramic resonator and the dielectric puck.

#include "outline/OutlineSheet.h"

namespace corvane {

void DrawCoaxResonatorSheet(OutlineSheet& sheet, OutlineCanvas& canvas);
void DrawPuckResonatorSheet(OutlineSheet& sheet, OutlineCanvas& canvas);

} // namespace corvane
