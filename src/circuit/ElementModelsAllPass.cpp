// Equaliser sections: first- and second-order all-pass sections built from the lumped
// models, and the series, shunt and constant-resistance amplitude sections.
#include <cmath>

#include "design/Blocks.h"
#include "circuit/ElementModels.h"

namespace corvane {

namespace {

constexpr int32_t Series = 1;
constexpr int32_t Shunt = 0;

struct SeriesResonator {
    double xc;
    double xl;
};

// Reactances of the directly computed amplitude sections; zero values become a near
// open capacitor and a near short inductor.
SeriesResonator ResonatorReactances(double c, double l, double omega)
{
    return {c == 0.0 ? -1e9 : -1.0 / (omega * c), l == 0.0 ? 1e-9 : omega * l};
}

} // namespace

TwoPortMatrix& AllPass1Matrix(TwoPortMatrix& out, double c, double l, double f)
{
    // T equivalent of the constant-resistance lattice: series L/2 arms and a shunt
    // C with the negative inductance -L/4 of the coupled coil.
    TwoPortMatrix arm, shunt;
    LMatrix(arm, l / 2.0, f, f, Series);
    SLCMatrix(shunt, c, -l / 4.0, f, f, Shunt);
    CascadeThree(out, arm, shunt, arm);
    return out;
}

TwoPortMatrix& AllPass2LoMatrix(TwoPortMatrix& out, double c1, double l1, double c2, double l2, double f)
{
    TwoPortMatrix arm, shunt, tee, bridge;
    LMatrix(arm, l1 / 2.0, f, f, Series);
    SLCMatrix(shunt, c2, l2 - l1 / 4.0, f, f, Shunt);
    CascadeThree(tee, arm, shunt, arm);
    CMatrix(bridge, c1, f, f, Series);
    ConnectInParallel(out, tee, bridge);
    return out;
}

TwoPortMatrix& AllPass2HiMatrix(TwoPortMatrix& out, double c1, double l1, double c2, double l2, double f)
{
    TwoPortMatrix arm, shunt, tee, bridge;
    CMatrix(arm, c2, f, f, Series);
    LMatrix(shunt, l2, f, f, Shunt);
    CascadeThree(tee, arm, shunt, arm);
    PLCMatrix(bridge, c1, l1, f, f, Series);
    ConnectInParallel(out, tee, bridge);
    return out;
}

TwoPortMatrix& AmpSeriesMatrix(TwoPortMatrix& out, double c, double l, double r, double f)
{
    const double omega = ModelTwoPi * f;
    const SeriesResonator x = ResonatorReactances(c, l, omega);
    const double rr = r == 0.0 ? 1e-9 : r;
    const double rc = std::fabs(x.xc) / AnaBlock->CapQ;
    const double rl = std::fabs(x.xl) / AnaBlock->IndQ;
    const Complex zs(rl + rc, x.xl + x.xc);
    const Complex rp(rr, 0.0);
    SeriesArm(out, ComplexQuotient(ComplexProduct(zs, rp), zs + rp));
    return out;
}

TwoPortMatrix& AmpShuntMatrix(TwoPortMatrix& out, double c, double l, double r, double f)
{
    const double omega = ModelTwoPi * f;
    const SeriesResonator x = ResonatorReactances(c, l, omega);
    const Complex zc(std::fabs(x.xc) / AnaBlock->CapQ, x.xc);
    const Complex zl(std::fabs(x.xl) / AnaBlock->IndQ, x.xl);
    const Complex sum = zc + zl;
    ShuntArm(out, ComplexQuotient(sum, ComplexProduct(zc, zl) + ComplexProduct(Complex(r, 0.0), sum)));
    return out;
}

TwoPortMatrix& AmpComboMatrix(TwoPortMatrix& out, double c1, double l1, double r1, double c2, double l2,
                              double r2, double r3, double f)
{
    TwoPortMatrix bridge, arm, shunt, tee;
    AmpSeriesMatrix(bridge, c1, l1, r1, f);
    RMatrix(arm, r3, Series);
    AmpShuntMatrix(shunt, c2, l2, r2, f);
    tee = IdentityTwoPort();
    MultiplyTwoPort(tee, tee, arm);
    CascadeThree(tee, tee, shunt, arm);
    ConnectInParallel(out, bridge, tee);
    return out;
}

} // namespace corvane
