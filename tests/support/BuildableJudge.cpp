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

class Walk {
public:
    Walk(double f0, double zSystem) : f0_(f0), zSystem_(zSystem) {}

    void Capacitor(int k, double farads)
    {
        if (farads != 0.0 && std::abs(farads) < SmallestCapacitance)
            parts_.push_back({k, "capacitor", SignificantText(farads * 1e15, 4) + " fF"});
    }
    void Inductor(int k, double henries)
    {
        const double x = 2.0 * std::numbers::pi * f0_ * std::abs(henries);
        if (x > LargestReactanceRatio * zSystem_)
            parts_.push_back({k, "inductor", SignificantText(henries * 1e9, 6) + " nH (" + SignificantText(x, 6) + " ohm)"});
    }
    void Impedance(int k, double ohms)
    {
        if (ohms != 0.0 && (std::abs(ohms) < LowestLineOhms || std::abs(ohms) > HighestLineOhms))
            parts_.push_back({k, "line", SignificantText(ohms, 6) + " ohm"});
    }
    // Degrees at the branch's own reference frequency, judged at the centre.
    void Length(int k, double degrees, double fRef)
    {
        const double atCentre = fRef > 0.0 ? std::abs(degrees) * f0_ / fRef : std::abs(degrees);
        if (atCentre > LongestLineDegrees)
            parts_.push_back({k, "line", SignificantText(atCentre, 6) + " degrees"});
    }
    std::vector<UnbuildablePart> Parts() && { return std::move(parts_); }

private:
    double f0_;
    double zSystem_;
    std::vector<UnbuildablePart> parts_;
};

} // namespace

std::vector<UnbuildablePart> UnbuildableParts(const CIRCUIT& c, double f0, double zSystem)
{
    Walk walk(f0, zSystem > 0.0 ? zSystem : 50.0);
    for (int k = 1; k <= std::min(c.BranchCount, MaxBranches); ++k) {
        const BranchRecord& b = c.Branch[k];
        const double fRef = b.RefFrequency > 0.0 ? b.RefFrequency : c.RefFrequency;
        switch (b.Kind) {
        case BranchKind::C: walk.Capacitor(k, b.Value1); break;
        case BranchKind::L: walk.Inductor(k, b.Value1); break;
        case BranchKind::PLC:
        case BranchKind::SLC:
            walk.Capacitor(k, b.Value1);
            walk.Inductor(k, b.Value2);
            break;
        case BranchKind::TLine:
        case BranchKind::ShortStub:
        case BranchKind::OpenStub:
            walk.Impedance(k, b.Value1);
            walk.Length(k, b.Value2, fRef);
            break;
        case BranchKind::TLineC:
            walk.Impedance(k, b.Value1);
            walk.Capacitor(k, b.Value2);
            walk.Length(k, b.Value3, fRef);
            break;
        case BranchKind::CLC:
            walk.Capacitor(k, b.Value1);
            walk.Capacitor(k, b.Value2);
            walk.Inductor(k, b.Value3);
            break;
        case BranchKind::LCL:
            walk.Inductor(k, b.Value1);
            walk.Capacitor(k, b.Value2);
            walk.Inductor(k, b.Value3);
            break;
        case BranchKind::NotchStub:
            walk.Capacitor(k, b.Value1);
            walk.Capacitor(k, b.Value2);
            walk.Impedance(k, b.Value3);
            walk.Length(k, b.Value4, fRef);
            break;
        case BranchKind::CoupledLines:
            walk.Impedance(k, b.Value1);
            walk.Impedance(k, b.Value2);
            walk.Length(k, b.Value4, fRef);
            break;
        case BranchKind::StubLineStub:
            walk.Impedance(k, b.Value1);
            walk.Impedance(k, b.Value2);
            walk.Impedance(k, b.Value3);
            walk.Length(k, b.Value4, fRef);
            break;
        default: break;
        }
    }
    return std::move(walk).Parts();
}

} // namespace corvane::testing
