/*
 * Judges whether circuit elements have usable sizes by turning each lumped value into its
 * reactance at a reference frequency and taking line impedances as they are. CircuitAboveFloor
 * gives a yes or no against the system impedance and stops at the first failure, while
 * ElementSpanOf walks the whole list and gathers the extremes.
 */
#include "synthesis/ElementFloor.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

bool LengthRealisable(double degrees) { return std::isfinite(degrees) && degrees > 0.0; }

} // namespace

bool ImpedanceAboveFloor(double ohms, double zsys)
{
    const double relative = ohms / zsys;
    // The window is closed at both ends, so too large an impedance fails as well. A zero capacitor
    // gives an infinite reactance and is rejected by isfinite.
    return std::isfinite(relative) && relative >= ElementFloorFraction && relative <= 1.0 / ElementFloorFraction;
}

bool BranchAboveFloor(const BranchRecord& b, double zsys, double w)
{
    switch (b.Kind) {
    case BranchKind::C:
        return ImpedanceAboveFloor(1.0 / (w * b.Value1), zsys);
    case BranchKind::L:
        return ImpedanceAboveFloor(w * b.Value1, zsys);
    case BranchKind::PLC:
    case BranchKind::SLC:
        return ImpedanceAboveFloor(1.0 / (w * b.Value1), zsys) && ImpedanceAboveFloor(w * b.Value2, zsys);
    case BranchKind::TLine:
    case BranchKind::ShortStub:
    case BranchKind::OpenStub:
        return ImpedanceAboveFloor(b.Value1, zsys) && LengthRealisable(b.Value2);
    // Other kinds pass unchecked, and ElementSpanOf likewise skips them.
    default:
        return true;
    }
}

ElementSpan ElementSpanOf(const CIRCUIT& c)
{
    // A circuit with no measured element returns these start values: largest 0, smallest infinite,
    // realisable true.
    ElementSpan span{0.0, HUGE_VAL, true};
    const auto take = [&span](double ohms) {
        // Once false, the flag stays false. A NaN clears it but leaves both extremes alone, since
        // its comparisons in max and min fail.
        span.realisable = span.realisable && std::isfinite(ohms) && ohms > 0.0;
        span.largest = std::max(span.largest, ohms);
        span.smallest = std::min(span.smallest, ohms);
    };
    for (int i = 1; i <= c.BranchCount; ++i) {
        const BranchRecord& b = c.Branch[i];
        // A branch's own frequency wins when positive; 1 pF at 1 GHz then counts as 159 ohms.
        const double w = 2.0 * M_PI * (b.RefFrequency > 0.0 ? b.RefFrequency : c.RefFrequency);
        switch (b.Kind) {
        case BranchKind::C:
            take(1.0 / (w * b.Value1));
            break;
        case BranchKind::L:
            take(w * b.Value1);
            break;
        case BranchKind::PLC:
        case BranchKind::SLC:
            take(1.0 / (w * b.Value1));
            take(w * b.Value2);
            break;
        case BranchKind::TLine:
        case BranchKind::ShortStub:
        case BranchKind::OpenStub:
            take(b.Value1);
            span.realisable = span.realisable && LengthRealisable(b.Value2);
            break;
        default:
            break;
        }
    }
    return span;
}

bool CircuitAboveFloor(const CIRCUIT& c, double zsys)
{
    const double w = 2.0 * M_PI * c.RefFrequency;
    for (int i = 1; i <= c.BranchCount; ++i) {
        const BranchRecord& b = c.Branch[i];
        if (!BranchAboveFloor(b, zsys, b.RefFrequency > 0.0 ? 2.0 * M_PI * b.RefFrequency : w)) {
            return false;
        }
    }
    return true;
}

} // namespace corvane
