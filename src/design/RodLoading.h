#pragma once
// What the loading capacitor of each rod of the open-stub interdigital array must
// resonate: the synthesis and the TEM dimensions step load the rods from this one rule.

#include "design/TemBlock.h"

namespace corvane {

// y[1..n] (siemens) for the rod tables of t: a rod shorter than a quarter wave resonates
// at f0 with the capacitance y / (omega0 tan(theta)). Rods 1 and n are the series end
// lines (self plus coupling); rods 2 and n-1 stand behind the end transformers; every
// other rod is its self admittance plus both couplings.
void OpenStubLoadingAdmittances(const TEMDAT& t, double* y);

} // namespace corvane
