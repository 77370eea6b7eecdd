// The one clock of a press: what an engine reads outside a press, inside a press within
// another, after a step was refused for want of time, and while other threads work.

#include <gtest/gtest.h>
#include <thread>

#include "design/PressClock.h"
#include "support/PressTime.h"

namespace corvane {
namespace {

// An engine called outside any press (a test, a tool, a benchmark) runs to its end, and
// a press that has ended leaves nothing behind for the next engine to read.
TEST(PressClock, OutsideAPressNothingIsBounded)
{
    EXPECT_TRUE(PressTimeLeft(1e9));
    {
        const PressClock spent(0.0);
        EXPECT_FALSE(PressTimeLeft());
    }
    EXPECT_TRUE(PressTimeLeft(1e9));
}

// A clock started inside a press (a Calc's trial, a field fit given part of the time)
// ends no later than the press, and ends no sooner for the press after it.
TEST(PressClock, AClockInsideAPressEndsNoLaterThanThePress)
{
    {
        const PressClock press(0.0);
        const PressClock inner(PressSeconds);
        EXPECT_FALSE(PressTimeLeft());
    }
    const PressClock press(PressSeconds);
    {
        const PressClock inner(0.0);
        EXPECT_FALSE(PressTimeLeft());
    }
    EXPECT_TRUE(PressTimeLeft());
}

// A step refused for want of time ends the press: nothing after it may build on a search
// that stopped short.
TEST(PressClock, APressOutOfTimeForAStepStaysOut)
{
    const PressClock press(PressSeconds);
    EXPECT_FALSE(PressTimeLeft(2.0 * PressSeconds));
    EXPECT_FALSE(PressTimeLeft());
}

// Work on another thread spends none of the press's time (a process clock counts it).
TEST(PressClock, OtherThreadsSpendNoneOfThePressesTime)
{
    const PressClock press(0.2);
    std::thread other([] {
        const PressClock own(PressSeconds);
        testing::SpendProcessorSeconds(0.5);
        EXPECT_TRUE(PressTimeLeft());
    });
    other.join();
    EXPECT_TRUE(PressTimeLeft());
}

} // namespace
} // namespace corvane
