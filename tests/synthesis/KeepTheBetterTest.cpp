#include "synthesis/KeepTheBetter.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvane {
namespace {

constexpr double Unmeasured = std::numeric_limits<double>::infinity();
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

// A network reduced to its misfit; the tuning moves it to `tuned`.
struct Case {
  double start, tuned;
  bool tunedBuilds;
  bool keptTuned; // else the start is back
  bool keptAtAll; // else nothing can be kept
};

class KeepTheBetterRule : public ::testing::TestWithParam<Case> {};

TEST_P(KeepTheBetterRule, NeverWorseThanTheStartNorUnbuildable) {
  const Case c = GetParam();
  double network = c.start;
  bool builds = true;
  const std::optional<double> kept = KeepTheBetter<double>(
      c.start, {[&] { return network; }, [](double misfit) { return misfit; },
                [&] {
                  network = c.tuned;
                  builds = c.tunedBuilds;
                },
                [&] { return builds; },
                [&] {
                  network = c.start;
                  builds = true;
                }});
  ASSERT_EQ(kept.has_value(), c.keptAtAll);
  EXPECT_EQ(network, c.keptTuned ? c.tuned : c.start);
  // The network left in place is the one whose miss is returned.
  if (kept) {
    EXPECT_EQ(*kept, network);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeepTheBetterRule,
    ::testing::Values(Case{2.0, 0.5, true, true, true},  // tuning helps
                      Case{0.5, 2.0, true, false, true}, // tuning hurts: undone
                      Case{2.0, 0.5, false, false,
                           true}, // nearer but unbuildable: undone
                      Case{2.0, NotANumber, true, false,
                           true}, // tuned sweep unreadable: undone
                      Case{Unmeasured, 0.7, true, true,
                           true}, // the tuning rescues an unmeasurable start
                      Case{Unmeasured, Unmeasured, true, true,
                           false}, // neither measurable: nothing kept
                      Case{Unmeasured, 0.7, false, false,
                           false})); // rescue unbuildable: nothing kept

} // namespace
} // namespace corvane
