#pragma once
// One extraction of the natural-mode polynomials of PLACEDAT by element codes, and
// the load-to-source ratio that a second extraction from the other end gives.
// Shared by the elliptic prototype and the band-pass placer.

#include <array>

#include "approximation/ApproxEngine.h"

namespace corvane {

using LadderElementList = std::array<double, ApproxPolySize + 2>;

struct LadderPass {
    LadderElementList inductance{};
    LadderElementList capacitance{};
};

// Extracts on copies (P = PolyA, plus PolyScaledNumerator when doubly terminated;
// Q = PolyB), so that both passes start from the same polynomials. W is the
// band-pass edge ratio, 0 for the low-pass form.
LadderPass ExtractLadder(const PLACEDAT& place, bool doubleTermination, const int codes[], int count, double W);

// Ratio of the far-end termination to the near one: the last position n of the
// first pass against position 1 (or 2, behind a first element of the other kind)
// of the pass from the other end.
double LoadTermination(const LadderPass& first, const LadderPass& second, int n);

} // namespace corvane
