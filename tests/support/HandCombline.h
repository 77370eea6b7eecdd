#pragma once
// A capacitor-loaded combline left in the blocks as its design leaves it for the TEM
// dimensions window, without synthesising it: the window's work grows with its rods.

#include "design/Blocks.h"

namespace corvane::testing {

// `rods` 60-ohm rods of 45 degrees at 1 GHz, coupled by 180 ohm at the ends and 400
// ohm inside, unequal rods, in `medium` (TemMedium).
inline void LeaveHandCombline(int rods, int medium)
{
    SPECDAT& s = *SpecBlock;
    s.DesignType = 7;
    s.LoadingType = LoadingCapLoaded;
    s.ResonatorLengthDeg = 45.0;
    s.InternalImpedance = 60.0;
    s.CenterFrequency = 1e9;
    CIRCUIT& c = *CircuitBlock;
    c.RefFrequency = 1e9;
    c.BranchCount = 0;
    const auto add = [&c](int series, double z) {
        BranchRecord& r = c.Branch[++c.BranchCount];
        r = BranchRecord{};
        r.Kind = BranchKind::ShortStub;
        r.Series = series;
        r.Value1 = z;
        r.Value2 = 45.0;
    };
    for (int i = 1; i <= rods; ++i) {
        add(0, 60.0);
        if (i < rods)
            add(1, i == 1 || i == rods - 1 ? 180.0 : 400.0);
    }
    TEMDAT& t = *TemBlock;
    t.rodCount = rods;
    t.medium = medium;
    t.equalRods = 0;
    t.spacingsApplied = 0;
}

} // namespace corvane::testing
