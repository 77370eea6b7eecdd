// The element floor every stub, line and LC check shares: an element whose impedance
// or admittance lies below a millionth of the system's (a short or an open passed off
// as an element), or that is not finite, is refused; and a construction that would
// write one says so and keeps nothing of it.

#include <cmath>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "prototype/ProtoChoice.h"
#include "support/DesignState.h"
#include "design/BuildablePart.h"
#include "synthesis/ElementFloor.h"
#include "synthesis/LadderToLines.h"

namespace corvane {
namespace {

constexpr double Z0 = 50.0;
const double W0 = 2.0 * M_PI * 1e9;
constexpr double Infinity = std::numeric_limits<double>::infinity();

BranchRecord Branch(int32_t kind, double v1, double v2 = 0.0)
{
    BranchRecord b{};
    b.Kind = kind;
    b.Value1 = v1;
    b.Value2 = v2;
    return b;
}

TEST(ElementFloor, ImpedancesWithinSixDecadesOfTheSystemPass)
{
    const struct {
        double ohms;
        bool passes;
    } rows[] = {{Z0, true},           {1e-6 * Z0, true},  {0.99e-6 * Z0, false}, {1e6 * Z0, true},
                {1.01e6 * Z0, false}, {0.0, false},       {-Z0, false},          {Infinity, false},
                {std::nan(""), false}, {6.7e-16, false}};
    for (const auto& row : rows) {
        EXPECT_EQ(ImpedanceAboveFloor(row.ohms, Z0), row.passes) << row.ohms;
    }
}

// Each kind by the value that makes it an element: a line's or stub's impedance and
// length, a capacitor's and an inductor's reactance at the frequency, both of a pair.
TEST(ElementFloor, EveryElementKindByItsOwnValue)
{
    const double c = 1.0 / (W0 * Z0), l = Z0 / W0; // each Z0 at W0
    const struct {
        BranchRecord b;
        bool passes;
    } rows[] = {
        {Branch(BranchKind::TLine, Z0, 40.0), true},
        {Branch(BranchKind::OpenStub, 6.7e-16, 45.0), false},
        {Branch(BranchKind::ShortStub, 1e9 * Z0, 45.0), false},
        {Branch(BranchKind::ShortStub, Z0, 0.0), false},
        {Branch(BranchKind::OpenStub, Z0, Infinity), false},
        {Branch(BranchKind::C, c), true},
        {Branch(BranchKind::C, 1e7 * c), false}, // a short
        {Branch(BranchKind::C, 1e-7 * c), false}, // an open
        {Branch(BranchKind::L, l), true},
        {Branch(BranchKind::L, 1e-7 * l), false},
        {Branch(BranchKind::L, -l), false},
        {Branch(BranchKind::PLC, c, l), true},
        {Branch(BranchKind::SLC, c, 1e7 * l), false},
        {Branch(BranchKind::Xformer, 0.0), true}, // not an element of this rule
    };
    for (const auto& row : rows) {
        EXPECT_EQ(BranchAboveFloor(row.b, Z0, W0), row.passes)
            << "kind " << row.b.Kind << ", " << row.b.Value1 << ", " << row.b.Value2;
    }
}

class ElementFloorConstruction : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        DimBlock->ImpedanceFactor = 1.0;
        SPECDAT& s = *SpecBlock;
        s.TransferType = TransferChebyshev;
        s.Order = 5;
        s.RippleDb = 0.1;
        s.BandwidthLevelDb = 0.1;
        s.TerminationRatio = 1.0;
        s.CenterFrequency = 1e9;
        s.SystemImpedance = Z0;
        s.FirstElement = 'P';
        s.HiZ = 125.0;
        ASSERT_EQ(MakeLowpassPrototype(), 0);
    }
};

// A low impedance of a nanohm builds stepped lines no board can hold; the lumped
// ladder stays, after the message.
TEST_F(ElementFloorConstruction, SteppedLinesBelowTheFloorAreRefused)
{
    SpecBlock->LoZ = 1e-9;
    LadderToSteppedLines();
    EXPECT_EQ(ui.LastMessage(), ElementFloorMessage);
    for (int i = 1; i <= CircuitBlock->BranchCount; ++i) {
        const int32_t kind = CircuitBlock->Branch[i].Kind;
        EXPECT_TRUE(kind == BranchKind::C || kind == BranchKind::L) << i;
    }
}

// Stubs a hundred-thousandth of a degree long: the shorted stubs would need 1e7 times
// the system impedance. Finite, they are left for the dialog's buildable-part rule,
// which refuses them at the stub length; the floor's message, naming no field, is not
// shown.
TEST_F(ElementFloorConstruction, StubsBelowTheFloorAreLeftForThePartRule)
{
    for (const int type : {25, 26}) {
        SCOPED_TRACE(type);
        ui.ClearMessages();
        SpecBlock->DesignType = type;
        SpecBlock->ResonatorLengthDeg = 1e-5;
        EXPECT_EQ(LadderToStubs(), 0);
        EXPECT_NE(ui.LastMessage(), ElementFloorMessage);
        const std::optional<UnbuildablePart> part = FirstUnbuildablePart(*CircuitBlock, SpecBlock->SystemImpedance);
        ASSERT_TRUE(part.has_value());
        EXPECT_TRUE(part->fault == PartFault::HighLine || part->fault == PartFault::LowLine);
    }
}

} // namespace
} // namespace corvane
