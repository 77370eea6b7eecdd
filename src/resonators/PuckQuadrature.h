#pragma once
// Quadrature of the puck solver's fields: the axial shapes of every region on one grid
// for the matching's overlaps, and the solved field's energies and wall loss.

#include <array>
#include <vector>

#include "resonators/PuckModes.h"

namespace corvane::puck {

// Shapes of every used mode of each region sampled on one quadrature grid that breaks
// at every layer boundary of either stack.
struct SampledModes {
    std::vector<double> weight;
    std::array<std::vector<std::vector<double>>, 4> value;  // [region][mode][node]
    std::array<std::vector<double>, 4> inverseEr;            // [region][node]
};

SampledModes SampleModes(const PuckSolverState& s, const std::vector<int>& used, bool hole);
// Twice the integral of the product of two sampled shapes, weighted by 1/er of
// `weightRegion` (0: no weight).
double Overlap(const SampledModes& sm, int ra, int a, int rb, int b, int weightRegion);

// Q times the skin depth (mm) from the wall loss of the solved field; 0 when the field
// has no wall loss or no finite energy.
double WallLossQTimesSkinDepth(const PuckSolverState& s, const PuckField& f);
// Share of the azimuthal field's energy (TE electric, TM magnetic) inside the puck.
double EnergyShareInPuck(const PuckSolverState& s, const PuckField& f);

} // namespace corvane::puck
