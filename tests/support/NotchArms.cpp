#include "support/NotchArms.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace corvane::testing {

namespace {

constexpr double Pi = 3.141592653589793;

double RefOf(const BranchRecord& r, double circuitRef) { return r.RefFrequency == 0.0 ? circuitRef : r.RefFrequency; }

// Electrical length (radians) at f of a line given in degrees at fRef.
double Theta(const BranchRecord& r, double lengthDeg, double f, double circuitRef)
{
    return lengthDeg * Pi / 180.0 * f / RefOf(r, circuitRef);
}

// Bisects a sign change of g between a and b (g(a) < 0 < g(b) or the reverse).
template <typename G>
double Root(G g, double a, double b)
{
    const bool risesThere = g(a) < 0.0;
    for (int k = 0; k < 200 && b - a > 1e-15 * b; ++k) {
        const double m = (a + b) / 2.0;
        ((g(m) < 0.0) == risesThere ? a : b) = m;
    }
    return (a + b) / 2.0;
}

// Where the loaded line blocks: Ca + Cb resonate the shorted stub, w (Ca + Cb) Zr tan(theta)
// = 1 (its reactance -1/(w Ca) - 1/(w Cb - 1/(Zr tan theta)) is 0 there). Searched in
// every quarter period of the stub within [fLo, fHi].
void LoadedLineRoots(const BranchRecord& r, double circuitRef, double fLo, double fHi, std::vector<double>& roots)
{
    const double cSum = r.Value1 + r.Value2, zr = r.Value3;
    const auto g = [&](double f) { return 2 * Pi * f * cSum * zr * std::tan(Theta(r, r.Value4, f, circuitRef)) - 1.0; };
    const double quarter = RefOf(r, circuitRef) * 90.0 / r.Value4; // Hz a quarter period
    if (!(quarter > 0.0) || !std::isfinite(quarter)) {
        return;
    }
    for (double m = std::floor(fLo / quarter); m * quarter < fHi && m < 1e5; m += 1.0) {
        const double a = std::max(fLo, m * quarter * (1 + 1e-12) + 1e-9), b = std::min(fHi, (m + 1) * quarter * (1 - 1e-12));
        if (b > a && (g(a) < 0.0) != (g(b) < 0.0) && std::isfinite(g(a)) && std::isfinite(g(b))) {
            roots.push_back(Root(g, a, b));
        }
    }
}

} // namespace

double ArmImmittance(const BranchRecord& r, double f, double circuitRef)
{
    const double w = 2 * Pi * f;
    switch (r.Kind) {
    case BranchKind::SLC: // C, L in series: X = wL - 1/(wC)
        return r.Series == 0 ? w * r.Value2 - 1.0 / (w * r.Value1) : NAN;
    case BranchKind::PLC: // C, L in parallel in the through path: B = wC - 1/(wL)
        return r.Series != 0 ? w * r.Value1 - 1.0 / (w * r.Value2) : NAN;
    case BranchKind::CCL: // Ca in series with Cb parallel L (always shunt)
        return -1.0 / (w * r.Value1) + w * r.Value3 / (1.0 - w * w * r.Value3 * r.Value2);
    case BranchKind::NotchStub: // Ca in series with Cb parallel a shorted stub Zr tan(theta)
        return -1.0 / (w * r.Value1) -
               1.0 / (w * r.Value2 - 1.0 / (r.Value3 * std::tan(Theta(r, r.Value4, f, circuitRef))));
    case BranchKind::ShortStub: // Z0 tan(theta)
        return r.Series == 0 ? r.Value1 * std::tan(Theta(r, r.Value2, f, circuitRef)) : NAN;
    case BranchKind::OpenStub: // -Z0 cot(theta)
        return r.Series == 0 ? -r.Value1 / std::tan(Theta(r, r.Value2, f, circuitRef)) : NAN;
    default:
        return NAN;
    }
}

std::vector<ArmResonance> ArmResonances(const CIRCUIT& c, double fLo, double fHi)
{
    std::vector<ArmResonance> found;
    const int count = std::min(c.BranchCount, 200);
    for (int k = 1; k <= count; ++k) {
        const BranchRecord& r = c.Branch[k];
        std::vector<double> roots;
        switch (r.Kind) {
        case BranchKind::SLC: // a shunt series LC, a series parallel LC: 1/(2 pi sqrt(LC))
        case BranchKind::PLC:
            if ((r.Kind == BranchKind::SLC) == (r.Series == 0)) {
                roots.push_back(1.0 / (2 * Pi * std::sqrt(r.Value1 * r.Value2)));
            }
            break;
        case BranchKind::CCL: // blocks where Ca + Cb resonate L
            roots.push_back(1.0 / (2 * Pi * std::sqrt(r.Value3 * (r.Value1 + r.Value2))));
            break;
        case BranchKind::NotchStub:
            LoadedLineRoots(r, c.RefFrequency, fLo, fHi, roots);
            break;
        case BranchKind::ShortStub:
        case BranchKind::OpenStub:
            if (r.Series == 0 && r.Value2 > 0.0) {
                const double half = RefOf(r, c.RefFrequency) * 180.0 / r.Value2; // Hz per half period
                for (double m = r.Kind == BranchKind::ShortStub ? 1.0 : 0.5; m * half <= fHi && m < 1e5; m += 1.0) {
                    roots.push_back(m * half);
                }
            }
            break;
        default:
            break;
        }
        for (const double f : roots) {
            if (!(f >= fLo && f <= fHi)) {
                continue;
            }
            constexpr double H = 1e-6;
            const double slope = (ArmImmittance(r, f * (1 + H), c.RefFrequency) - ArmImmittance(r, f * (1 - H), c.RefFrequency)) / (4 * H);
            found.push_back({k, f, slope, r.Kind == BranchKind::PLC});
        }
    }
    return found;
}

std::string ImpossibleValues(const CIRCUIT& c)
{
    std::ostringstream out;
    const int count = std::min(c.BranchCount, 200);
    for (int k = 1; k <= count; ++k) {
        const BranchRecord& r = c.Branch[k];
        int values = 0;
        switch (r.Kind) {
        case BranchKind::C:
        case BranchKind::L: values = 1; break;
        case BranchKind::SLC:
        case BranchKind::PLC:
        case BranchKind::TLine:
        case BranchKind::ShortStub:
        case BranchKind::OpenStub: values = 2; break;
        case BranchKind::CCL: values = 3; break;
        case BranchKind::NotchStub: values = 4; break;
        default: break;
        }
        const double v[] = {r.Value1, r.Value2, r.Value3, r.Value4};
        for (int i = 0; i < values; ++i) {
            if (!(v[i] > 0.0) || !std::isfinite(v[i])) {
                out << "branch " << k << " kind " << r.Kind << " value " << i + 1 << " = " << v[i] << "; ";
            }
        }
    }
    return out.str();
}

} // namespace corvane::testing
