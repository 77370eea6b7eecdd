#pragma once
// The placer windows' tests: a fresh design shown in MHz, pF and nH, the units their
// masks and consoles are written in.

#include "design/Blocks.h"
#include "support/DesignState.h"

namespace corvane::testing {

class PlacerInMhzTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        DimBlock->FrequencyFactor = 1e6;
        CopyText(DimBlock->FrequencyUnit, "MHz");
        DimBlock->CapacitanceFactor = 1e12;
        DimBlock->InductanceFactor = 1e9;
    }
};

} // namespace corvane::testing
