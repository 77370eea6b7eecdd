#include "support/BuildableJudge.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "design/TextFormat.h"

namespace corvane::testing {
namespace {

constexpr double SmallestCapacitance = 0.5e-15; // F
constexpr double LargestReactanceRatio = 1e6;
constexpr double LowestLineOhms = 1.0;
constexpr double HighestLineOhms = 1000.0;
constexpr double LongestLineDegrees = 360.0;
constexpr double QuarterWaveDegrees = 90.0;
constexpr int MostRods = 30;

class Walk {
public:
    Walk(double f0, double zSystem) : f0_(f0), zSystem_(zSystem) {}

    void Capacitor(int k, double farads)
    {
        if (farads != 0.0 && std::abs(farads) < SmallestCapacitance)
            Add(k, "capacitor", SignificantText(farads * 1e15, 4) + " fF");
    }
    void Inductor(int k, double henries)
    {
        const double x = 2.0 * std::numbers::pi * f0_ * std::abs(henries);
        if (x > LargestReactanceRatio * zSystem_)
            Add(k, "inductor", SignificantText(henries * 1e9, 6) + " nH (" + SignificantText(x, 6) + " ohm)");
    }
    void Impedance(int k, double ohms, const char* kind = "line")
    {
        if (ohms != 0.0 && (std::abs(ohms) < LowestLineOhms || std::abs(ohms) > HighestLineOhms))
            Add(k, kind, SignificantText(ohms, 6) + " ohm");
    }
    // Degrees at the branch's own reference frequency, judged at the centre.
    void Length(int k, double degrees, double fRef)
    {
        const double atCentre = fRef > 0.0 ? std::abs(degrees) * f0_ / fRef : std::abs(degrees);
        if (atCentre > LongestLineDegrees)
            Add(k, "line", SignificantText(atCentre, 6) + " degrees");
    }
    void Wall(int k, double inches) { Add(k, "sleeve", SignificantText(inches * 1000.0, 4) + " mil wall"); }
    void Rod(int rod, double ohms)
    {
        rod_ = rod;
        Impedance(0, ohms, "rod");
        rod_ = 0;
    }
    std::vector<UnbuildablePart> Parts() && { return std::move(parts_); }

private:
    void Add(int k, const char* kind, std::string what) { parts_.push_back({k, rod_, kind, std::move(what)}); }

    double f0_;
    double zSystem_;
    int rod_ = 0;
    std::vector<UnbuildablePart> parts_;
};

} // namespace

std::vector<UnbuildablePart> UnbuildableParts(const CIRCUIT& c, double f0, double zSystem, const TEMDAT* rods,
                                              const TubeFrame* tube)
{
    Walk walk(f0, zSystem > 0.0 ? zSystem : 50.0);
    constexpr double ThinnestWallInches = 0.25 / 25.4; // a quarter millimetre, as a shop holds it
    // A line of a coupled-rod network stands for the gap between two rods; a slug is
    // built where its sleeve is.
    const auto lineImpedance = [&walk, rods, tube](int k, double ohms) {
        if (tube != nullptr && std::abs(ohms - tube->slugOhms) <= 1e-9 * tube->slugOhms) {
            if (tube->wallInches < ThinnestWallInches * (1.0 - 1e-6))
                walk.Wall(k, tube->wallInches);
        } else if (rods == nullptr) {
            walk.Impedance(k, ohms);
        }
    };
    for (int k = 1; k <= std::min(c.BranchCount, MaxBranches); ++k) {
        const BranchRecord& b = c.Branch[k];
        const double fRef = b.RefFrequency > 0.0 ? b.RefFrequency : c.RefFrequency;
        switch (b.Kind) {
        case BranchKind::C: walk.Capacitor(k, b.Value1); break;
        case BranchKind::L: walk.Inductor(k, b.Value1); break;
        // An equaliser's all-pass coil of L is built whole (its halves' coupling gives the
        // arm's -L/4, which nothing builds); an amplitude section is a resonator beside a
        // resistor, a zero C or L being no part.
        case BranchKind::PLC:
        case BranchKind::SLC:
        case BranchKind::AllPass1:
        case BranchKind::AmpSeries:
        case BranchKind::AmpShunt:
            walk.Capacitor(k, b.Value1);
            walk.Inductor(k, b.Value2);
            break;
        case BranchKind::CLC:
        case BranchKind::CCL:
            walk.Capacitor(k, b.Value1);
            walk.Capacitor(k, b.Value2);
            walk.Inductor(k, b.Value3);
            break;
        case BranchKind::LCL:
        case BranchKind::CLL:
            walk.Inductor(k, b.Value1);
            walk.Capacitor(k, b.Value2);
            walk.Inductor(k, b.Value3);
            break;
        case BranchKind::TLine:
        case BranchKind::ShortStub:
        case BranchKind::OpenStub:
            lineImpedance(k, b.Value1);
            walk.Length(k, b.Value2, fRef);
            break;
        case BranchKind::TLineC: // a quarter wave at its reference, loaded by Value2
            lineImpedance(k, b.Value1);
            walk.Capacitor(k, b.Value2);
            walk.Length(k, QuarterWaveDegrees, fRef);
            break;
        case BranchKind::NotchStub:
            walk.Capacitor(k, b.Value1);
            walk.Capacitor(k, b.Value2);
            walk.Impedance(k, b.Value3);
            walk.Length(k, b.Value4, fRef);
            break;
        case BranchKind::CoupledLines: // the pair's even and odd modes
            walk.Impedance(k, b.Value1);
            walk.Impedance(k, b.Value2);
            walk.Length(k, b.Value4, fRef);
            break;
        case BranchKind::StubLineStub: // two coupled conductors; the mutual impedance is their gap
            walk.Impedance(k, b.Value1);
            walk.Impedance(k, b.Value3);
            walk.Length(k, b.Value4, fRef);
            break;
        case BranchKind::StubTriple: // a hair-pin's fold: its length, at the frequency it holds at
            walk.Length(k, b.Value4, b.Value5 > 0.0 ? b.Value5 : fRef);
            break;
        // A second-order section holds two capacitors and two inductors, its shunt
        // inductor being L2 whatever the coil takes from it.
        case BranchKind::AllPass2Lo:
        case BranchKind::AllPass2Hi:
            walk.Capacitor(k, b.Value1);
            walk.Inductor(k, b.Value2);
            walk.Capacitor(k, b.Value3);
            walk.Inductor(k, b.Value4);
            break;
        case BranchKind::AmpCombo:
            walk.Capacitor(k, b.Value1);
            walk.Inductor(k, b.Value2);
            walk.Capacitor(k, b.Value4);
            walk.Inductor(k, b.Value5);
            break;
        // An impedance inverter is the equivalent of a coupling (an iris, a loop), three
        // reactances of which two are negative: no part of it is built as it stands.
        default: break;
        }
    }
    if (rods != nullptr) {
        for (int r = 1; r <= std::min(rods->rodCount, MostRods); ++r) {
            walk.Rod(r, rods->rodSelfZ[r]);
        }
    }
    return std::move(walk).Parts();
}

} // namespace corvane::testing
