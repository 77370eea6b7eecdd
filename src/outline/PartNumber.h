#pragma once
// The catalogue part number of the current design, written into SPECDAT.

#include "outline/OutlineSheet.h"

namespace corvane {

void BuildPartNumber(OutlineSheet& sheet);

} // namespace corvane
