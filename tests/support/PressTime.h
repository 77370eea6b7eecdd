#pragma once
// The processor time a test allows one press, and a press's own time measured.

#include <functional>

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
// leaves 1 s; the test build (-O1 with assertions, address and undefined-behaviour
// sanitizers, and libFuzzer's coverage hooks on every edge and comparison) runs our
// numeric code up to InstrumentedSlowdown times slower than the optimised one.
inline constexpr double PromisedPressSeconds = 10.0;
inline constexpr double AfterLastLookSeconds = 1.0;
inline constexpr double InstrumentedSlowdown = 20.0;
#ifdef NDEBUG
inline constexpr double PressBoundSeconds = PromisedPressSeconds;
#else
inline constexpr double PressBoundSeconds =
    PromisedPressSeconds - AfterLastLookSeconds + InstrumentedSlowdown * AfterLastLookSeconds;
#endif

} // namespace corvane::testing
