#pragma once
// The cross-sections the TEM dimension solvers leave in TEMDAT, solved again by the
// field solver with every panel count raised by half: what the tests hold the asked
// capacitances against.

#include "design/Blocks.h"
#include "resonators/TemFieldFit.h"

namespace corvane::testing {

inline RowLayout TemLayout()
{
    const TEMDAT& t = *TemBlock;
    RowLayout r;
    r.medium = t.medium;
    r.b = t.groundPlaneSpacing;
    r.t = t.metalThickness;
    r.er = t.dielectricConstant;
    r.cover = t.coverHeight;
    return r;
}

// Conductors `first` and `first + 1` with the gap of slot `gapSlot`, no walls.
inline RowCaps SectionField(int first, int gapSlot)
{
    const TEMDAT& t = *TemBlock;
    RowLayout r = TemLayout();
    r.widths = {t.width[first], t.width[first + 1]};
    r.gaps = {t.gap[gapSlot]};
    return SolveRowCaps(r, 1.5);
}

// Rods 1..n with the inner gaps 2..n between walls at the distance of gap 1.
inline RowCaps ArrayField(int n)
{
    const TEMDAT& t = *TemBlock;
    RowLayout r = TemLayout();
    r.wall = t.gap[1];
    for (int i = 1; i <= n; ++i) {
        r.widths.push_back(t.width[i]);
    }
    for (int i = 2; i <= n; ++i) {
        r.gaps.push_back(t.gap[i]);
    }
    return SolveRowCaps(r, 1.5);
}

} // namespace corvane::testing
