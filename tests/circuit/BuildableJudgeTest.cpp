// The tests' own buildable-part judge on hand-made equaliser sections: each capacitor and
// inductor a section holds is judged by the limits every other part meets, wherever in
// the section's value slots it sits; resistors and a slot left empty are not parts.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "design/Netlist.h"
#include "support/BuildableJudge.h"

namespace corvane::testing {
namespace {

constexpr double F0 = 1e9;     // Hz
constexpr double ZSystem = 50; // ohm
// Just beyond and well within each limit: half a femtofarad; a reactance at F0 of a
// million times ZSystem (5e7 ohm, 7.96 mH at 1 GHz).
constexpr double TinyC = 0.3e-15, FairC = 2e-12;
constexpr double HugeL = 10e-3, FairL = 8e-9;
constexpr double AnyR = 1e9; // no resistance is refused

struct SectionCase {
    const char* what;
    int kind;
    std::vector<double> values; // Value1 ..
    std::vector<std::string> found; // the kinds of part judged beyond, in slot order
};

std::unique_ptr<CIRCUIT> OneSection(const SectionCase& s)
{
    auto c = std::make_unique<CIRCUIT>();
    WriteTwoPortHeader(*c);
    c->BranchCount = 1;
    c->RefFrequency = F0;
    BranchRecord& b = c->Branch[1];
    b.Kind = s.kind;
    double* slots[] = {&b.Value1, &b.Value2, &b.Value3, &b.Value4, &b.Value5, &b.Value6, &b.Value7};
    for (std::size_t k = 0; k < s.values.size(); ++k) {
        *slots[k] = s.values[k];
    }
    return c;
}

TEST(BuildableJudgeEqualisers, EverySectionsCapacitorsAndInductorsAreJudged)
{
    const SectionCase cases[] = {
        {"first-order all-pass, within", BranchKind::AllPass1, {FairC, FairL}, {}},
        {"first-order all-pass, tiny C", BranchKind::AllPass1, {TinyC, FairL}, {"capacitor"}},
        {"first-order all-pass, huge coil", BranchKind::AllPass1, {FairC, HugeL}, {"inductor"}},
        {"second-order low, within", BranchKind::AllPass2Lo, {FairC, FairL, FairC, FairL}, {}},
        {"second-order low, bridge C", BranchKind::AllPass2Lo, {TinyC, FairL, FairC, FairL}, {"capacitor"}},
        {"second-order low, shunt L and C", BranchKind::AllPass2Lo, {FairC, FairL, TinyC, HugeL},
         {"capacitor", "inductor"}},
        {"second-order high, bridge L", BranchKind::AllPass2Hi, {FairC, HugeL, FairC, FairL}, {"inductor"}},
        {"second-order high, arm C", BranchKind::AllPass2Hi, {FairC, FairL, TinyC, FairL}, {"capacitor"}},
        {"series amplitude, within", BranchKind::AmpSeries, {FairC, FairL, AnyR}, {}},
        {"series amplitude, no C nor L", BranchKind::AmpSeries, {0.0, 0.0, AnyR}, {}},
        {"series amplitude, tiny C", BranchKind::AmpSeries, {TinyC, FairL, AnyR}, {"capacitor"}},
        {"shunt amplitude, huge L", BranchKind::AmpShunt, {FairC, HugeL, AnyR}, {"inductor"}},
        {"shunt amplitude, negative tiny C", BranchKind::AmpShunt, {-TinyC, FairL, AnyR}, {"capacitor"}},
        {"combined amplitude, within", BranchKind::AmpCombo, {FairC, FairL, AnyR, FairC, FairL, AnyR, AnyR}, {}},
        {"combined amplitude, bridge C", BranchKind::AmpCombo, {TinyC, FairL, AnyR, FairC, FairL, AnyR, AnyR},
         {"capacitor"}},
        {"combined amplitude, tank C and L", BranchKind::AmpCombo,
         {FairC, FairL, AnyR, TinyC, HugeL, AnyR, AnyR}, {"capacitor", "inductor"}},
    };
    for (const SectionCase& s : cases) {
        SCOPED_TRACE(s.what);
        const auto c = OneSection(s);
        const std::vector<UnbuildablePart> parts = UnbuildableParts(*c, F0, ZSystem);
        ASSERT_EQ(parts.size(), s.found.size());
        for (std::size_t k = 0; k < parts.size(); ++k) {
            EXPECT_EQ(parts[k].branch, 1);
            EXPECT_EQ(parts[k].kind, s.found[k]);
        }
    }
}

// The limits themselves, by the closed form of an inductor's reactance: just inside is
// kept, just beyond is found, in a section as in a lone part.
TEST(BuildableJudgeEqualisers, LimitsAreTheLonePartsLimits)
{
    const double edgeL = 1e6 * ZSystem / (2.0 * std::numbers::pi * F0);
    for (const double share : {0.999, 1.001}) {
        const SectionCase coil{"coil", BranchKind::AllPass1, {FairC, edgeL * share}, {}};
        const SectionCase lone{"lone", BranchKind::L, {edgeL * share}, {}};
        EXPECT_EQ(UnbuildableParts(*OneSection(coil), F0, ZSystem).size(), share > 1.0 ? 1u : 0u);
        EXPECT_EQ(UnbuildableParts(*OneSection(lone), F0, ZSystem).size(), share > 1.0 ? 1u : 0u);
    }
    for (const double share : {0.999, 1.001}) {
        const SectionCase bridge{"bridge", BranchKind::AmpSeries, {0.5e-15 * share, FairL, AnyR}, {}};
        EXPECT_EQ(UnbuildableParts(*OneSection(bridge), F0, ZSystem).size(), share < 1.0 ? 1u : 0u);
    }
}

} // namespace
} // namespace corvane::testing
