#pragma once
// A tuner may only improve on the formulas it starts from: its result is judged
// on the construction's own sweep, and undone where it comes no nearer the
// asked response than the start or leaves an element that cannot be built.

#include <cmath>
#include <functional>
#include <optional>

namespace corvane {

template <class Miss> struct TuningSteps {
  std::function<Miss()> measure; // the built network against the asked response
  std::function<double(const Miss &)>
      misfit; // 1 at a limit; infinite when not measurable
  std::function<void()> tune;
  std::function<bool()> builds; // every element of the tuned network realisable
  std::function<void()> restore; // back to the start
};

// The tuned network's miss, or the start's (the tuning undone); nothing when
// the kept network cannot be measured.
template <class Miss>
std::optional<Miss> KeepTheBetter(const Miss &start,
                                  const TuningSteps<Miss> &steps) {
  steps.tune();
  Miss kept = steps.measure();
  if (!steps.builds() || !(steps.misfit(kept) <= steps.misfit(start))) {
    steps.restore();
    kept = start;
  }
  if (!std::isfinite(steps.misfit(kept))) {
    return std::nullopt;
  }
  return kept;
}

} // namespace corvane
