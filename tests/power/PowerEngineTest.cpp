#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "power/PowerEngine.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "PowerTestUnits.h"

namespace corvane {
namespace {

using Cx = std::complex<double>;
constexpr double Z0 = 50.0;
constexpr double TwoPi = 6.283185308;

bool IsNumber(const std::string& token, double& value)
{
    char* end = nullptr;
    value = std::strtod(token.c_str(), &end);
    return !token.empty() && end == token.c_str() + token.size();
}

std::vector<std::string> Tokens(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;)
        tokens.push_back(t);
    return tokens;
}

class PowerEngine : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::UsePowerTestUnits();
        CIRCUIT& c = *CircuitBlock;
        c.Form = CircuitForm::TwoPort;
        c.PortCount = 2;
        c.NetworkInPort[1] = 2;
        c.NetworkOutPort[1] = 1;
        c.Termination[1] = Z0;
        c.Termination[2] = Z0;
        c.RefFrequency = 1e9;
        testing::SetLosslessElements();
        PowerBlock->InputPower = 10;
        page = NewTextPage();
    }
    static BranchRecord& Add(int32_t kind, int32_t series, double v1 = 0, double v2 = 0, double v3 = 0,
                             double v4 = 0)
    {
        CIRCUIT& c = *CircuitBlock;
        BranchRecord& r = c.Branch[++c.BranchCount];
        r = BranchRecord{};
        r.Kind = kind;
        r.Series = series;
        r.Value1 = v1;
        r.Value2 = v2;
        r.Value3 = v3;
        r.Value4 = v4;
        return r;
    }
    void Walk(double f, Cx zs = Z0, Cx zl = Z0)
    {
        PowerLadderWalk(*CircuitBlock, *page, zs, zl, f, PowerModeMaxima);
    }
    std::string Line(int i) const { return page->Line[i]; }

    std::unique_ptr<TextPage> page;
};

// Series R = 50 between 50-ohm ends at 10 W. Hand calculation: S21 = 2 Z0/(R + 2 Z0) =
// 2/3, S11 = 1/3, so 40/9 W reach the load and 10/9 W return. Load current
// sqrt((40/9)/50), load voltage 50 times that; the resistor drops R I and burns
// I^2 R = 40/9 W. Only rounding separates the engine from these numbers.
TEST_F(PowerEngine, SeriesResistorBetweenMatchedEnds)
{
    Add(BranchKind::R, 1, 50.0);
    Walk(1e9);
    const PWRDAT& p = *PowerBlock;
    const double current = std::sqrt(40.0 / 9.0 / 50.0);
    EXPECT_NEAR(p.LoadPower.real(), 40.0 / 9.0, 1e-12);
    EXPECT_NEAR(p.ReflectedPower.real(), 10.0 / 9.0, 1e-12);
    EXPECT_NEAR(p.DissipatedTotal.real(), 40.0 / 9.0, 1e-12);
    EXPECT_NEAR(std::abs(p.MaxVoltage), 50.0 * current, 1e-10);
    EXPECT_NEAR(std::abs(p.MaxCurrent), current, 1e-12);
    EXPECT_NEAR(p.MaxPower, 40.0 / 9.0, 1e-12);
    EXPECT_EQ(p.MaxPowerBranch, 1);
    EXPECT_EQ(p.MaxVoltageFreq, 1e9);

    EXPECT_EQ(Line(1), "RefFreq=1000.000 MHz  Power Analysis");
    EXPECT_EQ(Line(2), "Power In at   1000 MHz:  10.00 Watts");
    EXPECT_EQ(Line(5), "Power out to Load     :   4.44 Watts");
    EXPECT_EQ(Line(6), "Power Disipated       :   4.44 Watts");
    EXPECT_EQ(Line(7), "Power Reflected       :   1.11 Watts");
    EXPECT_EQ(Line(9), "    Port 1");
    EXPECT_EQ(Line(10), "0   /--- R --\\ Load=  50,   0i Ohm    14.9071      0.298142    4.44444  ");
    EXPECT_EQ(Line(12), "1   |        R               50 Ohm    14.9071      0.298142    4.44444  ");
    EXPECT_EQ(Line(13), "    |        |");
    // The source line's input power: what enters plus what returns is the 10 W offered.
    EXPECT_EQ(Line(14), "2   \\--- R --/ Source =   50,   0i Ohm  pwr=    10 pwracc=4.44444");
    EXPECT_EQ(Line(15), "     Port 2");
    EXPECT_EQ(page->LastLine, 16);
    EXPECT_EQ(page->NextLine, 9);
}

// Shunt capacitor of -50 ohm at fRef with Q = 100: loss resistance |X|/Q = 0.5 ohm.
// The load voltage is that of a 10 W, 50-ohm source into (Z || 50) (circuit theory,
// independent of the engine's S-parameters); the capacitor burns |V/Z|^2 R. At 2 fRef
// its loss resistance falls to fRef/(2 pi f^2 C Q).
TEST_F(PowerEngine, LossyShuntCapacitorDissipationFromQ)
{
    const double c = 1.0 / (TwoPi * 1e9 * 50.0);
    AnaBlock->CapQ = 100;
    Add(BranchKind::C, 0, c);
    for (double f : {1e9, 2e9}) {
        const double x = -1.0 / (TwoPi * f * c);
        const double r = std::fabs(x) / 100.0 * (1e9 / f);
        const Cx z(r, x);
        const Cx zp = z * Z0 / (z + Z0);
        const Cx source = 2.0 * std::sqrt(10.0 * Z0);
        const Cx v = source * zp / (Z0 + zp);
        const double expected = std::norm(v / z) * r;
        ClearPowerMaxima();
        Walk(f);
        SCOPED_TRACE(f);
        EXPECT_NEAR(PowerBlock->DissipatedTotal.real(), expected, 1e-9 * expected);
        EXPECT_NEAR(PowerBlock->MaxPower, expected, 1e-9 * expected);
        EXPECT_NEAR(std::abs(PowerBlock->MaxVoltage), std::abs(v), 1e-9 * std::abs(v));
    }
}

// Conservation: the offered power splits into load, reflected and dissipated power.
// The load and reflected parts come from the network solver, the dissipation from
// the walk, so agreement checks every handler's current and voltage bookkeeping.
// Losses of a few percent keep the terms of comparable size; 1e-9 W is rounding.
TEST_F(PowerEngine, ConservationOnLossyLadder)
{
    AnaBlock->CapQ = 80;
    AnaBlock->IndQ = 40;
    AnaBlock->TLineQ = 60;
    Add(BranchKind::C, 0, 3e-12);
    Add(BranchKind::L, 1, 8e-9);
    Add(BranchKind::PLC, 0, 5e-12, 5e-9);
    Add(BranchKind::SLC, 1, 6e-12, 4e-9);
    Add(BranchKind::TLine, 0, 60.0, 30.0);
    Add(BranchKind::ShortStub, 0, 70.0, 40.0);
    Add(BranchKind::OpenStub, 1, 40.0, 20.0);
    Add(BranchKind::SLC, 0, 2e-12, 12e-9);
    Add(BranchKind::PLC, 1, 1e-12, 10e-9);
    Add(BranchKind::R, 1, 3.0);
    Add(BranchKind::R, 0, 500.0);
    Add(BranchKind::Xformer, 0, 1.3);
    Add(BranchKind::CCL, 0, 2e-12, 3e-12, 6e-9);
    Add(BranchKind::LCL, 0, 3e-9, 2e-12, 7e-9);
    Add(BranchKind::CLC, 1, 4e-12, 1e-12, 20e-9);
    Add(BranchKind::CLL, 1, 9e-9, 1.5e-12, 15e-9);
    Add(BranchKind::InverterPi, 0, 6e-9);
    Add(BranchKind::InverterTee, 0, -4e-12);
    Add(BranchKind::NotchStub, 0, 1e-12, 2e-12, 60.0, 30.0);
    Add(BranchKind::TLineC, 0, 50.0, 1.5e-12, 60.0);
    Add(BranchKind::TLineC, 1, 45.0, 2e-12, 60.0);
    Add(BranchKind::C, 1, 4e-12);
    for (double f : {0.6e9, 1e9, 1.7e9}) {
        Walk(f);
        const PWRDAT& p = *PowerBlock;
        SCOPED_TRACE(f);
        EXPECT_GT(p.DissipatedTotal.real(), 0.01);
        EXPECT_NEAR(p.LoadPower.real() + p.ReflectedPower.real() + p.DissipatedTotal.real(), 10.0, 1e-9);
    }
}

// A 2:1 transformer (voltage ratio from the branch-1 end, where the source sits) ahead
// of a series 50 ohm and a 50-ohm load. Hand calculation: the source sees 4 (50 + 50) =
// 400 ohm, so a 400-ohm source delivers all 10 W; load and resistor take 5 W each at
// sqrt(5/50) A, and the source side of the transformer stands at sqrt(10 x 400) V.
TEST_F(PowerEngine, TransformerSteppedFromTheLoadTowardsTheSource)
{
    Add(BranchKind::Xformer, 0, 2.0);
    Add(BranchKind::R, 1, 50.0);
    Walk(1e9, 400.0, Z0);
    const PWRDAT& p = *PowerBlock;
    EXPECT_NEAR(p.LoadPower.real(), 5.0, 1e-9);
    EXPECT_NEAR(p.ReflectedPower.real(), 0.0, 1e-9);
    EXPECT_NEAR(p.DissipatedTotal.real(), 5.0, 1e-9);
    EXPECT_NEAR(std::abs(p.MaxVoltage), std::sqrt(4000.0), 1e-9);
    EXPECT_EQ(p.MaxVoltageBranch, 1);
    EXPECT_NEAR(std::abs(p.MaxCurrent), std::sqrt(0.1), 1e-12);
    EXPECT_EQ(p.MaxCurrentBranch, 2);
}

// Hand values of a VSWR 2 mismatch on 50 ohm (Rm = 100): 100 at 0 degrees, 25 at 90,
// 50 (100 + j50)/(50 + j100) = 40 - j30 at 45, all on the |Gamma| = 1/3 circle. The
// phase scales with f/fRef: 45 degrees at 2 fRef is the 90-degree value.
TEST_F(PowerEngine, MismatchImpedanceAgainstHandValues)
{
    const CIRCUIT& c = *CircuitBlock;
    const struct {
        double phase, f;
        Cx expected;
    } cases[] = {{0, 1e9, {100, 0}}, {90, 1e9, {25, 0}}, {45, 1e9, {40, -30}}, {45, 2e9, {25, 0}}};
    for (const auto& k : cases) {
        const Cx z = MismatchImpedance(c, 100.0, Cx(50, 0), k.phase, k.f);
        EXPECT_NEAR(z.real(), k.expected.real(), 1e-7) << k.phase;
        EXPECT_NEAR(z.imag(), k.expected.imag(), 1e-7) << k.phase;
        EXPECT_NEAR(std::abs((z - 50.0) / (z + 50.0)), 1.0 / 3.0, 1e-9);
    }
}

// An empty circuit: head, then the source line numbered 1 and port 2; maxima untouched.
TEST_F(PowerEngine, EmptyCircuitAndReportAtMaximum)
{
    Walk(1e9);
    EXPECT_EQ(Line(12), "1   \\--- R --/ Source =   50,   0i Ohm  pwr=    10 pwracc=     0");
    EXPECT_EQ(PowerBlock->MaxVoltageBranch, 0);

    Add(BranchKind::R, 1, 50.0);
    PWRDAT& p = *PowerBlock;
    p.SourceImpedance = p.LoadImpedance = Z0;
    p.SpinSide = 'N';
    Walk(1e9);
    const double vmax = std::abs(p.MaxVoltage);
    PowerReport(*CircuitBlock, *page, PowerReportVoltage);
    EXPECT_EQ(Line(2), "Power In at   1000 MHz:  10.00 Watts     Max Voltage of 14.91 ");
    EXPECT_EQ(Line(3), "Insertion Loss        :  -3.52 dB        located at Branch 1");
    EXPECT_EQ(Line(4), "Return Loss           :  -9.54 dB        with impedance at 0.00   degs");
    EXPECT_EQ(std::abs(p.MaxVoltage), vmax);

    std::strcpy(page->Line[2], "untouched");
    PowerReport(*CircuitBlock, *page, 20);
    EXPECT_EQ(Line(2), "untouched");
}

// 200 parallel LC pairs in the series path need over 1200 lines: the page keeps its
// 1024 and the walk still totals every branch.
TEST_F(PowerEngine, LongLadderStaysInsideThePage)
{
    AnaBlock->CapQ = AnaBlock->IndQ = 100;
    for (int b = 1; b <= MaxBranches; ++b)
        Add(BranchKind::PLC, 1, 1e-15, 1e-12);
    Walk(1e9);
    EXPECT_EQ(page->LastLine, TextPageLines - 1);
    EXPECT_NEAR(PowerBlock->LoadPower.real() + PowerBlock->ReflectedPower.real() +
                    PowerBlock->DissipatedTotal.real(),
                10.0, 1e-9);
}

// Spectra after a maxima pass on the same grid peak at the maximum (no spin).
TEST_F(PowerEngine, SpectraPeakAtRecordedMaximum)
{
    Add(BranchKind::C, 0, 3e-12);
    Add(BranchKind::L, 1, 10e-9);
    Add(BranchKind::C, 0, 3e-12);
    AnaBlock->CapQ = AnaBlock->IndQ = 50;
    PWRDAT& p = *PowerBlock;
    p.StartFreq = 0.5e9;
    p.StepFreq = 0.1e9;
    p.PointCount = 11;
    p.SpinSide = 'N';
    p.SourceImpedance = p.LoadImpedance = Z0;
    ClearPowerMaxima();
    for (int k = 1; k <= p.PointCount; ++k)
        Walk(p.StartFreq + (k - 1) * p.StepFreq);
    ComputePowerSpectra(*CircuitBlock, *page);
    const int kv = static_cast<int>(std::lround((p.MaxVoltageFreq - p.StartFreq) / p.StepFreq)) + 1;
    const int kp = static_cast<int>(std::lround((p.MaxPowerFreq - p.StartFreq) / p.StepFreq)) + 1;
    EXPECT_DOUBLE_EQ(p.VoltageSpectrum[kv], std::abs(p.MaxVoltage));
    EXPECT_DOUBLE_EQ(p.PowerSpectrum[kp], p.MaxPower);
    EXPECT_DOUBLE_EQ(p.FreqAxis[11], 1.5e9);
    for (int k = 1; k <= p.PointCount; ++k)
        EXPECT_LE(p.PowerSpectrum[k], p.MaxPower);
}

// Every number of a listing in fixed notation, and what the numbers add up to equal
// to what the walk keeps in PWRDAT: the dissipation column sums to the total, the
// load line shows the load power, the source line the total again. Losses from a few
// watts down to a tenth of a microwatt.
TEST_F(PowerEngine, EveryListedNumberFixedAndTheColumnsAddUp)
{
    AnaBlock->CapQ = 3e4;
    AnaBlock->IndQ = 400;
    AnaBlock->TLineQ = 2e4;
    Add(BranchKind::C, 0, 3.2e-12);
    Add(BranchKind::L, 1, 8.1e-9);
    Add(BranchKind::PLC, 0, 2.5e-12, 10.1e-9);
    Add(BranchKind::SLC, 1, 4e-12, 6.3e-9);
    Add(BranchKind::TLine, 1, 70.0, 30.0);
    Add(BranchKind::ShortStub, 0, 90.0, 20.0);
    Add(BranchKind::OpenStub, 0, 60.0, 15.0);
    Add(BranchKind::CLC, 0, 1e-12, 2e-12, 12e-9);
    Add(BranchKind::NotchStub, 0, 0.2e-12, 1e-12, 50.0, 40.0);
    Add(BranchKind::C, 0, 3.2e-12);
    const std::regex exponent("[0-9.][eE][-+]?[0-9]");
    for (double f : {0.6e9, 1e9, 1.7e9}) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(PowerLadderWalk(*CircuitBlock, *page, 50.0, 50.0, f, PowerModeMaxima));
        const PWRDAT& p = *PowerBlock;
        double dissipated = 0, smallest = 1e300;
        int rows = 0;
        for (int k = 0; k <= page->LastLine; ++k) {
            const std::string line = page->Line[k];
            EXPECT_FALSE(std::regex_search(line, exponent)) << line;
            const auto tokens = Tokens(line);
            if (line.rfind("0   /--- R", 0) == 0) {
                double load = 0;
                ASSERT_TRUE(IsNumber(tokens.back(), load)) << line;
                EXPECT_NEAR(load, p.LoadPower.real(), 5e-6 * p.LoadPower.real()) << line;
                continue;
            }
            if (line.find("pwracc=") != std::string::npos) {
                const double total = std::strtod(line.c_str() + line.find("pwracc=") + 7, nullptr);
                EXPECT_NEAR(total, std::abs(p.DissipatedTotal), 5e-6 * std::abs(p.DissipatedTotal)) << line;
                continue;
            }
            double v = 0, i = 0, d = 0;
            if (tokens.size() >= 3 && IsNumber(tokens[tokens.size() - 3], v) &&
                IsNumber(tokens[tokens.size() - 2], i) && IsNumber(tokens.back(), d)) {
                dissipated += d;
                smallest = std::min(smallest, std::fabs(d));
                ++rows;
            }
        }
        // Six digits a row; a line's loss, from a power difference, may come out below 0.
        EXPECT_GE(rows, 12);
        EXPECT_NEAR(dissipated, p.DissipatedTotal.real(), 1e-5 * std::fabs(p.DissipatedTotal.real()));
        EXPECT_LT(smallest, 1e-4) << "the sample reaches small dissipations";
    }
}

} // namespace
} // namespace corvane
