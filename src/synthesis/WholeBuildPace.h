#pragma once
// The pace of a search on whole builds (a tuned build of many rods takes seconds): each
// build is begun only where twice the slowest so far still ends within the press, and
// each value a search tries is built once.

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "design/PressClock.h"

namespace corvane {

// The whole builds of one search share their pace; once one is not begun for want of the
// press's time, the search has no verdict.
class WholeBuildPace {
public:
    explicit WholeBuildPace(double slowest = 0.0) : slowest_(slowest) {}

    // `build`'s verdict; false where it was not begun for want of the press's time.
    bool Run(const std::function<bool()>& build)
    {
        if (outOfTime_ || !PressTimeLeft(2.0 * slowest_)) {
            outOfTime_ = true;
            return false;
        }
        const double start = ThreadProcessorSeconds();
        const bool built = build();
        slowest_ = std::max(slowest_, ThreadProcessorSeconds() - start);
        return built;
    }
    bool OutOfTime() const { return outOfTime_; }
    // Whether the press has time left to begin one more build at this pace.
    bool TimeLeft() const { return !outOfTime_ && PressTimeLeft(2.0 * slowest_); }

private:
    double slowest_;
    bool outOfTime_ = false;
};

// A Calc's verdicts at the values of one field a search tries, each tried once, at the
// search's pace; a value whose build was not begun has none (and is not kept).
class KeptValues {
public:
    using Keeps = std::function<bool(double value, WholeBuildPace& pace)>;
    KeptValues(Keeps keeps, WholeBuildPace& pace) : keeps_(std::move(keeps)), pace_(pace) {}

    bool operator()(double value)
    {
        if (const auto known = verdicts_.find(value); known != verdicts_.end()) {
            return known->second;
        }
        const bool kept = keeps_(value, pace_);
        if (pace_.OutOfTime()) {
            return false;
        }
        return verdicts_[value] = kept;
    }
    bool OutOfTime() const { return pace_.OutOfTime(); }
    bool TimeLeft() const { return pace_.TimeLeft(); }

private:
    Keeps keeps_;
    WholeBuildPace& pace_;
    std::map<double, bool> verdicts_;
};

} // namespace corvane
