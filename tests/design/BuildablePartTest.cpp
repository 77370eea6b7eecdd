// The buildable-part rule at its limits: each kind of part just inside and just beyond,
// at a reference frequency of 1 GHz between 50-ohm ends.

#include <cctype>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "design/Blocks.h"
#include "design/BuildablePart.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

constexpr double F0 = 1e9;
constexpr double Zs = 50.0;

struct Row {
    const char* what;
    int32_t kind;
    int32_t series;
    double v1, v2, v3;
    bool builds;
    PartFault fault; // when it does not
    bool open;
};

// An inductor whose reactance at 1 GHz is `ohms`.
constexpr double InductorOf(double ohms) { return ohms / (2.0 * M_PI * F0); }

const Row Rows[] = {
    {"a 0.51 fF capacitor", BranchKind::C, 1, 0.51e-15, 0, 0, true, PartFault::NotFinite, false},
    {"a 0.49 fF series capacitor", BranchKind::C, 1, 0.49e-15, 0, 0, false, PartFault::SmallCapacitor, false},
    {"a 0.49 fF shunt capacitor, an open", BranchKind::C, 0, 0.49e-15, 0, 0, false, PartFault::SmallCapacitor, true},
    {"an inductor of 0.99e6 Zs", BranchKind::L, 1, InductorOf(0.99e6 * Zs), 0, 0, true, PartFault::NotFinite, false},
    {"an inductor of 1.01e6 Zs", BranchKind::L, 1, InductorOf(1.01e6 * Zs), 0, 0, false, PartFault::LargeReactance,
     false},
    {"an inductor of 0.99e-6 Zs, a short", BranchKind::L, 0, InductorOf(0.99e-6 * Zs), 0, 0, false,
     PartFault::SmallReactance, false},
    {"a 1.01-ohm line", BranchKind::TLine, 1, 1.01, 90, 0, true, PartFault::NotFinite, false},
    {"a 0.99-ohm line", BranchKind::TLine, 1, 0.99, 90, 0, false, PartFault::LowLine, false},
    {"a 999-ohm stub", BranchKind::ShortStub, 0, 999, 30, 0, true, PartFault::NotFinite, false},
    {"a 1001-ohm stub", BranchKind::OpenStub, 0, 1001, 30, 0, false, PartFault::HighLine, false},
    {"a 359-degree line", BranchKind::TLine, 1, 50, 359, 0, true, PartFault::NotFinite, false},
    {"a 361-degree line", BranchKind::TLine, 1, 50, 361, 0, false, PartFault::LongLine, false},
    {"a line of no length", BranchKind::TLine, 1, 50, 0, 0, false, PartFault::NotFinite, false},
    {"a not-a-number capacitor", BranchKind::C, 0, NAN, 0, 0, false, PartFault::NotFinite, false},
    {"a loaded line's 0.4 fF capacitor", BranchKind::TLineC, 1, 50, 0.4e-15, 40, false, PartFault::SmallCapacitor,
     false},
    // A tap the tuner left all but shorted, as a long run of the band-stop dialog kept it.
    {"a tap's capacitor of 4.09e-25 F", BranchKind::CCL, 0, 4.091e-25, 1e-12, 1e-8, false,
     PartFault::SmallCapacitor, false},
};

// A message's number in printf's exponent form ("1.32778e-11").
bool HoldsExponent(const std::string& text)
{
    for (std::size_t k = 1; k + 1 < text.size(); ++k) {
        if ((text[k] == 'e' || text[k] == 'E') && std::isdigit(static_cast<unsigned char>(text[k - 1])) &&
            (std::isdigit(static_cast<unsigned char>(text[k + 1])) || text[k + 1] == '-' || text[k + 1] == '+')) {
            return true;
        }
    }
    return false;
}

class BuildablePart : public testing::DesignStateTest, public ::testing::WithParamInterface<Row> {};

TEST_P(BuildablePart, JudgesEachPartAtItsLimit)
{
    const Row& row = GetParam();
    auto c = std::make_unique<CIRCUIT>();
    c->RefFrequency = F0;
    c->BranchCount = 1;
    c->Branch[1].Kind = row.kind;
    c->Branch[1].Series = row.series;
    c->Branch[1].Value1 = row.v1;
    c->Branch[1].Value2 = row.v2;
    c->Branch[1].Value3 = row.v3;
    const std::optional<UnbuildablePart> part = FirstUnbuildablePart(*c, Zs);
    EXPECT_EQ(!part, row.builds) << row.what;
    if (part) {
        EXPECT_EQ(part->fault, row.fault) << row.what;
        EXPECT_EQ(part->open, row.open) << row.what;
        EXPECT_EQ(part->branch, 1);
        const std::string text = UnbuildablePartText(*part);
        EXPECT_EQ(text.rfind("branch 1", 0), 0u) << text;
        EXPECT_EQ(text.find("nan"), std::string::npos) << text;
        EXPECT_EQ(text.find("inf"), std::string::npos) << text;
        // Read in pF, nH and ohms, every value a part can hold is printed in fixed notation.
        EXPECT_FALSE(HoldsExponent(text)) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, BuildablePart, ::testing::ValuesIn(Rows));

// An edge-coupled section is a pair of conductors; its stub-line-stub equivalent holds
// their self impedances at the ends and their mutual impedance (the gap) between.
TEST(BuildableCoupledPair, IsJudgedByItsConductors)
{
    struct Pair {
        const char* what;
        double self1, mutual, self2;
        bool builds;
        PartFault fault;
    };
    const Pair pairs[] = {
        {"a pair of 60-ohm conductors", 60.0, 8.0, 60.0, true, PartFault::NotFinite},
        {"a weak coupling's gap", 60.0, 0.5, 60.0, true, PartFault::NotFinite},
        {"a 0.054-ohm conductor", 0.054, 0.02, 60.0, false, PartFault::LowLine},
        {"a 102899-ohm conductor", 60.0, 8.0, 102899.0, false, PartFault::HighLine},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.what);
        auto c = std::make_unique<CIRCUIT>();
        c->RefFrequency = F0;
        c->BranchCount = 1;
        BranchRecord& b = c->Branch[1];
        b.Kind = BranchKind::StubLineStub;
        b.Series = 1;
        b.Value1 = pair.self1;
        b.Value2 = pair.mutual;
        b.Value3 = pair.self2;
        b.Value4 = 90.0;
        const std::optional<UnbuildablePart> part = FirstUnbuildablePart(*c, Zs);
        EXPECT_EQ(!part, pair.builds);
        if (part) {
            EXPECT_EQ(part->fault, pair.fault);
        }
    }
}

// A coupled-rod network's lines stand for its gaps: a weak coupling's 5000-ohm line
// builds, as its rods do; a rod of half an ohm does not.
TEST(BuildableRods, AreJudgedByTheirRodsNotTheirCouplingLines)
{
    auto c = std::make_unique<CIRCUIT>();
    c->RefFrequency = F0;
    c->BranchCount = 2;
    const auto line = [](int32_t kind, int32_t series, double ohms) {
        BranchRecord r;
        r.Kind = kind;
        r.Series = series;
        r.Value1 = ohms;
        r.Value2 = 45;
        return r;
    };
    c->Branch[1] = line(BranchKind::ShortStub, 0, 60);
    c->Branch[2] = line(BranchKind::TLine, 1, 5000);
    auto rods = std::make_unique<TEMDAT>();
    rods->rodCount = 2;
    rods->rodSelfZ[1] = 60;
    rods->rodSelfZ[2] = 70;
    EXPECT_FALSE(FirstUnbuildablePart(*c, Zs, LineModel::RodEquivalents, rods.get()));
    EXPECT_TRUE(FirstUnbuildablePart(*c, Zs, LineModel::Physical));
    rods->rodSelfZ[2] = 0.5;
    const std::optional<UnbuildablePart> part = FirstUnbuildablePart(*c, Zs, LineModel::RodEquivalents, rods.get());
    ASSERT_TRUE(part);
    EXPECT_EQ(part->rod, 2);
    EXPECT_EQ(part->fault, PartFault::LowLine);
}


// An equaliser section is judged by the capacitors and inductors its model is made of,
// at the circuit's f0 (the branch's own frequency is the loss reference of its Q, which
// the section's model does not read); its resistors are no such part.
TEST(BuildableEqualiserSection, IsJudgedByItsCapacitorsAndInductorsAtTheCircuitsFrequency)
{
    constexpr double GoodC = 1e-12, GoodL = 10e-9, AnyR = 1e12;
    constexpr double ShortC = 1.0 / (2.0 * M_PI * F0 * 0.99e-6 * Zs);
    struct Section {
        const char* what;
        int32_t kind;
        int slot;     // the value made bad, from 1; 0 for none
        double value; // there
        bool builds;
        PartFault fault;
        bool capacitor;
    };
    const Section sections[] = {
        {"a first-order all-pass of good parts", BranchKind::AllPass1, 0, 0, true, PartFault::NotFinite, false},
        {"a first-order all-pass's 0.49 fF capacitor", BranchKind::AllPass1, 1, 0.49e-15, false,
         PartFault::SmallCapacitor, true},
        {"a first-order all-pass's coil of 1.01e6 Zs", BranchKind::AllPass1, 2, InductorOf(1.01e6 * Zs), false,
         PartFault::LargeReactance, false},
        {"a low-Q all-pass's 0.49 fF shunt capacitor", BranchKind::AllPass2Lo, 3, 0.49e-15, false,
         PartFault::SmallCapacitor, true},
        {"a low-Q all-pass's shunt inductor of 0.99e-6 Zs", BranchKind::AllPass2Lo, 4, InductorOf(0.99e-6 * Zs), false,
         PartFault::SmallReactance, false},
        {"a high-Q all-pass's bridge capacitor of 0.99e-6 Zs", BranchKind::AllPass2Hi, 1, ShortC, false,
         PartFault::SmallReactance, true},
        {"a high-Q all-pass's bridge inductor of 1.01e6 Zs", BranchKind::AllPass2Hi, 2, InductorOf(1.01e6 * Zs), false,
         PartFault::LargeReactance, false},
        {"a high-Q all-pass's shunt inductor of 0.99e6 Zs", BranchKind::AllPass2Hi, 4, InductorOf(0.99e6 * Zs), true,
         PartFault::NotFinite, false},
        {"a series loss section's 1e12-ohm resistor", BranchKind::AmpSeries, 3, AnyR, true, PartFault::NotFinite,
         false},
        {"a series loss section's 0.49 fF capacitor", BranchKind::AmpSeries, 1, 0.49e-15, false,
         PartFault::SmallCapacitor, true},
        {"a shunt loss section's inductor of 1.01e6 Zs", BranchKind::AmpShunt, 2, InductorOf(1.01e6 * Zs), false,
         PartFault::LargeReactance, false},
        {"a constant-resistance section's 0.49 fF shunt-arm capacitor", BranchKind::AmpCombo, 4, 0.49e-15, false,
         PartFault::SmallCapacitor, true},
        {"a constant-resistance section's shunt-arm inductor of 1.01e6 Zs", BranchKind::AmpCombo, 5,
         InductorOf(1.01e6 * Zs), false, PartFault::LargeReactance, false},
        {"a constant-resistance section's resistors", BranchKind::AmpCombo, 6, AnyR, true, PartFault::NotFinite, false},
    };
    for (const Section& row : sections) {
        SCOPED_TRACE(row.what);
        auto c = std::make_unique<CIRCUIT>();
        c->RefFrequency = F0;
        c->BranchCount = 1;
        BranchRecord& b = c->Branch[1];
        b.Kind = row.kind;
        b.Series = 1;
        b.RefFrequency = F0 / 1000.0;
        // Good parts in every slot, resistors where the kind has them.
        const bool allPass2 = row.kind == BranchKind::AllPass2Lo || row.kind == BranchKind::AllPass2Hi;
        b.Value1 = GoodC;
        b.Value2 = GoodL;
        b.Value3 = allPass2 ? GoodC : AnyR;
        b.Value4 = allPass2 ? GoodL : GoodC;
        b.Value5 = GoodL;
        b.Value6 = b.Value7 = AnyR;
        double* values[] = {&b.Value1, &b.Value2, &b.Value3, &b.Value4, &b.Value5, &b.Value6, &b.Value7};
        if (row.slot != 0) {
            *values[row.slot - 1] = row.value;
        }
        const std::optional<UnbuildablePart> part = FirstUnbuildablePart(*c, Zs);
        EXPECT_EQ(!part, row.builds);
        if (part) {
            EXPECT_EQ(part->fault, row.fault);
            EXPECT_EQ(part->capacitor, row.capacitor);
            EXPECT_EQ(part->value, row.value);
        }
    }
}

} // namespace
} // namespace corvane
