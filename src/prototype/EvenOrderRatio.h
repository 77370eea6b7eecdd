#pragma once
// The ends an even-order equal-ripple prototype's ratio refusal names.

#include <string>

namespace corvane {

// The ratios EvenOrderRatioMessage names for the ripple's `limit` (below 1), each as the
// ratio field takes it: the one below 1, and the one above it, empty where that lies
// beyond the field's largest.
struct EvenOrderRatioEnds {
    std::string below;
    std::string above;
};
EvenOrderRatioEnds EvenOrderRatioEndTexts(double limit);

} // namespace corvane
