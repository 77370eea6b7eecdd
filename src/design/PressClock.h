#pragma once
// The processor time of one press (Calc, Next Mode, Auto Solve, Optimize, Load, Rotate):
// the window starts the clock, the engines ask it how much time is left and stop with
// what they have, and the window then names what to change rather than run on.

namespace corvane {

// What one press may spend of its thread's processor time: what follows the last look
// at the clock (the step under way, the message) ends it within 10 s.
inline constexpr double PressSeconds = 9.0;

// The factor every press's time is multiplied by: CORVANE_PRESS_SCALE (a positive number
// up to 100), 1 when unset or unreadable. A test run stands in for a slower machine with it.
double PressScale();

// Processor seconds the calling thread has spent: a press runs on one thread, and the
// process's count would take in every other thread's work.
double ThreadProcessorSeconds();

// The clock of a press, running for as long as this lives. A clock started inside a
// running press ends no later than that press (a step given less time of its own).
class PressClock {
public:
    explicit PressClock(double seconds = PressSeconds);
    ~PressClock();
    PressClock(const PressClock&) = delete;
    PressClock& operator=(const PressClock&) = delete;

    // True while `needed` seconds more end within the press; once false, false for the
    // rest of the press (what a step stopped short of is no verdict to build on).
    bool TimeLeft(double needed = 0.0) const;
    // Processor seconds since this clock started.
    double Spent() const;

private:
    double start_;
    double deadline_;
    PressClock* outer_;
    mutable bool ranOut_ = false;
};

// The innermost running press's TimeLeft; true where no press runs (an engine called
// outside a press, by a test or a tool, runs to its end).
bool PressTimeLeft(double needed = 0.0);

} // namespace corvane
