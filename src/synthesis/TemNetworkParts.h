#pragma once
// Pieces shared by the cavity and coupled-rod network builders: the constants they
// work with, appending a branch, the 3-dB fractional bandwidth and the series-capacitor
// match of both ends.

#include <cstdint>

#include "design/Blocks.h"

namespace corvane {

inline constexpr double TwoPi = 6.283185308;
inline constexpr double DegToRad = 0.017453292522222223;
inline constexpr double RadToDeg = 57.29577950560105;
// Normalised capacitance (units of 376.65 per ohm) to admittance and back.
inline constexpr double NormCapToAdmittance = 0.002655;
inline constexpr double FreeSpaceEta = 376.7;
inline constexpr int MaxCouplingSlots = 27;

BranchRecord MakeBranch(int32_t kind, int32_t series, double v1, double v2, double v3, double qFrequency);
// Appends after the last branch (InsertBranch renumbers the nodes).
void AppendBranch(CIRCUIT* c, int32_t kind, int32_t series, double v1, double v2, double v3, double qFrequency);

// Fractional bandwidth f0 (f2 - f1) / (f1 f2) of the band given at the cut-off level:
// the prototype's edge 1 lies at that level, so its g-values scale with this band (not
// with the wider 3-dB band, which would widen the filter by the ratio of the edges).
double BandFraction(const SPECDAT& s);

// Output load (ohms) of the open-stub interdigital array. Its end transformers have one
// ratio, so rod N-1 sees the load as rod 2 sees the source only when the load is
// Zs g0 g(N-1) / (g2 g(N+1)): Zs for an equal-ripple prototype of either parity, where an
// even order's g(N+1) != 1 is the ripple at f0, not a second port impedance. Unequal
// asked ends keep the load Zs g(N+1) the user asked for.
double OpenStubLoadImpedance(const SPECDAT& s);

// The series-capacitor match of the shunt-first ends, first one end then the other.
void MatchBothEnds(CIRCUIT* c, SPECDAT* s);

} // namespace corvane
