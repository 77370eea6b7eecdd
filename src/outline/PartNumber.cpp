#include "outline/PartNumber.h"

namespace corvane {

void BuildPartNumber(OutlineSheet&) {}

} // namespace corvane
