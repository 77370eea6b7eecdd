#pragma once
// The processor time a press has left, asked by the notches' tuning and by their
// searches for a band: where it has run out they stop with what they have, and the
// dialog says which field to change rather than run on.

#include <functional>

namespace corvane {

// For as long as this lives, NotchTimeLeft asks `timeLeft` (the dialog's press clock,
// given the seconds still needed after the step asking); without one the notches are
// not bounded. The one before is put back after.
class NotchPressTime {
public:
    explicit NotchPressTime(std::function<bool(double needed)> timeLeft);
    ~NotchPressTime();
    NotchPressTime(const NotchPressTime&) = delete;
    NotchPressTime& operator=(const NotchPressTime&) = delete;

private:
    friend bool NotchTimeLeft(double needed);
    std::function<bool(double)> timeLeft_;
    NotchPressTime* outer_;
    bool ranOut_ = false;
};

// False once the press has not `needed` seconds more (and from then on in that press:
// what a step then stopped short of is no verdict to keep).
bool NotchTimeLeft(double needed = 0.0);

} // namespace corvane
