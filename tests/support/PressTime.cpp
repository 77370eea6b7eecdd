/*
 * Differences the calling thread's own CPU clock around a call, so time spent asleep or blocked
 * does not count.
 */
#include "support/PressTime.h"

#include <ctime>

namespace corvane::testing {

namespace {

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

} // namespace

double PressProcessorSeconds(const std::function<void()>& press)
{
    const double start = ThreadSeconds();
    press();
    return ThreadSeconds() - start;
}

void SpendProcessorSeconds(double seconds)
{
    const double until = ThreadSeconds() + seconds;
    // Spins, since a sleeping thread's clock barely moves.
    while (ThreadSeconds() < until) {
    }
}

} // namespace corvane::testing
