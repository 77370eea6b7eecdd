#pragma once
// The ends an even-order equal-ripple prototype's ratio refusal names.

#include <string>

#include "design/SingleTermination.h"

namespace corvane {

// The ratios the asking field takes, both ends included; a lowest of 0 takes every
// ratio above 0 (0 is one end alone, never a named end).
struct TakenRatios {
    double lowest;
    double highest;
};
inline constexpr TakenRatios AnyRatio{0.0, HighestRatio};

// The ratios EvenOrderRatioMessage names for the ripple's `limit` (below 1), each as the
// ratio field takes it: the one below 1, and the one above it, each empty where it lies
// beyond what the field takes.
struct EvenOrderRatioEnds {
    std::string below;
    std::string above;
};
EvenOrderRatioEnds EvenOrderRatioEndTexts(double limit, const TakenRatios& taken = AnyRatio);

} // namespace corvane
