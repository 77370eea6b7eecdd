#include "synthesis/ElementFloor.h"

#include <cmath>

namespace corvane {

namespace {

bool LengthRealisable(double degrees) { return std::isfinite(degrees) && degrees > 0.0; }

} // namespace

bool ImpedanceAboveFloor(double ohms, double zsys)
{
    const double relative = ohms / zsys;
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
    default:
        return true;
    }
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
