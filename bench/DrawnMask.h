#pragma once
// A direct-synthesis design and mask drawn into the blocks for the placer benchmarks:
// the band, the ripple, the zeros at DC and at infinity and the points each side of
// the band, each over the ranges a benchmark names.
#include <string>

#include "support/SeededDraw.h"

namespace corvane::bench {

struct PlacerMaskRanges {
    double centreLowHz, centreHighHz;        // log-uniform
    double bandLow, bandHigh;                // bandwidth over the centre, log-uniform
    int dcMost, infinityMost;                // zeros at DC 0..dcMost; at infinity up to infinityMost
    int belowFewest, belowMost;              // points below the band, each f1 times a uniform
    double belowLow, belowHigh;              // factor in [belowLow, belowHigh]
    int aboveMost;                           // points above: 1 up to this, the 13 in all kept
    double aboveLow, aboveHigh;              // f2 times a log-uniform factor
    double lossLowDb, lossHighDb;            // each point's loss, uniform
};

// Draws one design into SpecBlock and PlaceBlock; its description (hertz and dB, enough
// digits to enter it again).
std::string DrawPlacerMask(testing::SeededDraw& draw, const PlacerMaskRanges& ranges);

} // namespace corvane::bench
