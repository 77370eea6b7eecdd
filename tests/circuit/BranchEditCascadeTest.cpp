// Checks of the test-only chain-matrix cascade against closed forms, so that the
// invariance tests built on it stand on independent ground.
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

#include "support/LadderCascade.h"

namespace corvane::testing {
namespace {

constexpr double Pi = std::numbers::pi;

TEST(LadderCascadeCheck, ButterworthLowPassFollowsItsClosedForm)
{
    // Third-order maximally flat low-pass, g = 1, 2, 1, 50 ohm, 1 GHz cut-off:
    // |S21|^2 = 1 / (1 + (f / fc)^6) (Matthaei-Young-Jones eq. 4.03-3).
    const double fc = 1e9;
    const double c = 1.0 / (2 * Pi * fc * 50.0);
    const double l = 2.0 * 50.0 / (2 * Pi * fc);
    auto circuit = std::make_unique<CIRCUIT>();
    SetLadder(*circuit, {MakeBranch(BranchKind::C, 0, c), MakeBranch(BranchKind::L, 1, l), MakeBranch(BranchKind::C, 0, c)});
    for (const double f : {0.3e9, 1e9, 2e9}) {
        const LadderResponse r = CascadeResponse(*circuit, f);
        const double expected = 1.0 / (1.0 + std::pow(f / fc, 6));
        EXPECT_NEAR(std::norm(r.S21), expected, 1e-12) << f;
        EXPECT_NEAR(std::norm(r.S11) + std::norm(r.S21), 1.0, 1e-12) << "loss-free at " << f;
        EXPECT_NEAR(std::abs(r.S11), std::abs(r.S22), 1e-12);
    }
}

TEST(LadderCascadeCheck, TerminalConventionOfLineAndTransformer)
{
    auto circuit = std::make_unique<CIRCUIT>();
    // A 100-ohm quarter-wave line matches 50 to 200 ohms at its reference frequency.
    SetLadder(*circuit, {MakeBranch(BranchKind::TLine, 1, 100.0, 90.0)}, 1e9, 200.0, 50.0);
    EXPECT_NEAR(std::abs(CascadeResponse(*circuit, 1e9).S11), 0.0, 1e-12);
    // Ratio 2 (voltage, branch-1 side to branch-n side) shows 4 x Termination[1] at
    // the branch-1 end: 50 ohm at the branch-n end matches 200 ohm at the branch-1 end.
    SetLadder(*circuit, {MakeBranch(BranchKind::Xformer, 0, 2.0)}, 1e9, 50.0, 200.0);
    EXPECT_NEAR(std::abs(CascadeResponse(*circuit, 1e9).S22), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(CascadeResponse(*circuit, 1e9).S21), 1.0, 1e-12);
}

TEST(LadderCascadeCheck, ResistiveDividerReflectsAtEachEnd)
{
    // Series 50 ohm between 50-ohm ends: Zin = 100, S11 = S22 = 1/3, S21 = 2/3.
    auto circuit = std::make_unique<CIRCUIT>();
    SetLadder(*circuit, {MakeBranch(BranchKind::R, 1, 50.0)});
    const LadderResponse r = CascadeResponse(*circuit, 1e9);
    EXPECT_NEAR(r.S11.real(), 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(r.S22.real(), 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(r.S21.real(), 2.0 / 3.0, 1e-12);
}

} // namespace
} // namespace corvane::testing
