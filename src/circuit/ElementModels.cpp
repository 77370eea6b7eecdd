// Lumped element models, impedance inverters and the per-branch dispatch of the
// network walk.
#include "circuit/ElementModels.h"

#include <cmath>

#include "design/Blocks.h"

namespace corvane {

namespace {

const Complex One(1.0, 0.0);

inline Complex Reciprocal(Complex z) { return ComplexQuotient(One, z); }

// z1 z2 / (z1 + z2): two impedances in parallel.
inline Complex Parallel(Complex z1, Complex z2)
{
    // With finite positive Q's both impedances have a positive resistance, so the sum does not
    // vanish at resonance.
    return ComplexQuotient(ComplexProduct(z1, z2), z1 + z2);
}

constexpr int32_t Series = 1;
constexpr int32_t Shunt = 0;

inline Complex CapacitorZ(double c, double f, double fRef, double capQ)
{
    // A zero capacitance is an open circuit for practical purposes.
    const double x = c == 0.0 ? -1e9 : -1.0 / (ModelTwoPi * f * c);
    // The effective Q grows in proportion to frequency: x = -50 with capQ 500 at twice fRef gives
    // 0.1 * 0.5 = 0.05. The absolute value keeps the loss positive for the negative capacitances
    // that the inverters use.
    const double r = (std::fabs(x) / capQ) * (fRef / f);
    return {r, x};
}

inline Complex InductorZ(double l, double f, double fRef, double indQ)
{
    // A zero inductance is a short for practical purposes.
    const double x = l == 0.0 ? 1e-9 : f * ModelTwoPi * l;
    // Since x rises with f, the factor fRef / f makes this resistance the same at all frequencies.
    // Negative inductances get a positive loss too.
    const double r = (std::fabs(x) / indQ) * (fRef / f);
    return {r, x};
}

// These overloads take the Q's from AnaBlock, which must therefore be set before the
// single-element models are called.
inline Complex CapacitorZ(double c, double f, double fRef) { return CapacitorZ(c, f, fRef, AnaBlock->CapQ); }
inline Complex InductorZ(double l, double f, double fRef) { return InductorZ(l, f, fRef, AnaBlock->IndQ); }

// sum + a b, the product left out when a factor is zero (as MultiplyTwoPort does).
inline Complex PlusProduct(Complex sum, Complex a, Complex b)
{
    // Leaving the product out also avoids the NaN that zero times an infinite factor would give.
    return IsZero(a) || IsZero(b) ? sum : sum + ComplexProduct(a, b);
}

// chain x [1 z; 0 1]: the two entries a series arm changes.
inline void CascadeSeriesArm(TwoPortMatrix& chain, Complex z)
{
    // M11 and M21 do not change, and the new entries are built from them, so the update can be
    // done in place.
    chain.M12 = PlusProduct(chain.M12, chain.M11, z);
    chain.M22 = PlusProduct(chain.M22, chain.M21, z);
}

// chain x [1 0; y 1]: the two entries a shunt arm changes.
inline void CascadeShuntArm(TwoPortMatrix& chain, Complex y)
{
    // Here M12 and M22 stay, and M11 gains M12 * y and M21 gains M22 * y.
    chain.M11 = PlusProduct(chain.M11, chain.M12, y);
    chain.M21 = PlusProduct(chain.M21, chain.M22, y);
}

inline void CascadeImpedanceArm(TwoPortMatrix& chain, Complex z, int32_t series)
{
    // Any nonzero flag means series. The shunt case divides by z, which must not be zero.
    if (series != 0)
        CascadeSeriesArm(chain, z);
    else
        CascadeShuntArm(chain, Reciprocal(z));
}

} // namespace

Complex LossyCapacitorImpedance(double c, double f, double fRef)
{
    return CapacitorZ(c, f, fRef);
}

Complex LossyInductorImpedance(double l, double f, double fRef)
{
    return InductorZ(l, f, fRef);
}

void RMatrix(TwoPortMatrix& out, double r, int32_t series)
{
    // A shunt resistance of 0 would need an infinite admittance, so r must be nonzero there.
    if (series != 0)
        SeriesArm(out, Complex(r, 0.0));
    else
        ShuntArm(out, Complex(1.0 / r, 0.0));
}

void CMatrix(TwoPortMatrix& out, double c, double f, double fRef, int32_t series)
{
    ImpedanceArm(out, CapacitorZ(c, f, fRef), series);
}

void LMatrix(TwoPortMatrix& out, double l, double f, double fRef, int32_t series)
{
    ImpedanceArm(out, InductorZ(l, f, fRef), series);
}

void PLCMatrix(TwoPortMatrix& out, double c, double l, double f, double fRef, int32_t series)
{
    // The two elements are in parallel, so their admittances add; only the series form has to turn
    // the sum back into an impedance.
    const Complex y = Reciprocal(InductorZ(l, f, fRef)) + Reciprocal(CapacitorZ(c, f, fRef));
    // The shunt form's 1/Z is Y itself, to rounding.
    if (series != 0)
        SeriesArm(out, Reciprocal(y));
    else
        ShuntArm(out, y);
}

void SLCMatrix(TwoPortMatrix& out, double c, double l, double f, double fRef, int32_t series)
{
    ImpedanceArm(out, CapacitorZ(c, f, fRef) + InductorZ(l, f, fRef), series);
}

void CLCMatrix(TwoPortMatrix& out, double c1, double c2, double l, double f, double fRef)
{
    // c2 and l form a series path that lies across c1, and the whole stands in the line.
    const Complex zp = CapacitorZ(c2, f, fRef) + InductorZ(l, f, fRef);
    SeriesArm(out, Parallel(CapacitorZ(c1, f, fRef), zp));
}

void CLLMatrix(TwoPortMatrix& out, double l1, double c, double l2, double f, double fRef)
{
    // The same arrangement with an inductor l1 across the series path of c and l2.
    const Complex zp = CapacitorZ(c, f, fRef) + InductorZ(l2, f, fRef);
    SeriesArm(out, Parallel(InductorZ(l1, f, fRef), zp));
}

void LCLMatrix(TwoPortMatrix& out, double l1, double c, double l2, double f, double fRef)
{
    const Complex zc = CapacitorZ(c, f, fRef);
    const Complex zl2 = InductorZ(l2, f, fRef);
    const Complex zl1 = InductorZ(l1, f, fRef);
    const Complex sum = zc + zl2;
    // The admittance of zl1 in series with zc and zl2 in parallel, multiplied through by their sum
    // to need one division. With 2, 3 and 6 for zl1, zc and zl2 it is 9 / (18 + 18) = 0.25, which
    // is 1 / (2 + 2).
    ShuntArm(out, ComplexQuotient(sum, ComplexProduct(zl1, sum) + ComplexProduct(zc, zl2)));
}

void CCLMatrix(TwoPortMatrix& out, double c1, double c2, double l, double f, double fRef)
{
    const Complex zc2 = CapacitorZ(c2, f, fRef);
    const Complex zl = InductorZ(l, f, fRef);
    const Complex zc1 = CapacitorZ(c1, f, fRef);
    const Complex sum = zc2 + zl;
    // The same formula, with c1 in series with c2 and l in parallel.
    ShuntArm(out, ComplexQuotient(sum, ComplexProduct(zc1, sum) + ComplexProduct(zc2, zl)));
}

void XformerMatrix(TwoPortMatrix& out, double n)
{
    // Cleared first, because only the diagonal is set below; n must not be zero.
    out = TwoPortMatrix{};
    out.M11 = Complex(n, 0.0);
    out.M22 = Complex(1.0 / n, 0.0);
}

void InverterPiMatrix(TwoPortMatrix& out, double k, double f, double fRef)
{
    TwoPortMatrix arm1, arm2, arm3;
    // The sign of k selects the element: a positive k is an inductance, a negative one a
    // capacitance of size -k. The outer arms have the opposite sign to the middle one, so without
    // losses M11 and M22 cancel to 0 and a load Z is seen as X * X / Z, X being the reactance of
    // the middle arm.
    if (k > 0.0) {
        LMatrix(arm1, -k, f, fRef, Shunt);
        LMatrix(arm2, k, f, fRef, Series);
        LMatrix(arm3, -k, f, fRef, Shunt);
    } else {
        CMatrix(arm1, k, f, fRef, Shunt);
        CMatrix(arm2, -k, f, fRef, Series);
        CMatrix(arm3, k, f, fRef, Shunt);
    }
    CascadeThree(out, arm1, arm2, arm3);
}

void InverterTeeMatrix(TwoPortMatrix& out, double k, double f, double fRef)
{
    TwoPortMatrix arm1, arm2, arm3;
    // The same sign rule with the connections exchanged: negative elements in series and the
    // positive one in shunt. M11 is then 1 + (-X / X) = 0 without losses.
    if (k > 0.0) {
        LMatrix(arm1, -k, f, fRef, Series);
        LMatrix(arm2, k, f, fRef, Shunt);
        LMatrix(arm3, -k, f, fRef, Series);
    } else {
        CMatrix(arm1, k, f, fRef, Series);
        CMatrix(arm2, -k, f, fRef, Shunt);
        CMatrix(arm3, k, f, fRef, Series);
    }
    CascadeThree(out, arm1, arm2, arm3);
}

void CrossCouplingPathMatrix(TwoPortMatrix& out, const BranchRecord& r, double f, double fq)
{
    // The coupling line is modelled with Q 250 whatever the record or the set-up say.
    constexpr double CouplingLineQ = 250.0;
    TwoPortMatrix cap, line;
    CMatrix(cap, r.Value1, f, fq, Series);
    TLineMatrix(line, r.Value2, r.Value3, f, fq, CouplingLineQ);
    // Equal capacitors stand at both ends of the line, so one matrix serves twice. Their losses
    // still follow the CapQ of AnaBlock; only the line has the fixed Q.
    CascadeThree(out, cap, line, cap);
}

bool BranchChainMatrix(TwoPortMatrix& out, const BranchRecord& r, double f, double fq)
{
    // The result tells whether the record takes part in the cascade. The output is filled in
    // either way, with the identity where there is no element.
    switch (r.Kind) {
    case BranchKind::R: RMatrix(out, r.Value1, r.Series); return true;
    case BranchKind::C: CMatrix(out, r.Value1, f, fq, r.Series); return true;
    case BranchKind::L: LMatrix(out, r.Value1, f, fq, r.Series); return true;
    case BranchKind::PLC: PLCMatrix(out, r.Value1, r.Value2, f, fq, r.Series); return true;
    case BranchKind::SLC: SLCMatrix(out, r.Value1, r.Value2, f, fq, r.Series); return true;
    case BranchKind::TLine: TLineMatrix(out, r.Value1, r.Value2, f, fq, r.LineQ); return true;
    case BranchKind::ShortStub: ShortStubMatrix(out, r.Value1, r.Value2, f, fq, r.LineQ, r.Series); return true;
    case BranchKind::OpenStub: OpenStubMatrix(out, r.Value1, r.Value2, f, fq, r.LineQ, r.Series); return true;
    case BranchKind::TLineC:
        // Value3 is passed before Value2, unlike the neighbouring cases.
        TLineCMatrix(out, r.Value1, r.Value3, r.Value2, f, fq, r.LineQ, r.Series);
        return true;
    case BranchKind::Xformer: XformerMatrix(out, r.Value1); return true;
    case BranchKind::AllPass1: AllPass1Matrix(out, r.Value1, r.Value2, f); return true;
    case BranchKind::AllPass2Lo: AllPass2LoMatrix(out, r.Value1, r.Value2, r.Value3, r.Value4, f); return true;
    case BranchKind::AllPass2Hi: AllPass2HiMatrix(out, r.Value1, r.Value2, r.Value3, r.Value4, f); return true;
    case BranchKind::AmpSeries: AmpSeriesMatrix(out, r.Value1, r.Value2, r.Value3, f); return true;
    case BranchKind::AmpShunt: AmpShuntMatrix(out, r.Value1, r.Value2, r.Value3, f); return true;
    case BranchKind::AmpCombo:
        AmpComboMatrix(out, r.Value1, r.Value2, r.Value3, r.Value4, r.Value5, r.Value6, r.Value7, f);
        return true;
    // The four three-element kinds get no Series argument, since each model fixes its own
    // connection.
    case BranchKind::CLC: CLCMatrix(out, r.Value1, r.Value2, r.Value3, f, fq); return true;
    case BranchKind::LCL: LCLMatrix(out, r.Value1, r.Value2, r.Value3, f, fq); return true;
    case BranchKind::CLL: CLLMatrix(out, r.Value1, r.Value2, r.Value3, f, fq); return true;
    case BranchKind::CCL: CCLMatrix(out, r.Value1, r.Value2, r.Value3, f, fq); return true;
    case BranchKind::NotchStub: NotchStubMatrix(out, r.Value1, r.Value2, r.Value3, r.Value4, f, fq); return true;
    case BranchKind::CoupledLines: CoupledLinesMatrix(out, r.Value1, r.Value2, r.Value4, f, fq, r.Value5); return true;
    case BranchKind::StubLineStub:
        StubLineStubMatrix(out, r.Value1, r.Value2, r.Value3, r.Value4, f, fq, r.Value6);
        return true;
    case BranchKind::StubTriple:
        StubTripleMatrix(out, r.Value3, r.Value4, f, r.Value5, r.Value6);
        return true;
    case BranchKind::InverterPi: InverterPiMatrix(out, r.Value1, f, fq); return true;
    case BranchKind::InverterTee: InverterTeeMatrix(out, r.Value1, f, fq); return true;
    // These records mark structure, and false tells the caller not to treat them as an element.
    case BranchKind::NetSeparator:
    case BranchKind::MuxJunction:
    case BranchKind::CrossCoupling:
        out = IdentityTwoPort();
        return false;
    default:
        // An unknown kind passes the signal through unchanged and still counts as an element.
        out = IdentityTwoPort();
        return true;
    }
}

// Multiplies branches first..last onto `chain` and returns where it stopped: last + 1 after a full
// run, or the position of a structural record. With a separator at 4 in 1..6 it returns 4, and the
// chain holds 1..3. An empty range returns `first` and leaves the chain unchanged.
int CascadeElementRun(TwoPortMatrix& chain, const BranchRecord* branch, int first, int last, double f,
                      double circuitRefFrequency)
{
    // The Q's are read once and the chain stays local, so that the models inline and
    // the running product need not go through memory at every branch.
    const double capQ = AnaBlock->CapQ;
    const double indQ = AnaBlock->IndQ;
    TwoPortMatrix run = chain;
    int i = first;
    for (; i <= last; ++i) {
        const BranchRecord& r = branch[i];
        // Chosen anew for each branch, because a branch may state its own reference frequency.
        const double fq = BranchQFrequency(r, circuitRefFrequency);
        switch (r.Kind) {
        case BranchKind::R:
            // The common lumped kinds are worked out here without building a full matrix. They
            // must stay in step with the models that BranchChainMatrix calls, or the two routes
            // would give different results.
            if (r.Series != 0)
                CascadeSeriesArm(run, Complex(r.Value1, 0.0));
            else
                CascadeShuntArm(run, Complex(1.0 / r.Value1, 0.0));
            break;
        case BranchKind::C: CascadeImpedanceArm(run, CapacitorZ(r.Value1, f, fq, capQ), r.Series); break;
        case BranchKind::L: CascadeImpedanceArm(run, InductorZ(r.Value1, f, fq, indQ), r.Series); break;
        case BranchKind::PLC: {
            const Complex y =
                Reciprocal(InductorZ(r.Value2, f, fq, indQ)) + Reciprocal(CapacitorZ(r.Value1, f, fq, capQ));
            if (r.Series != 0)
                CascadeSeriesArm(run, Reciprocal(y));
            else
                CascadeShuntArm(run, y);
            break;
        }
        case BranchKind::SLC:
            CascadeImpedanceArm(run, CapacitorZ(r.Value1, f, fq, capQ) + InductorZ(r.Value2, f, fq, indQ),
                                r.Series);
            break;
        case BranchKind::NetSeparator:
        case BranchKind::MuxJunction:
        case BranchKind::CrossCoupling:
            // The local product has to be written back before this early return, or the branches
            // already passed would be lost.
            chain = run;
            return i;
        default: {
            TwoPortMatrix element;
            // The return value can be ignored: the kinds that give false have been caught by the
            // cases above.
            BranchChainMatrix(element, r, f, fq);
            // The element goes on the right, as the order of the branches requires, and `run` is
            // both input and output of the product.
            MultiplyTwoPort(run, run, element);
            break;
        }
        }
    }
    chain = run;
    return i;
}

} // namespace corvane
