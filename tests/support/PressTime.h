#pragma once
// The processor time a test allows one press, and a press's own time measured.

#include <functional>
#include <string>

namespace corvane::testing {

// Processor seconds the calling thread spends in `press`. A press runs on the thread
// that presses; the process's count also takes in other threads (the sanitizers' own,
// Qt's), and wall time takes in the machine's load.
double PressProcessorSeconds(const std::function<void()>& press);

// Spends `seconds` of the calling thread's processor time, as a step of a press would.
void SpendProcessorSeconds(double seconds);

// The most processor time one press may take in this build. An optimised build holds
// the promise itself: 10 s. A press's clock stops its searches on the same thread's
// processor time in any build, so instrumentation stretches only what follows the
// clock's last look (the step under way, the message, the repaint), which the promise
// leaves 1 s (a press that watches no clock must fit wholly in that second). The test
// build runs our code up to InstrumentedSlowdown times slower than the optimised one:
// -O1 with assertions on (Eigen's checks, no vectorised loops) against -O3, about 3;
// AddressSanitizer's shadow check on every load and store, about 2; the undefined-
// behaviour checks on arithmetic and casts, and libFuzzer's hooks on every edge and
// comparison, about 1.5 each: 3 x 2 x 1.5 x 1.5 = 13.5, rounded up for code that is
// all loads and branches. Qt's own code is not instrumented and runs at full speed.
inline constexpr double PromisedPressSeconds = 10.0;
inline constexpr double AfterLastLookSeconds = 1.0;
inline constexpr double InstrumentedSlowdown = 20.0;
#ifdef NDEBUG
inline constexpr bool OptimisedBuild = true;
inline constexpr double PressBoundSeconds = PromisedPressSeconds;
#else
inline constexpr bool OptimisedBuild = false;
inline constexpr double PressBoundSeconds =
    PromisedPressSeconds - AfterLastLookSeconds + InstrumentedSlowdown * AfterLastLookSeconds;
#endif

// Whether a press stopped short only because this build is instrumented: it did not
// finish and said it ran out of time. An optimised build is held to the whole result.
inline bool InstrumentedPressRanOut(bool finished, const std::string& shown, const std::string& outOfTime)
{
    return !OptimisedBuild && !finished && shown == outOfTime;
}

} // namespace corvane::testing
