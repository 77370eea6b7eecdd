// The power window on networks of coupled-line sections (edge-coupled half-wave and
// hair-pin band-pass filters), and on kinds the walk cannot follow. The walk's
// load and reflected powers are checked against a chain-matrix analysis written here
// from the sections' open-circuit impedances (Z11 = z1 coth gl, Z12 = z12 csch gl),
// and the walk's own source-end voltage and current against the input power: what
// arrives at the source end plus what is reflected is what the source offers, which
// holds only if every section was carried truly.

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLineEdit>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "power/PowerEngine.h"
#include "power/forms/PowerAnalysisDialog.h"
#include "prototype/ProtoChoice.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "PowerTestUnits.h"
#include "synthesis/EdgeCoupledNetwork.h"

namespace corvane {
namespace {

using Cx = std::complex<double>;
constexpr double Pi = 3.14159265358979323846;
constexpr double InputPower = 10.0;

struct Chain {
    Cx a{1.0}, b{0.0}, c{0.0}, d{1.0};
};

Chain Times(const Chain& x, const Chain& y)
{
    return {x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c, x.c * y.b + x.d * y.d};
}

// A lossless two-port of open-circuit impedances z11, z22, z12 as a chain matrix.
Chain FromOpenCircuit(Cx z11, Cx z22, Cx z12)
{
    return {z11 / z12, (z11 * z22 - z12 * z12) / z12, 1.0 / z12, z22 / z12};
}

// The sections the edge-coupled and hair-pin builders write, loss-free, at f: coupled
// pairs and stub-line-stub triples, folds, lines and series open stubs.
Chain SectionChain(const BranchRecord& r, double f, double fRef)
{
    const double degrees = r.Kind == BranchKind::TLine || r.Kind == BranchKind::OpenStub ? r.Value2 : r.Value4;
    const double theta = degrees * Pi / 180.0 * f / fRef;
    const Cx cot(0.0, -1.0 / std::tan(theta)), csc(0.0, -1.0 / std::sin(theta));
    switch (r.Kind) {
    case BranchKind::CoupledLines: {
        const double z1 = (r.Value1 + r.Value2) / 2.0, z12 = (r.Value1 - r.Value2) / 2.0;
        return FromOpenCircuit(z1 * cot, z1 * cot, z12 * csc);
    }
    case BranchKind::StubLineStub: return FromOpenCircuit(r.Value1 * cot, r.Value3 * cot, r.Value2 * csc);
    case BranchKind::StubTriple: return {1.0, r.Value3 * cot, 0.0, 1.0}; // series open stub
    case BranchKind::OpenStub:
        EXPECT_EQ(r.Series, 1);
        return {1.0, r.Value1 * cot, 0.0, 1.0};
    case BranchKind::TLine:
        return {std::cos(theta), Cx(0.0, r.Value1 * std::sin(theta)), Cx(0.0, std::sin(theta) / r.Value1), std::cos(theta)};
    default: ADD_FAILURE() << "kind " << r.Kind; return {};
    }
}

struct Powers {
    double load, reflected;
};

// Source (50 ohm, InputPower offered) at the branch-1 end, 50-ohm load at the other.
Powers ChainPowers(const CIRCUIT& circuit, double f)
{
    Chain m;
    for (int k = 1; k <= circuit.BranchCount; ++k)
        m = Times(m, SectionChain(circuit.Branch[k], f, circuit.RefFrequency));
    const double r = 50.0;
    const Cx zin = (m.a * r + m.b) / (m.c * r + m.d);
    const Cx gamma = (zin - r) / (zin + r);
    const Cx s21 = 2.0 / (m.a + m.b / r + m.c * r + m.d);
    return {InputPower * std::norm(s21), InputPower * std::norm(gamma)};
}

// The source line of a walk's page: where the walk ends.
std::string SourceLine(const TextPage& page)
{
    for (int k = page.LastLine; k >= 0; --k)
        if (std::strstr(page.Line[k], "pwr=") != nullptr)
            return page.Line[k];
    return {};
}

double NumberAfter(const std::string& line, const std::string& key)
{
    const size_t at = line.find(key);
    if (at == std::string::npos)
        return NAN;
    return std::strtod(line.c_str() + at + key.size(), nullptr);
}

class PowerCoupledSection : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::UsePowerTestUnits();
        testing::SetCoupledLineBandpass(9);
        SpecBlock->Bandwidth = 0.1 * SpecBlock->CenterFrequency;
        ASSERT_EQ(MakeLowpassPrototype(), 0);
        AnaBlock->CapQ = AnaBlock->IndQ = 1e6;
        AnaBlock->TLineQ = 1e12; // loss-free, as the chain matrices here
        PowerBlock->InputPower = InputPower;
    }

    void FoldEveryResonator()
    {
        ui.OnDialog("ProtoInput", [](QDialog& d) {
            QString folds;
            for (int k = 1; k <= 5; ++k)
                folds += QString("Line#%1= Y\n").arg(k);
            d.findChild<QPlainTextEdit*>("Memo1")->setPlainText(folds);
            d.findChild<QPushButton*>("Calc")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
    }

    // Analyze > Power Analysis over the band, Load or Rotate.
    bool RunOverTheBand(bool rotate)
    {
        ui.OnDialog("Power_Ana", [rotate](QDialog& d) {
            d.findChild<QLineEdit*>("StartF")->setText("2200");
            d.findChild<QLineEdit*>("StopF")->setText("2600");
            d.findChild<QLineEdit*>("StepF")->setText("20");
            d.findChild<QLineEdit*>("Power")->setText("10");
            auto& form = static_cast<TPower_Ana&>(d);
            if (rotate)
                form.RotateClick();
            else
                form.LoadClick();
            return d.result();
        });
        return RunPowerAnalysis();
    }

    static std::vector<std::string> Lines(const TextPage& page)
    {
        std::vector<std::string> lines;
        for (int k = 0; k <= page.LastLine; ++k)
            lines.emplace_back(page.Line[k]);
        return lines;
    }

    // Every listing after a run: readable, about a branch of the circuit, at a swept
    // frequency, its powers those of the chain analysis and its balance closed.
    void CheckListings()
    {
        const CIRCUIT& c = *CircuitBlock;
        for (int kind : {PowerReportVoltage, PowerReportCurrent, PowerReportPower}) {
            SCOPED_TRACE(kind);
            const auto page = NewTextPage();
            PowerReport(c, *page, kind);
            const auto lines = Lines(*page);
            ASSERT_GT(lines.size(), 12u + 2u * static_cast<size_t>(c.BranchCount));
            for (const std::string& line : lines) {
                EXPECT_EQ(line.find("nan"), std::string::npos) << line;
                EXPECT_EQ(line.find("inf"), std::string::npos) << line;
            }
            const double f = NumberAfter(lines[2], "Power In at") * 1e6;
            EXPECT_GE(f, 2200e6) << lines[2];
            EXPECT_LE(f, 2600e6) << lines[2];
            const double branch = NumberAfter(lines[3], "located at Branch");
            EXPECT_GE(branch, 1) << lines[3];
            EXPECT_LE(branch, c.BranchCount) << lines[3];
            const Powers expected = ChainPowers(c, f);
            // Two decimals of watts in the listing.
            EXPECT_NEAR(NumberAfter(lines[5], "Power out to Load     :"), expected.load, 0.006) << lines[5];
            EXPECT_NEAR(NumberAfter(lines[7], "Power Reflected       :"), expected.reflected, 0.006) << lines[7];
            EXPECT_NEAR(NumberAfter(lines[6], "Power Disipated       :"), 0.0, 0.006) << lines[6];
            const std::string source = SourceLine(*page);
            EXPECT_NEAR(NumberAfter(source, "pwr="), InputPower, 1e-4 * InputPower) << source;
        }
    }
};

// The walk at every point of the band: what reaches the source end plus what is
// reflected is the offered power, and the load takes Pin |S21|^2.
TEST_F(PowerCoupledSection, WalkCarriesEveryCoupledSectionTruly)
{
    for (bool hairpin : {false, true}) {
        SCOPED_TRACE(hairpin ? "hair-pin" : "edge-coupled");
        if (hairpin)
            FoldEveryResonator();
        ASSERT_EQ(hairpin ? BuildHairpinNetwork() : BuildEdgeCoupledNetwork(), 0);
        const CIRCUIT& c = *CircuitBlock;
        const auto page = NewTextPage();
        for (double f = 2.0e9; f <= 2.8e9; f += 25e6) {
            SCOPED_TRACE(f);
            ASSERT_TRUE(PowerLadderWalk(c, *page, 50.0, 50.0, f, PowerModeMaxima));
            const Powers expected = ChainPowers(c, f);
            EXPECT_NEAR(PowerBlock->LoadPower.real(), expected.load, 1e-6 * InputPower);
            EXPECT_NEAR(PowerBlock->ReflectedPower.real(), expected.reflected, 1e-6 * InputPower);
            const std::string source = SourceLine(*page);
            EXPECT_NEAR(NumberAfter(source, "pwr="), InputPower, 1e-4 * InputPower) << source;
            // One line per section and its rail line at least.
            EXPECT_GE(page->LastLine, 12 + 2 * c.BranchCount);
        }
    }
}

TEST_F(PowerCoupledSection, LoadAndRotateListingsOfAnEdgeCoupledFilter)
{
    for (bool rotate : {false, true}) {
        SCOPED_TRACE(rotate ? "Rotate" : "Load");
        ASSERT_EQ(BuildEdgeCoupledNetwork(), 0);
        ASSERT_TRUE(RunOverTheBand(rotate));
        if (!rotate)
            CheckListings();
        else
            for (int kind : {PowerReportVoltage, PowerReportCurrent, PowerReportPower}) {
                const auto page = NewTextPage();
                PowerReport(*CircuitBlock, *page, kind);
                for (const std::string& line : Lines(*page)) {
                    EXPECT_EQ(line.find("nan"), std::string::npos) << line;
                    EXPECT_EQ(line.find(" 0 MHz"), std::string::npos) << line;
                }
                EXPECT_GE(NumberAfter(page->Line[3], "located at Branch"), 1) << page->Line[3];
            }
        PowerBlock->PowerValid = 0;
    }
}

TEST_F(PowerCoupledSection, HairpinListings)
{
    FoldEveryResonator();
    ASSERT_EQ(BuildHairpinNetwork(), 0);
    ASSERT_TRUE(RunOverTheBand(false));
    CheckListings();
}

// Sections whose inner elements the walk does not follow are refused by name before
// any listing is made; the circuit stays as it was.
TEST_F(PowerCoupledSection, KindsTheWalkCannotFollowAreRefusedByName)
{
    const struct {
        int32_t kind;
        const char* name;
    } cases[] = {{BranchKind::AllPass1, "all-pass section"},     {BranchKind::AllPass2Lo, "all-pass section"},
                 {BranchKind::AllPass2Hi, "all-pass section"},   {BranchKind::AmpSeries, "amplitude equaliser"},
                 {BranchKind::AmpShunt, "amplitude equaliser"},  {BranchKind::AmpCombo, "amplitude equaliser"},
                 {BranchKind::CrossCoupling, "cross coupling"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.kind);
        ASSERT_EQ(BuildEdgeCoupledNetwork(), 0);
        CIRCUIT& c = *CircuitBlock;
        BranchRecord& r = c.Branch[++c.BranchCount];
        r = BranchRecord{};
        r.Kind = k.kind;
        r.Value1 = 1e-12;
        r.Value2 = 1e-9;
        r.Value3 = 50;
        r.Node1 = 1;
        r.Node2 = 3;
        const auto before = testing::Bytes(*CircuitBlock);
        bool opened = false;
        ui.OnDialog("Power_Ana", [&](QDialog&) {
            opened = true;
            return IdCancel;
        });
        ui.ClearMessages();
        EXPECT_FALSE(RunPowerAnalysis());
        EXPECT_FALSE(opened);
        ASSERT_EQ(ui.Messages().size(), 1u);
        const std::string shown = ui.LastMessage();
        EXPECT_NE(shown.find(k.name), std::string::npos) << shown;
        EXPECT_NE(shown.find("branch " + std::to_string(c.BranchCount)), std::string::npos) << shown;
        EXPECT_EQ(PowerBlock->PowerValid, 0);
        EXPECT_EQ(testing::Bytes(*CircuitBlock), before);
        // The engine alone writes no listing of such a circuit either.
        const auto page = NewTextPage();
        EXPECT_FALSE(PowerLadderWalk(c, *page, 50.0, 50.0, 2.4e9, PowerModeMaxima));
        for (const auto& line : Lines(*page))
            EXPECT_EQ(line.find("Power In"), std::string::npos) << line;
    }
}

} // namespace
} // namespace corvane
