// What the power listing says a coupled-line filter's lines carry. Judged by a chain
// analysis written here: loss-free, from the load to the source, each coupled pair cut
// into many thin slices of its two modal lines (even and odd for a symmetric pair, the
// eigenvectors of its impedance matrix otherwise), the open ends' condition solved for,
// and the voltage and current of both lines read at every slice; the whole then scaled
// so that the source offers the input power. Every listed voltage and current of a
// coupled section (and of a rod, a stub across the rails) is the largest along its
// lines within 1 %: the slices are 0.4 degrees apart, which misses a crest by 1e-5.

#include <QDialog>
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "power/PowerEngine.h"
#include "prototype/ProtoChoice.h"
#include "prototype/Prototype.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SeededDraw.h"
#include "synthesis/CombInterdigital.h"
#include "synthesis/EdgeCoupledNetwork.h"
#include "PowerTestUnits.h"

namespace corvane {
namespace {

using Cx = std::complex<double>;
constexpr double Pi = 3.14159265358979323846;
constexpr double InputPower = 10.0;
constexpr double OpenLoad = 1e9;
constexpr int SlicesPerRadian = 128;
const Cx J(0.0, 1.0);

// Rail voltage and the current flowing towards the load.
struct State {
    Cx v, i;
};

struct Largest {
    double voltage = 0, current = 0;
};

double Degrees(const BranchRecord& r, double f, double fRef) { return r.Value2 * f / fRef; }

double QFrequencyOf(const BranchRecord& r, const CIRCUIT& c)
{
    return r.RefFrequency != 0 ? r.RefFrequency : c.RefFrequency;
}

// A loss-free line stepped from x to x - dx (towards the source), theta = beta dx.
State StepBack(State s, double z, double theta)
{
    return {std::cos(theta) * s.v + J * z * std::sin(theta) * s.i,
            J * std::sin(theta) / z * s.v + std::cos(theta) * s.i};
}

// A pair of lines: impedance matrix [[z1, zm], [zm, z2]], modal lines from its
// eigenvectors (columns of the rotation), stepped slice by slice.
class SlicedPair {
public:
    SlicedPair(double z1, double zm, double z2, double theta) : theta_(theta)
    {
        const double angle = 0.5 * std::atan2(2 * zm, z1 - z2);
        c_ = std::cos(angle);
        s_ = std::sin(angle);
        modal_[0] = c_ * c_ * z1 + 2 * c_ * s_ * zm + s_ * s_ * z2;
        modal_[1] = s_ * s_ * z1 - 2 * c_ * s_ * zm + c_ * c_ * z2;
        slices_ = std::max(16, static_cast<int>(std::ceil(theta * SlicesPerRadian)));
    }

    // Line voltages and currents (in +x) at x = l, stepped back to x = 0; `seen` takes
    // the largest of every slice's.
    std::array<Cx, 4> Back(std::array<Cx, 4> at, Largest* seen) const
    {
        // Into modal form: m = R^T (line quantities).
        std::array<State, 2> m = {State{c_ * at[0] + s_ * at[1], c_ * at[2] + s_ * at[3]},
                                  State{-s_ * at[0] + c_ * at[1], -s_ * at[2] + c_ * at[3]}};
        const double dtheta = theta_ / slices_;
        for (int k = 0; k <= slices_; ++k) {
            if (k > 0)
                for (int q = 0; q < 2; ++q)
                    m[q] = StepBack(m[q], modal_[q], dtheta);
            const std::array<Cx, 4> line = FromModal(m);
            if (seen != nullptr) {
                seen->voltage = std::max({seen->voltage, std::abs(line[0]), std::abs(line[1])});
                seen->current = std::max({seen->current, std::abs(line[2]), std::abs(line[3])});
            }
        }
        return FromModal(m);
    }

private:
    std::array<Cx, 4> FromModal(const std::array<State, 2>& m) const
    {
        return {c_ * m[0].v - s_ * m[1].v, s_ * m[0].v + c_ * m[1].v, c_ * m[0].i - s_ * m[1].i,
                s_ * m[0].i + c_ * m[1].i};
    }

    double theta_, c_, s_;
    std::array<double, 2> modal_{};
    int slices_;
};

// Line 1 from the source-side port at x = 0 to its open end; line 2 from its open
// start to the load-side port at x = l. The open end's voltage u of line 1 makes the
// open start of line 2 carry no current.
State PairBack(const SlicedPair& pair, State load, Largest* seen)
{
    const auto from = [&](Cx u, Largest* s) { return pair.Back({u, load.v, 0.0, load.i}, s); };
    const std::array<Cx, 4> a = from(0.0, nullptr), b = from(1.0, nullptr);
    const Cx u = -a[3] / (b[3] - a[3]);
    const std::array<Cx, 4> start = from(u, seen);
    EXPECT_LT(std::abs(start[3]), 1e-6 * (std::abs(start[2]) + std::abs(start[0]) / 1e3 + 1e-30));
    return {start[0], start[2]};
}

// A stub across the rails, stepped from the rails to its far end.
Largest AlongStub(double z, double theta, State at, bool shorted)
{
    Largest seen;
    const int slices = std::max(16, static_cast<int>(std::ceil(theta * SlicesPerRadian)));
    State s = at;
    for (int k = 0; k <= slices; ++k) {
        if (k > 0)
            s = StepBack(s, z, -theta / slices); // forwards, away from the rails
        seen.voltage = std::max(seen.voltage, std::abs(s.v));
        seen.current = std::max(seen.current, std::abs(s.i));
    }
    EXPECT_LT(std::abs(shorted ? s.v : s.i), 1e-6 * (shorted ? std::abs(at.v) : std::abs(at.i)) + 1e-12);
    return seen;
}

struct Judged {
    std::map<int, Largest> rows; // by the branch the listing names
    double scale = 1;            // to the input power
};

bool IsHairpinTriple(const CIRCUIT& c, int b)
{
    return SpecBlock->DesignType == 10 && b >= 3 && c.Branch[b].Kind == BranchKind::OpenStub &&
           c.Branch[b - 1].Kind == BranchKind::TLine && c.Branch[b - 2].Kind == BranchKind::OpenStub;
}

// The whole filter from the load (branch N end) to the source (branch 1 end).
Judged ChainFromTheLoad(const CIRCUIT& c, Cx zs, Cx zl, double f)
{
    Judged out;
    State s = zl == 0.0 ? State{0.0, 1.0} : State{1.0, 1.0 / zl};
    for (int b = c.BranchCount; b >= 1; --b) {
        const BranchRecord& r = c.Branch[b];
        const double fq = QFrequencyOf(r, c);
        const double w = 2 * Pi * f;
        if (IsHairpinTriple(c, b)) {
            const BranchRecord& line = c.Branch[b - 1];
            const SlicedPair pair(c.Branch[b - 2].Value1 + line.Value1, line.Value1, r.Value1 + line.Value1,
                                  Degrees(line, f, fq) * Pi / 180);
            s = PairBack(pair, s, &out.rows[b]);
            b -= 2;
            continue;
        }
        switch (r.Kind) {
        case BranchKind::CoupledLines:
        case BranchKind::StubLineStub: {
            const bool even = r.Kind == BranchKind::CoupledLines;
            const double z1 = even ? (r.Value1 + r.Value2) / 2 : r.Value1;
            const double zm = even ? (r.Value1 - r.Value2) / 2 : r.Value2;
            const double z2 = even ? z1 : r.Value3;
            s = PairBack(SlicedPair(z1, zm, z2, r.Value4 * f / fq * Pi / 180), s, &out.rows[b]);
            break;
        }
        case BranchKind::TLine: s = StepBack(s, r.Value1, Degrees(r, f, fq) * Pi / 180); break;
        case BranchKind::StubTriple: s.v += -J * r.Value3 / std::tan(r.Value4 * f / r.Value5 * Pi / 180) * s.i; break;
        case BranchKind::OpenStub:
        case BranchKind::ShortStub: {
            const double theta = Degrees(r, f, fq) * Pi / 180;
            const bool shorted = r.Kind == BranchKind::ShortStub;
            const Cx z = shorted ? J * r.Value1 * std::tan(theta) : -J * r.Value1 / std::tan(theta);
            if (r.Series != 0) {
                s.v += z * s.i;
            } else {
                out.rows[b] = AlongStub(r.Value1, theta, {s.v, s.v / z}, shorted);
                s.i += s.v / z;
            }
            break;
        }
        case BranchKind::C:
            if (r.Value1 != 0) {
                const Cx z = 1.0 / (J * w * r.Value1);
                if (r.Series != 0)
                    s.v += z * s.i;
                else
                    s.i += s.v / z;
            }
            break;
        default: ADD_FAILURE() << "branch kind " << r.Kind << " not in the judge"; break;
        }
    }
    const Cx emf = s.v + zs * s.i;
    out.scale = std::sqrt(4 * zs.real() * InputPower) / std::abs(emf);
    return out;
}

// Branch, voltage and current of every listed coupled section, rod and stub across
// the rails: the three numbers after "Degs".
struct ListedRow {
    int branch;
    double voltage, current;
    std::string text;
};

std::vector<ListedRow> ListedRows(const TextPage& page)
{
    std::vector<ListedRow> rows;
    for (int k = 0; k <= page.LastLine; ++k) {
        const std::string line = page.Line[k];
        const bool section = line.find("|       CL") != std::string::npos ||
                             line.find("|      SLS") != std::string::npos ||
                             line.find("|      CPL") != std::string::npos ||
                             line.find("|-- TS --|") != std::string::npos ||
                             line.find("|-- TO --|") != std::string::npos;
        const size_t degs = line.find("Degs");
        if (!section || degs == std::string::npos)
            continue;
        char* end = nullptr;
        const double v = std::strtod(line.c_str() + degs + 4, &end);
        const double i = std::strtod(end, nullptr);
        rows.push_back({std::atoi(line.c_str()), v, i, line});
    }
    return rows;
}

enum class LoadKind { Short, Open, Complex, Mismatched };

class PowerCoupledVoltage : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::UsePowerTestUnits();
        testing::SetTwoPort(*CircuitBlock);
        testing::SetLosslessElements();
        PowerBlock->InputPower = InputPower;
        TemBlock->dielectricConstant = 1.0;
        // Fold flags are drawn into SPECDAT; the dialog that asks for them keeps them.
        ui.OnDialog("ProtoInput", [](QDialog&) { return IdOk; });
    }

    // One walk against the judge: every listed section within 1 % of the largest
    // voltage and current along its lines.
    void Judge(Cx zs, Cx zl, double f, const std::string& what)
    {
        const CIRCUIT& c = *CircuitBlock;
        const auto page = NewTextPage();
        ASSERT_TRUE(PowerLadderWalk(c, *page, zs, zl, f, PowerModeMaxima)) << what;
        const Judged judged = ChainFromTheLoad(c, zs, zl, f);
        const auto rows = ListedRows(*page);
        ASSERT_FALSE(rows.empty()) << what;
        for (const ListedRow& row : rows) {
            ++rowsJudged;
            const auto found = judged.rows.find(row.branch);
            ASSERT_NE(found, judged.rows.end()) << what << "\n" << row.text;
            const double v = found->second.voltage * judged.scale, i = found->second.current * judged.scale;
            const double floor = 1e-9; // volts and amperes too small to tell
            EXPECT_NEAR(row.voltage, v, 0.01 * v + floor) << what << "\n" << row.text;
            EXPECT_NEAR(row.current, i, 0.01 * i + floor) << what << "\n" << row.text;
            largestRatio = std::max(largestRatio, v / std::max(row.voltage, 1e-300));
        }
    }

    static Cx DrawLoad(testing::SeededDraw& draw, LoadKind kind, double z0)
    {
        switch (kind) {
        case LoadKind::Short: return 0.0;
        case LoadKind::Open: return OpenLoad;
        case LoadKind::Complex: return Cx(draw.LogUniform(0.1, 10) * z0, draw.Uniform(-3, 3) * z0);
        case LoadKind::Mismatched: {
            const double vswr = draw.Uniform(1.2, 5.0);
            const Cx gamma = std::polar((vswr - 1) / (vswr + 1), draw.Uniform(0, 2 * Pi));
            return z0 * (1.0 + gamma) / (1.0 - gamma);
        }
        }
        return z0;
    }

    // The band's fields drawn; false when the builder refuses the draw.
    bool DrawAndBuild(testing::SeededDraw& draw, int family, std::string& what)
    {
        SPECDAT& s = *SpecBlock;
        testing::SetCoupledLineBandpass(family == 2 ? 8 : 9 + family);
        s.CenterFrequency = draw.LogUniform(100e6, 10e9);
        s.Order = draw.Whole(2, 8);
        s.RippleDb = s.BandwidthLevelDb = draw.LogUniform(0.01, 1.0);
        s.Bandwidth = draw.LogUniform(0.005, family == 2 ? 0.15 : 0.4) * s.CenterFrequency;
        s.SystemImpedance = draw.Uniform(20, 100);
        s.InternalImpedance = family == 2 ? draw.Uniform(50, 90) : s.SystemImpedance;
        s.HairpinCouplingDb = draw.Uniform(12, 30);
        for (int k = 0; k <= s.Order + 1; ++k)
            s.FoldFlags[k] = draw.Chance(0.5) ? 'Y' : 'N';
        s.ResonatorLengthDeg = 90;
        s.LoadingType = draw.Chance(0.5) ? LoadingTapped : LoadingTransformer;
        what = "family " + std::to_string(family) + ", f0 " + std::to_string(s.CenterFrequency) + ", N " +
               std::to_string(s.Order) + ", ripple " + std::to_string(s.RippleDb) + ", band " +
               std::to_string(s.Bandwidth) + ", Z " + std::to_string(s.SystemImpedance);
        if (MakeLowpassPrototype() != 0)
            return false;
        switch (family) {
        case 0: return BuildEdgeCoupledNetwork() == 0;
        case 1: return BuildHairpinNetwork() == 0;
        default: return BuildInterdigitalLines(RodFinish::FormulasOnly) == 0;
        }
    }

    int rowsJudged = 0;
    double largestRatio = 0;
};

// Edge-coupled, hair-pin and interdigital filters drawn over their fields, each walked
// at frequencies in and around its band into a short, an open, a complex and a
// mismatched load. CORVANE_COUPLED_SAMPLE=n draws n designs of each family instead.
TEST_F(PowerCoupledVoltage, ListedVoltagesAreTheLargestAlongTheLines)
{
    const char* asked = std::getenv("CORVANE_COUPLED_SAMPLE");
    const int perFamily = asked != nullptr ? std::max(1, std::atoi(asked)) : 100;
    testing::SeededDraw draw(72101);
    int built = 0, refused = 0;
    for (int family = 0; family < 3; ++family) {
        for (int n = 0, attempts = 0; n < perFamily && attempts < 2 * perFamily; ++attempts) {
            std::string what;
            if (!DrawAndBuild(draw, family, what)) {
                ++refused;
                ui.ClearMessages();
                continue;
            }
            ++built;
            ++n;
            const SPECDAT& s = *SpecBlock;
            const double z0 = CircuitBlock->Termination[1].real();
            const Cx zs = CircuitBlock->Termination[2];
            for (const LoadKind kind : {LoadKind::Short, LoadKind::Open, LoadKind::Complex, LoadKind::Mismatched}) {
                const double offset = draw.Uniform(-1.5, 1.5) * s.Bandwidth;
                const double f =
                    std::clamp(s.CenterFrequency + offset, 0.6 * s.CenterFrequency, 1.4 * s.CenterFrequency);
                const Cx zl = DrawLoad(draw, kind, z0);
                Judge(zs, zl, f, what + ", f " + std::to_string(f) + ", load " + std::to_string(zl.real()) + "," +
                                     std::to_string(zl.imag()));
                if (HasFailure())
                    return;
            }
        }
    }
    std::printf("coupled sample: %d designs built, %d refused, %d rows judged, judge/listed at most %.6f\n", built,
                refused, rowsJudged, largestRatio);
    EXPECT_EQ(built, 3 * perFamily);
}

// The reported case: at 2.4 GHz, 48 MHz wide, the resonators' open ends carry about
// 175 V at 10 W into the load, where the ends of the ports show 23 V.
TEST_F(PowerCoupledVoltage, EdgeCoupledOpenEndsCarryTheirVoltage)
{
    testing::SetCoupledLineBandpass(9);
    SpecBlock->Bandwidth = 48e6;
    ASSERT_EQ(MakeLowpassPrototype(), 0);
    ASSERT_EQ(BuildEdgeCoupledNetwork(), 0);
    double largest = 0;
    for (double f = 2.37e9; f <= 2.43e9; f += 1e6) {
        const auto page = NewTextPage();
        ASSERT_TRUE(PowerLadderWalk(*CircuitBlock, *page, 50.0, 50.0, f, PowerModeMaxima));
        const Judged judged = ChainFromTheLoad(*CircuitBlock, 50.0, 50.0, f);
        for (const auto& [branch, seen] : judged.rows)
            largest = std::max(largest, seen.voltage * judged.scale);
        Judge(50.0, 50.0, f, "f " + std::to_string(f));
    }
    EXPECT_GT(largest, 150.0);
    EXPECT_NEAR(std::abs(PowerBlock->MaxVoltage), largest, 0.01 * largest);
}

} // namespace
} // namespace corvane
