// The power walk against a nodal analysis of the same lossy ladder, written here: node
// voltages from the admittance matrix with the source as a Norton current, element
// currents and dissipations from the node voltages. Nothing of it comes from the
// program's chain matrices or its walk, so orientation, seeding and the reflected
// power are each checked from outside.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "power/PowerEngine.h"
#include "support/DesignState.h"
#include "PowerTestUnits.h"

namespace corvane {
namespace {

using Cx = std::complex<double>;
constexpr double TwoPi = 2.0 * 3.14159265358979323846;
constexpr double RefFrequency = 1e9;
constexpr double CapQ = 90.0;
constexpr double IndQ = 45.0;
constexpr double LineQ = 120.0;
constexpr double InputPower = 10.0;

// A capacitor or inductor with loss |X| / Q at the reference frequency, the loss
// resistance falling as fRef / f above it (the program's element loss law).
Cx Capacitor(double c, double f)
{
    const double x = -1.0 / (TwoPi * f * c);
    return {std::fabs(x) / CapQ * RefFrequency / f, x};
}

Cx Inductor(double l, double f)
{
    const double x = TwoPi * f * l;
    return {std::fabs(x) / IndQ * RefFrequency / f, x};
}

// Propagation of a line `degrees` long at the reference frequency with loss from its Q:
// beta l shortened by 1 - 1/(8 Q^2), attenuation beta l / (2 Q) (the low-loss line of
// a resonator of unloaded Q).
Cx Propagation(double degrees, double f)
{
    const double b = (1.0 - 1.0 / (8.0 * LineQ * LineQ)) * degrees * 3.14159265358979323846 / 180.0 * f / RefFrequency;
    return {b / (2.0 * LineQ), b};
}

Cx ShortedStub(double z0, double degrees, double f) { return z0 * std::tanh(Propagation(degrees, f)); }
Cx OpenStub(double z0, double degrees, double f) { return z0 / std::tanh(Propagation(degrees, f)); }

// A stub across the rails lists the largest voltage and current along it: from the
// rails (x = 0) to its far end, V(x) = V cosh(g(l - x)) / cosh(gl) open or
// V sinh(g(l - x)) / sinh(gl) shorted, I(x) = V sinh / (z0 cosh) or V cosh / (z0 sinh),
// sampled at 4000 points (a crest missed by 1e-7 at most).
std::pair<double, double> LargestAlongStub(double z0, double degrees, double f, Cx v, bool shorted)
{
    const Cx gl = Propagation(degrees, f);
    const Cx end = shorted ? std::sinh(gl) : std::cosh(gl);
    double voltage = 0, current = 0;
    for (int k = 0; k <= 4000; ++k) {
        const Cx rest = gl * (1.0 - k / 4000.0);
        const Cx vx = v * (shorted ? std::sinh(rest) : std::cosh(rest)) / end;
        const Cx ix = v * (shorted ? std::cosh(rest) : std::sinh(rest)) / (z0 * end);
        voltage = std::max(voltage, std::abs(vx));
        current = std::max(current, std::abs(ix));
    }
    return {voltage, current};
}

// One branch of a test ladder and its lossy parts. A line with capacitor (v1 its
// impedance, v2 the capacitance) is an open stub of a quarter wave at the reference
// frequency, in parallel with the capacitor across the rails and alone in series.
struct Part {
    int32_t kind;
    bool series;
    double v1, v2;
};

// The impedances of a branch's parts: one for R, C, L, the stubs and the series line
// with capacitor; (C, L) for the LC pairs; (stub, C) for the shunt line with capacitor.
std::vector<Cx> PartImpedances(const Part& b, double f)
{
    switch (b.kind) {
    case BranchKind::R: return {Cx(b.v1, 0.0)};
    case BranchKind::C: return {Capacitor(b.v1, f)};
    case BranchKind::L: return {Inductor(b.v1, f)};
    case BranchKind::ShortStub: return {ShortedStub(b.v1, b.v2, f)};
    case BranchKind::OpenStub: return {OpenStub(b.v1, b.v2, f)};
    case BranchKind::TLineC:
        if (b.series)
            return {OpenStub(b.v1, 90.0, f)};
        return {OpenStub(b.v1, 90.0, f), Capacitor(b.v2, f)};
    default: return {Capacitor(b.v1, f), Inductor(b.v2, f)};
    }
}

// Whether the two parts of a branch share the voltage across it (else the current).
bool PartsInParallel(const Part& b) { return b.kind == BranchKind::PLC || b.kind == BranchKind::TLineC; }

Cx BranchImpedance(const Part& b, double f)
{
    const auto z = PartImpedances(b, f);
    if (z.size() == 1)
        return z[0];
    return PartsInParallel(b) ? z[0] * z[1] / (z[0] + z[1]) : z[0] + z[1];
}

// What the walk reports for a branch: voltage across and current through it (for a
// pair the larger part's, as the walk lists them; for a stub across the rails the
// largest along it) and its largest part dissipation.
struct BranchStress {
    double voltage = 0, current = 0, power = 0, dissipated = 0;
};

struct NodalSolution {
    std::vector<BranchStress> branch; // from 1
    double loadPower = 0, reflectedPower = 0;
};

// Complex Gauss elimination with partial pivoting.
std::vector<Cx> Solve(std::vector<std::vector<Cx>> a, std::vector<Cx> b)
{
    const size_t n = b.size();
    for (size_t c = 0; c < n; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < n; ++r)
            if (std::abs(a[r][c]) > std::abs(a[pivot][c]))
                pivot = r;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (size_t r = c + 1; r < n; ++r) {
            const Cx m = a[r][c] / a[c][c];
            for (size_t k = c; k < n; ++k)
                a[r][k] -= m * a[c][k];
            b[r] -= m * b[c];
        }
    }
    std::vector<Cx> x(n);
    for (size_t r = n; r-- > 0;) {
        Cx sum = b[r];
        for (size_t k = r + 1; k < n; ++k)
            sum -= a[r][k] * x[k];
        x[r] = sum / a[r][r];
    }
    return x;
}

// An open load: no admittance at the far end.
const Cx OpenLoad(INFINITY, 0.0);

// The source (zs, offering InputPower) at the branch-1 end, the load zl at the far end:
// 0 a short, which holds the far node at 0 V; OpenLoad an open end.
NodalSolution SolveNodal(const std::vector<Part>& ladder, Cx zs, Cx zl, double f)
{
    // Node of each branch's source side and load side; series branches open a new node.
    std::vector<int> from(ladder.size()), to(ladder.size());
    int node = 0;
    for (size_t k = 0; k < ladder.size(); ++k) {
        from[k] = node;
        if (ladder[k].series)
            ++node;
        to[k] = node;
    }
    const size_t nodes = static_cast<size_t>(node) + 1;
    std::vector<std::vector<Cx>> y(nodes, std::vector<Cx>(nodes));
    std::vector<Cx> injected(nodes);
    const Cx vs = std::sqrt(4.0 * zs.real() * InputPower);
    y[0][0] += 1.0 / zs;
    injected[0] = vs / zs;
    if (std::isfinite(zl.real()) && zl != 0.0)
        y[nodes - 1][nodes - 1] += 1.0 / zl;
    for (size_t k = 0; k < ladder.size(); ++k) {
        const Cx g = 1.0 / BranchImpedance(ladder[k], f);
        const size_t a = static_cast<size_t>(from[k]), b = static_cast<size_t>(to[k]);
        y[a][a] += g;
        if (ladder[k].series) {
            y[b][b] += g;
            y[a][b] -= g;
            y[b][a] -= g;
        }
    }
    if (zl == 0.0) {
        std::fill(y[nodes - 1].begin(), y[nodes - 1].end(), Cx());
        y[nodes - 1][nodes - 1] = 1.0;
        injected[nodes - 1] = 0.0;
    }
    const std::vector<Cx> v = Solve(y, injected);

    NodalSolution out;
    out.branch.resize(ladder.size() + 1);
    for (size_t k = 0; k < ladder.size(); ++k) {
        const Part& part = ladder[k];
        const Cx across = part.series ? v[static_cast<size_t>(from[k])] - v[static_cast<size_t>(to[k])]
                                      : v[static_cast<size_t>(from[k])];
        const Cx z = BranchImpedance(part, f);
        const Cx through = across / z;
        BranchStress& s = out.branch[k + 1];
        const auto parts = PartImpedances(part, f);
        const bool stub = part.kind == BranchKind::ShortStub || part.kind == BranchKind::OpenStub;
        if (stub && !part.series) {
            const auto [voltage, current] =
                LargestAlongStub(part.v1, part.v2, f, across, part.kind == BranchKind::ShortStub);
            s = {voltage, current, std::norm(through) * z.real(), 0};
        } else if (parts.size() == 1) {
            s = {std::abs(across), std::abs(through), std::norm(through) * z.real(), 0};
        } else if (PartsInParallel(part)) { // both parts see the voltage across
            const Cx i0 = across / parts[0], i1 = across / parts[1];
            const double p0 = std::norm(i0) * parts[0].real(), p1 = std::norm(i1) * parts[1].real();
            s = {std::abs(across), std::max(std::abs(i0), std::abs(i1)), std::max(p0, p1), 0};
        } else { // both parts carry the current through
            const double pc = std::norm(through) * parts[0].real(), pl = std::norm(through) * parts[1].real();
            s = {std::max(std::abs(through * parts[0]), std::abs(through * parts[1])), std::abs(through),
                 std::max(pc, pl), 0};
        }
        s.dissipated = std::norm(through) * z.real();
    }
    const Cx vl = v[nodes - 1];
    out.loadPower = std::isfinite(zl.real()) && zl != 0.0 ? std::norm(vl / zl) * zl.real() : 0.0;
    const Cx inputCurrent = (vs - v[0]) / zs;
    out.reflectedPower = InputPower - (v[0] * std::conj(inputCurrent)).real();
    return out;
}

// Symmetric: a five-pole low-pass. Asymmetric: every part differs from its mirror,
// with resistors and LC pairs in both positions.
const std::vector<Part> Symmetric = {{BranchKind::C, false, 5.1e-12, 0},
                                     {BranchKind::L, true, 11.5e-9, 0},
                                     {BranchKind::C, false, 7.0e-12, 0},
                                     {BranchKind::L, true, 11.5e-9, 0},
                                     {BranchKind::C, false, 5.1e-12, 0}};
const std::vector<Part> Asymmetric = {{BranchKind::C, false, 2e-12, 0},    {BranchKind::L, true, 15e-9, 0},
                                      {BranchKind::PLC, false, 3e-12, 8e-9}, {BranchKind::SLC, true, 6e-12, 4e-9},
                                      {BranchKind::R, true, 5.0, 0},         {BranchKind::R, false, 300.0, 0},
                                      {BranchKind::SLC, false, 1e-12, 30e-9}, {BranchKind::PLC, true, 2e-12, 9e-9},
                                      {BranchKind::C, true, 4e-12, 0}};
// Stubs of 60 degrees around lines with capacitor in both connections (the lines with
// capacitor of comb-line ends are a quarter wave whatever length they show).
const std::vector<Part> Lines = {{BranchKind::OpenStub, false, 40.0, 60.0},  {BranchKind::TLineC, true, 50.0, 1.5e-12},
                                 {BranchKind::ShortStub, false, 60.0, 60.0}, {BranchKind::TLineC, false, 70.0, 2e-12},
                                 {BranchKind::L, true, 6e-9, 0},             {BranchKind::ShortStub, true, 30.0, 20.0},
                                 {BranchKind::OpenStub, false, 45.0, 60.0}};

class PowerBalance : public testing::DesignStateTest {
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
        c.Termination[1] = c.Termination[2] = 50.0;
        c.RefFrequency = RefFrequency;
        AnaBlock->CapQ = CapQ;
        AnaBlock->IndQ = IndQ;
        AnaBlock->TLineQ = LineQ;
        PowerBlock->InputPower = InputPower;
        page = NewTextPage();
    }
    static void Build(const std::vector<Part>& ladder)
    {
        CIRCUIT& c = *CircuitBlock;
        c.BranchCount = 0;
        for (const Part& part : ladder) {
            BranchRecord& r = c.Branch[++c.BranchCount];
            r = BranchRecord{};
            r.Kind = part.kind;
            r.Series = part.series ? 1 : 0;
            r.Value1 = part.v1;
            r.Value2 = part.v2;
            // The length the schematic shows; the analysis takes a quarter wave.
            if (part.kind == BranchKind::TLineC)
                r.Value3 = 60.0;
        }
    }
    // The walk's voltage, current and power of branch b, filed as spectrum point 1.
    BranchStress Walked(int b, Cx zs, Cx zl, double f)
    {
        PWRDAT& p = *PowerBlock;
        p.MaxCurrentBranch = p.MaxVoltageBranch = p.MaxPowerBranch = b;
        BranchStress s;
        EXPECT_TRUE(PowerLadderWalk(*CircuitBlock, *page, zs, zl, f, PowerModeCurrent, 1));
        s.current = p.CurrentSpectrum[1];
        EXPECT_TRUE(PowerLadderWalk(*CircuitBlock, *page, zs, zl, f, PowerModeVoltage, 1));
        s.voltage = p.VoltageSpectrum[1];
        EXPECT_TRUE(PowerLadderWalk(*CircuitBlock, *page, zs, zl, f, PowerModePower, 1));
        s.power = p.PowerSpectrum[1];
        return s;
    }

    std::unique_ptr<TextPage> page;
};

struct Terminations {
    const char* name;
    Cx zs, zl;
};

// Matched and mismatched, real and complex, on both sides.
const Terminations Cases[] = {{"matched", 50.0, 50.0},
                              {"real mismatch", 50.0, 120.0},
                              {"complex load", 50.0, Cx(30.0, 40.0)},
                              {"complex both", Cx(40.0, -15.0), Cx(25.0, -10.0)}};

// Both methods are exact up to rounding on a well-conditioned ladder: 1e-7 relative is
// far above rounding and far below any modelling difference (a mirrored ladder, a
// seed from |ZL| or the reflection taken at the load all miss by percents). The
// balance itself holds to rounding: 1e-9 of the power offered.
TEST_F(PowerBalance, WalkAgreesWithNodalAnalysisAndBalances)
{
    const std::pair<const char*, const std::vector<Part>*> ladders[] = {
        {"symmetric", &Symmetric}, {"asymmetric", &Asymmetric}, {"lines", &Lines}};
    for (const auto& [name, ladder] : ladders) {
        Build(*ladder);
        for (const Terminations& t : Cases) {
            for (double f : {0.7e9, 1.0e9, 1.4e9}) {
                SCOPED_TRACE(std::string(name) + ", " + t.name + ", " + std::to_string(f));
                const NodalSolution nodal = SolveNodal(*ladder, t.zs, t.zl, f);
                ASSERT_TRUE(PowerLadderWalk(*CircuitBlock, *page, t.zs, t.zl, f, PowerModeMaxima));
                const PWRDAT& p = *PowerBlock;
                const double dissipated = p.DissipatedTotal.real();
                const double load = p.LoadPower.real(), reflected = p.ReflectedPower.real();
                EXPECT_NEAR(dissipated + load + reflected, InputPower, 1e-9 * InputPower);
                double nodalDissipated = 0;
                for (const BranchStress& s : nodal.branch)
                    nodalDissipated += s.dissipated;
                EXPECT_GT(nodalDissipated, 0.01) << "the ladder must be lossy enough to test";
                EXPECT_NEAR(dissipated, nodalDissipated, 1e-7 * InputPower);
                EXPECT_NEAR(load, nodal.loadPower, 1e-7 * InputPower);
                EXPECT_NEAR(reflected, nodal.reflectedPower, 1e-7 * InputPower);
                for (size_t b = 1; b <= ladder->size(); ++b) {
                    const BranchStress walked = Walked(static_cast<int>(b), t.zs, t.zl, f);
                    const BranchStress& want = nodal.branch[b];
                    EXPECT_NEAR(walked.voltage, want.voltage, 1e-7 * want.voltage) << "branch " << b;
                    EXPECT_NEAR(walked.current, want.current, 1e-7 * want.current) << "branch " << b;
                    EXPECT_NEAR(walked.power, want.power, 1e-7 * want.power + 1e-15) << "branch " << b;
                }
            }
        }
    }
}

// A short-circuit load ("0, 0") and an open one (the dialog's largest load, 1e6 ohm,
// against a truly open end): the walk agrees with the nodal analysis branch by branch,
// the load takes nothing, and reflected plus dissipated power is what went in. Against
// the open end the 1e6-ohm load differs by the ladder's output impedance over 1e6,
// below 1e-3 here; the short is exact to rounding.
TEST_F(PowerBalance, ShortAndOpenLoadsAccountForTheInputPower)
{
    struct Case {
        const char* name;
        Cx zs, zl, nodalLoad;
        double tolerance;
    };
    const Case cases[] = {{"short", 50.0, 0.0, 0.0, 1e-7},
                          {"short, complex source", Cx(40.0, -15.0), 0.0, 0.0, 1e-7},
                          {"open", 50.0, 1e6, OpenLoad, 1e-3}};
    const std::pair<const char*, const std::vector<Part>*> ladders[] = {
        {"symmetric", &Symmetric}, {"asymmetric", &Asymmetric}, {"lines", &Lines}};
    for (const auto& [name, ladder] : ladders) {
        Build(*ladder);
        for (const Case& c : cases) {
            for (double f : {0.7e9, 1.0e9, 1.4e9}) {
                SCOPED_TRACE(std::string(name) + ", " + c.name + ", " + std::to_string(f));
                const NodalSolution nodal = SolveNodal(*ladder, c.zs, c.nodalLoad, f);
                ASSERT_TRUE(PowerLadderWalk(*CircuitBlock, *page, c.zs, c.zl, f, PowerModeMaxima));
                const PWRDAT& p = *PowerBlock;
                const double dissipated = p.DissipatedTotal.real();
                const double load = p.LoadPower.real(), reflected = p.ReflectedPower.real();
                EXPECT_NEAR(dissipated + load + reflected, InputPower, 1e-9 * InputPower);
                EXPECT_NEAR(load, 0.0, c.tolerance * InputPower);
                EXPECT_NEAR(reflected, nodal.reflectedPower, c.tolerance * InputPower);
                EXPECT_GT(std::abs(p.MaxCurrent), 0.0);
                // Against the largest of each quantity on the ladder: near the open
                // end the 1e6-ohm load's own current stands where the open has none.
                BranchStress scale;
                for (const BranchStress& s : nodal.branch) {
                    scale.voltage = std::max(scale.voltage, s.voltage);
                    scale.current = std::max(scale.current, s.current);
                    scale.power = std::max(scale.power, s.power);
                }
                for (size_t b = 1; b <= ladder->size(); ++b) {
                    const BranchStress walked = Walked(static_cast<int>(b), c.zs, c.zl, f);
                    const BranchStress& want = nodal.branch[b];
                    EXPECT_NEAR(walked.voltage, want.voltage, c.tolerance * scale.voltage) << "branch " << b;
                    EXPECT_NEAR(walked.current, want.current, c.tolerance * scale.current) << "branch " << b;
                    EXPECT_NEAR(walked.power, want.power, c.tolerance * scale.power + 1e-15) << "branch " << b;
                }
            }
        }
    }
}

// A bare connection into a short: everything returns, the report says so, and the
// short's current is what the source drives through its own resistance: 10 W offered
// by 50 ohm is a 44.7 V source, 0.894 A into the short.
TEST_F(PowerBalance, ShortBehindABareConnectionReturnsEverything)
{
    Build({{BranchKind::R, true, 1e-12, 0}});
    ASSERT_TRUE(PowerLadderWalk(*CircuitBlock, *page, 50.0, 0.0, 1e9, PowerModeMaxima));
    const PWRDAT& p = *PowerBlock;
    EXPECT_NEAR(p.ReflectedPower.real(), InputPower, 1e-9);
    EXPECT_NEAR(p.LoadPower.real(), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(p.MaxCurrent), std::sqrt(4 * 50 * InputPower) / 50, 1e-9);
    EXPECT_EQ(std::string(page->Line[3]).find("inf"), std::string::npos) << page->Line[3];
    EXPECT_EQ(std::string(page->Line[4]).find("inf"), std::string::npos) << page->Line[4];
}

// The load of the fault report: 30 + j40 ohm behind a 50-ohm source through a bare
// connection. Hand calculation: Gamma = (Z - 50)/(Z + 50), |Gamma|^2 = 2000/8000 =
// 1/4, so 7.5 W reach the load and 2.5 W return; the load current is sqrt(7.5/30) =
// 0.5 A and the load voltage 0.5 |30 + j40| = 25 V.
TEST_F(PowerBalance, ComplexLoadTakesWhatAMatchingCalculationGives)
{
    Build({{BranchKind::R, true, 1e-12, 0}});
    ASSERT_TRUE(PowerLadderWalk(*CircuitBlock, *page, 50.0, Cx(30.0, 40.0), 1e9, PowerModeMaxima));
    const PWRDAT& p = *PowerBlock;
    EXPECT_NEAR(p.LoadPower.real(), 7.5, 1e-9);
    EXPECT_NEAR(p.ReflectedPower.real(), 2.5, 1e-9);
    EXPECT_NEAR(std::abs(p.MaxCurrent), 0.5, 1e-9);
    EXPECT_NEAR(std::abs(p.MaxVoltage), 1e-12 * 0.5, 1e-15);
    EXPECT_EQ(std::string(page->Line[10]), "0   /--- R --\\ Load=  30,  40i Ohm         25           0.5    7.5      ");
}

} // namespace
} // namespace corvane
