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

// Three networks: the formula start, the tuned one and the construction's own.
struct ThreeWay {
  double start, tuned, own;
  bool ownBuilds;
  double kept; // the network left in place
};

class KeepTheBestOfThree : public ::testing::TestWithParam<ThreeWay> {};

TEST_P(KeepTheBestOfThree, KeepsTheNearestThatBuilds) {
  const ThreeWay c = GetParam();
  double network = c.start;
  bool builds = true;
  double tunedFrom = NotANumber;
  const std::optional<double> kept = KeepTheBetter<double>(
      c.start, {[&] { return network; }, [](double misfit) { return misfit; },
                [&] {
                  tunedFrom = network;
                  network = c.tuned;
                },
                [&] { return builds; },
                [&] {
                  network = c.start;
                  builds = true;
                },
                [&] {
                  network = c.own;
                  builds = c.ownBuilds;
                }});
  EXPECT_EQ(tunedFrom, c.start); // the tuner starts from the formula start
  EXPECT_EQ(network, c.kept);
  if (std::isfinite(c.kept)) {
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(*kept, network);
  } else {
    EXPECT_FALSE(kept.has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeepTheBestOfThree,
    ::testing::Values(ThreeWay{2.0, 1.5, 0.5, true, 0.5},  // own nearest
                      ThreeWay{2.0, 0.4, 0.5, true, 0.4},  // tuned nearest
                      ThreeWay{0.3, 0.4, 0.5, true, 0.3},  // start nearest
                      ThreeWay{2.0, 1.5, 0.5, false, 1.5}, // own unbuildable
                      ThreeWay{2.0, 0.5, 0.5, true, 0.5},  // a tie keeps the tuned
                      ThreeWay{Unmeasured, Unmeasured, 0.9, true, 0.9},
                      ThreeWay{Unmeasured, Unmeasured, Unmeasured, true,
                               Unmeasured}));

} // namespace
} // namespace corvane
