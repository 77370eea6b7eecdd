/*
 * Measures the calling thread's processor time against nested deadlines. Each clock remembers the
 * one running before it and puts it back when destroyed, so clocks must end in reverse order of
 * starting, on the thread that started them.
 */
#include "design/PressClock.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace corvane {

namespace {

thread_local PressClock* running = nullptr;

} // namespace

double PressScale()
{
    static const double scale = [] {
        const char* text = std::getenv("CORVANE_PRESS_SCALE");
        char* end = nullptr;
        const double value = text != nullptr ? std::strtod(text, &end) : 1.0;
        return text != nullptr && end != text && value > 0.0 && value <= 100.0 ? value : 1.0;
    }();
    return scale;
}

double ThreadProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

PressClock::PressClock(double seconds)
    : start_(ThreadProcessorSeconds()), deadline_(start_ + seconds * PressScale()), outer_(running)
{
    if (outer_ != nullptr) {
        deadline_ = std::min(deadline_, outer_->deadline_);
        // A clock started inside a press that has already run out has no time from the start.
        ranOut_ = outer_->ranOut_;
    }
    running = this;
}

PressClock::~PressClock() { running = outer_; }

bool PressClock::TimeLeft(double needed) const
{
    // Asking for too much latches too: with 1 s left, TimeLeft(2) is false and so is a later
    // TimeLeft(0).
    if (!ranOut_ && ThreadProcessorSeconds() + needed >= deadline_) {
        ranOut_ = true;
    }
    return !ranOut_;
}

double PressClock::Spent() const { return ThreadProcessorSeconds() - start_; }

bool PressTimeLeft(double needed) { return running == nullptr || running->TimeLeft(needed); }

} // namespace corvane
