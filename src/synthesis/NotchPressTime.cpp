/*
 * Links nested press clocks through one unsynchronised global pointer, so they must be destroyed
 * in reverse order of construction.
 */
#include "synthesis/NotchPressTime.h"

#include <utility>

namespace corvane {

namespace {

NotchPressTime* current = nullptr;

} // namespace

NotchPressTime::NotchPressTime(std::function<bool(double)> timeLeft) : timeLeft_(std::move(timeLeft)), outer_(current)
{
    current = this;
}

NotchPressTime::~NotchPressTime() { current = outer_; }

bool NotchTimeLeft(double needed)
{
    if (current == nullptr) {
        return true;
    }
    // Once ranOut_ is set, timeLeft_ is not called again.
    if (!current->ranOut_ && !current->timeLeft_(needed)) {
        current->ranOut_ = true;
    }
    return !current->ranOut_;
}

} // namespace corvane
