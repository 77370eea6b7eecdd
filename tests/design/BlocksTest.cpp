/*
 * Checks that the design blocks behind the global handles start as all zero bytes, that writes in
 * one fixture test do not reach another, that freeing nulls the handles checked, and that CopyText
 * cuts to the array it is given. The FreshBlocks tests rely on their fixture for the blocks, while
 * the handle test has no fixture and so makes its own allocate and free calls.
 */
#include <gtest/gtest.h>

#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

template <typename T>
bool AllBytesZero(const T& block)
{
    // Raw bytes are compared, so padding and unused array elements count too.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&block);
    for (size_t i = 0; i < sizeof(T); ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

class FreshBlocks : public DesignStateTest {};

// Two tests that write into the blocks: whichever runs second must still see zeros.
TEST_F(FreshBlocks, EveryBlockStartsZeroFilled)
{
    EXPECT_TRUE(AllBytesZero(*DimBlock));
    EXPECT_TRUE(AllBytesZero(*SpecBlock));
    EXPECT_TRUE(AllBytesZero(*TemBlock));
    EXPECT_TRUE(AllBytesZero(*AnaBlock));
    EXPECT_TRUE(AllBytesZero(*CircuitBlock));
    EXPECT_TRUE(AllBytesZero(*PlaceBlock));
    EXPECT_TRUE(AllBytesZero(*PulseBlock));
    EXPECT_TRUE(AllBytesZero(*PowerBlock));
    SpecBlock->Order = 7;
    CircuitBlock->Branch[3].Series = 1;
    AnaBlock->Point[5].S[1][2] = {1, 2};
}

TEST_F(FreshBlocks, WritesOfAnotherTestDoNotLeak)
{
    EXPECT_EQ(SpecBlock->Order, 0);
    EXPECT_EQ(CircuitBlock->Branch[3].Series, 0);
    EXPECT_EQ(AnaBlock->Point[5].S[1][2], std::complex<double>(0, 0));
    SpecBlock->Order = 9;
}

TEST(DesignBlocks, FreeClearsEveryHandle)
{
    AllocateDesignBlocks();
    FreeDesignBlocks();
    EXPECT_EQ(DimBlock, nullptr);
    EXPECT_EQ(CircuitBlock, nullptr);
    EXPECT_EQ(PlaceBlock, nullptr);
    EXPECT_EQ(PowerBlock, nullptr);
    FreeDesignBlocks(); // a second free is harmless
}

TEST(CopyText, CutsToTheBufferAndTerminates)
{
    char unit[5];
    CopyText(unit, "nSec");
    EXPECT_STREQ(unit, "nSec");
    // Five chars hold four letters and the terminator, so the fifth character, "!", is dropped.
    CopyText(unit, "Ohms!");
    EXPECT_STREQ(unit, "Ohms");
}

} // namespace
} // namespace corvane
