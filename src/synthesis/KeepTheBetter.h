#pragma once
// A tuner may only improve on what the formulas build: its result is judged on the
// construction's own sweep beside the formula start and, where the construction's
// own formulas build another network (its quadratic tap, its end rules), beside that
// one too; the nearest to the asked response that can be built is kept.

#include <cmath>
#include <functional>
#include <optional>

namespace corvane {

// Closes the message of a kept design that still misses the asked response, so that it
// does not read as a refusal.
inline constexpr const char* KeptNearestSentence = " The design is kept as the nearest this construction comes.";

template <class Miss> struct TuningSteps {
  std::function<Miss()> measure; // the built network against the asked response
  std::function<double(const Miss &)>
      misfit; // 1 at a limit; infinite when not measurable
  std::function<void()> tune;
  std::function<bool()> builds; // every element of the built network realisable
  std::function<void()> restore; // back to the start
  // Builds the construction's own formula network in place of the start; empty
  // when the start is that network.
  std::function<void()> buildOwnConstruction = {};
};

// The miss of the network left in place: the tuned one, the start (the tuning
// undone) or the construction's own network, whichever comes nearest and builds;
// a tie keeps the earlier of tuned and start. Nothing when the kept network cannot
// be measured.
template <class Miss>
std::optional<Miss> KeepTheBetter(const Miss &start,
                                  const TuningSteps<Miss> &steps) {
  std::optional<Miss> own;
  if (steps.buildOwnConstruction) {
    steps.buildOwnConstruction();
    own = steps.measure();
    if (!steps.builds()) {
      own.reset();
    }
    steps.restore();
  }
  steps.tune();
  Miss kept = steps.measure();
  if (!steps.builds() || !(steps.misfit(kept) <= steps.misfit(start))) {
    steps.restore();
    kept = start;
  }
  if (own && steps.misfit(*own) < steps.misfit(kept)) {
    steps.buildOwnConstruction();
    kept = *own;
  }
  if (!std::isfinite(steps.misfit(kept))) {
    return std::nullopt;
  }
  return kept;
}

} // namespace corvane
