#pragma once
// Whether CircuitBlock's lossless sweep shows a pass band for an asked band-pass at all,
// read on a plain sweep apart from both measures: the cut-off level crossed at two
// distinct frequencies, and more than a sliver of the asked band under it. A single
// crossing within two widths is a skirt whose band lies beyond the sweep; isolated
// reflection zeros in a deep ripple, or a spike of transmission far narrower than the
// band, cross the level too but pass next to nothing.

#include <algorithm>

#include "support/AskedFilter.h"
#include "support/SweptBand.h"

namespace corvane::testing {

inline double AskedCutoffLevelDb(const AskedFilter& a) { return AskedFlatLossDb(a) + std::max(a.cutoffDb, a.rippleDb); }

// Both edges: two distinct crossings of the cut-off level within two widths of the centre.
inline bool SweptBothEdges(const AskedFilter& a)
{
    const double lowest = std::max(a.f0 - 2 * a.width, (a.f0 - a.width / 2) / 2);
    const SweptBand band = MeasureBand(lowest, a.f0 + 2 * a.width, 8001, AskedCutoffLevelDb(a));
    return band.analysed && band.lowerEdge != 0.0 && band.upperEdge > band.lowerEdge;
}

// The share of the asked band, between its edges, where the loss lies under the cut-off level.
inline double SweptShareUnderCutoff(const AskedFilter& a)
{
    constexpr int Points = 8001;
    const double level = AskedCutoffLevelDb(a);
    int under = 0;
    for (int k = 0; k < Points; ++k) {
        under += SweptLossDb(a.f0 - a.width / 2 + a.width * k / (Points - 1)) < level ? 1 : 0;
    }
    return static_cast<double>(under) / Points;
}

// No pass band at the asked edges: no two edges, or less of the asked band passing than
// an edge may be off by (any band whose edges lie within the limit passes nearly all of it).
inline bool SweptNoPassBandAtTheEdges(const AskedFilter& a, double edgeLimit)
{
    return !SweptBothEdges(a) || SweptShareUnderCutoff(a) < edgeLimit;
}

} // namespace corvane::testing
