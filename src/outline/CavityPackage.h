#pragma once
// Package drawing of the TEM cavity filters (in-line and folded).

#include "outline/OutlineSheet.h"

namespace corvane {

void DrawCavityPackage(OutlineSheet& sheet, OutlineCanvas& canvas);

} // namespace corvane
