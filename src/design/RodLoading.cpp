#include "design/RodLoading.h"

namespace corvane {

namespace {

// A coupling of 0 ohm in the tables stands for none.
double CouplingAdmittance(double z) { return z > 0.0 ? 1.0 / z : 0.0; }

// Rod `inner` behind the end transformer of end rod `end` (coupling `gap` between them,
// `wall` the end rod's wall coupling, `far` the inner rod's coupling on its other side).
// In the coupled-line network the inner rod's stub carries 1/Zs(inner) + n/Zs(end), with
// n = Zs(end) / (Zs(end) + Zm(gap)) the transformer's ratio, and the coupling line beside
// it adds 1/Zm(far); at f0 the end line is a series short, so the wall stub at the port,
// when the spacings put one there, reaches the rod through the transformer as n^2/Zm(wall).
double BehindTransformer(const TEMDAT& t, int inner, int end, int gap, int wall, int far)
{
    const double zEnd = t.rodSelfZ[end];
    const double n = zEnd / (zEnd + t.rodMutualZ[gap]);
    const double walls = t.spacingsApplied == 1 ? n * n * CouplingAdmittance(t.rodMutualZ[wall]) : 0.0;
    return 1.0 / t.rodSelfZ[inner] + n / zEnd + CouplingAdmittance(t.rodMutualZ[far]) + walls;
}

} // namespace

void OpenStubLoadingAdmittances(const TEMDAT& t, double* y)
{
    const int n = t.rodCount;
    if (n < 4) {
        return;
    }
    const double* zs = t.rodSelfZ;
    const double* zm = t.rodMutualZ;
    y[1] = 1.0 / zs[1] + 1.0 / zm[1];
    y[n] = 1.0 / zs[n] + 1.0 / zm[n - 1];
    for (int k = 3; k <= n - 2; ++k) {
        y[k] = 1.0 / zs[k] + CouplingAdmittance(zm[k - 1]) + CouplingAdmittance(zm[k]);
    }
    y[2] = BehindTransformer(t, 2, 1, 1, 0, 2);
    y[n - 1] = BehindTransformer(t, n - 1, n, n - 1, n, n - 2);
}

} // namespace corvane
