/*
 * Turns the lines of a synthesised circuit into the normalised capacitances of a row of coupled
 * rods, and turns those into rod admittances, tap angles and loading capacitors. The functions
 * share state through SpecBlock, CircuitBlock and TemBlock, so the design and rod count must be
 * set before a call. Capacitances travel in caller-owned arrays, where coupling i lies between
 * rods i and i+1 and index 0 or n is a wall. TemRodAdmittances is the common step: the equal-rod
 * iteration and the tap formulas both build on it. Applying solved capacitances writes the rod
 * impedances first and then recomputes the tap data from them.
 */
#include "resonators/TemGeometry.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "circuit/Solver.h"
#include "design/Blocks.h"
#include "design/RodLoading.h"
#include "design/TextFormat.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

constexpr int ComblineType = 7;
constexpr int InterdigitalType = 8;
constexpr double TwoPiValue = 6.283185308;
constexpr double DegreesToRadians = 0.017453292522222223;
constexpr double TapLengthTolerance = 1e-9;
constexpr double ConvergedSpread = 1e-9;
constexpr int TapSlots = 35;
// Length of the block copied whole into TEMDAT's loadingCap, so slots past the last resonator are
// reset to zero instead of keeping values of an earlier design.
constexpr int ClearedLoadingSlots = 25;

double Sq(double x) { return x * x; }

bool OpenStubInterdigital(const SPECDAT& s) { return s.DesignType == InterdigitalType && s.LoadingType == LoadingOpenStub; }

// The end rods of these loadings keep their own admittance: EqualRodSolve gives them the scale 1
// and leaves them out of its convergence test.
bool EndRodsFixed(const SPECDAT& s) { return s.LoadingType == LoadingTransformer || s.LoadingType == LoadingOpenStub; }

bool AllFinite(const double* v, int first, int last)
{
    for (int i = first; i <= last; ++i) {
        if (!std::isfinite(v[i])) {
            return false;
        }
    }
    return true;
}

// The mutual capacitance a coupling impedance stands for; no coupling at all for none.
double NormCapOfCoupling(double z) { return z > 0.0 ? NormCapOfImpedance(z) : 0.0; }

} // namespace

int RefuseRodCountAbove(int n, int limit)
{
    // A count below 1 is refused with the same message as one that is too large.
    if (n >= 1 && n <= limit) {
        return 0;
    }
    ShowSystemMessage(FormatText(TooManyRodsMessage, limit));
    return 1;
}

// Walks the branches in circuit order and deals their values out to the next free self or coupling
// slot, so branch order decides which rod a value belongs to. Filling starts at slot 1: M[0], and
// any slot up to n the walk does not reach, must be set by the caller, because the impedance
// tables below read them.
void TemSelfCapacitances(double* S, double* M)
{
    const SPECDAT& spec = *SpecBlock;
    const CIRCUIT& c = *CircuitBlock;
    const int branches = std::clamp(c.BranchCount, 0, 200);
    int k = 1;
    int j = 1;
    const auto addSelf = [&](double z) {
        if (k < RodCapSlots) {
            S[k++] = NormCapOfImpedance(z);
        }
    };
    const auto addMutual = [&](double v) {
        if (j < RodCapSlots) {
            M[j++] = v;
        }
    };
    for (int b = 1; b <= branches; ++b) {
        const BranchRecord& r = c.Branch[b];
        switch (r.Kind) {
        case BranchKind::TLine:
        case BranchKind::ShortStub:
        case BranchKind::OpenStub:
        case BranchKind::TLineC:
        case BranchKind::StubTriple:
        case BranchKind::Xformer: break;
        // Other kinds are passed over without using up a slot, so the rod numbering stays in step.
        default: continue;
        }
        const bool transformer = r.Kind == BranchKind::Xformer || (r.Series != 0 && r.Series != 1);
        if (transformer) {
            // The turns ratio stands in the coupling slot, inverted on the input half.
            addMutual(b < branches / 2 ? 1.0 / r.Value1 : r.Value1);
        } else if (r.Series == 0) {
            addSelf(r.Value1);
        } else {
            // A series line counts as part of a rod when its length differs from the resonator's
            // by more than a relative 1e-9, for example 9e-8 degrees at 90. In tapped designs such
            // a piece is neither a rod nor a coupling and must not take a slot.
            const bool partRod = std::fabs(r.Value2 - spec.ResonatorLengthDeg) >
                                 TapLengthTolerance * std::max(1.0, std::fabs(spec.ResonatorLengthDeg));
            if (partRod && spec.LoadingType == LoadingTapped) {
                continue;
            }
            if (r.Kind == BranchKind::OpenStub || r.Kind == BranchKind::TLineC) {
                addSelf(r.Value1);
            } else {
                addMutual(NormCapOfImpedance(r.Value1));
            }
        }
    }
    TEMDAT& tem = *TemBlock;
    const int n = std::clamp(tem.rodCount, 0, MaxSolvedRods);
    if (OpenStubInterdigital(spec) && n >= 3) {
        // Here M[1] still holds a turns ratio, which is now resolved into a real coupling. With
        // S[1] = 8, M[1] = 4 and S[2] = 10, r is 2, S[2] becomes 10 - 0.75 * 2 = 8.5, M[1] becomes
        // 2 and S[1] becomes 6. The end rod's total S[1] + M[1] stays 8. S[2] must be updated
        // before M[1] is overwritten, since it needs the ratio.
        double r = S[1] / M[1];
        S[2] = S[2] - (1.0 - 1.0 / M[1]) * r;
        M[1] = r;
        S[1] = S[1] - r;
        // The same exchange at the output end, with the ratio in M[n - 1]. With three rods the
        // middle one is corrected from both sides in turn.
        r = S[n] / M[n - 1];
        S[n - 1] = S[n - 1] - (1.0 - 1.0 / M[n - 1]) * r;
        M[n - 1] = r;
        S[n] = S[n] - r;
    }
    for (int i = 0; i <= n + 1; ++i) {
        tem.rodSelfZ[i] = 0.0;
        tem.rodMutualZ[i] = 0.0;
    }
    for (int i = 1; i <= n; ++i) {
        tem.rodSelfZ[i] = ImpedanceOfNormCap(S[i]);
    }
    for (int i = 0; i <= n; ++i) {
        // A vanishing coupling gets the fixed stand-for-none impedance, as its reciprocal would be
        // infinite or meaninglessly large.
        tem.rodMutualZ[i] = M[i] > 1e-12 ? ImpedanceOfNormCap(M[i]) : UncoupledMutualZ;
    }
}

void TemRodAdmittances(const double* S, const double* M, double* Y)
{
    const int n = TemBlock->rodCount;
    if (n < 1) {
        return;
    }
    if (n == 1) {
        // A lone rod: its capacitance to ground and to both walls.
        Y[1] = NormCapFactor * (S[1] + M[0] + M[1]);
        return;
    }
    if (OpenStubInterdigital(*SpecBlock)) {
        // The end rods count their inner coupling alone; M[0] and M[n] do not enter.
        Y[1] = NormCapFactor * (S[1] + M[1]);
        Y[n] = NormCapFactor * (S[n] + M[n - 1]);
        for (int i = 2; i <= n - 1; ++i) {
            Y[i] = NormCapFactor * (S[i] + M[i - 1] + M[i]);
        }
        return;
    }
    if (SpecBlock->LoadingType != LoadingTransformer) {
        // Every rod is a grounded resonator: its line is its whole capacitance, self
        // plus both couplings (the walls included), and that is what its loading
        // capacitor must resonate.
        for (int i = 1; i <= n; ++i) {
            Y[i] = NormCapFactor * (S[i] + M[i - 1] + M[i]);
        }
        return;
    }
    // The transformer's end rods are coupling lines, not resonators: an end rod sees
    // its neighbour's coupling in series with the neighbour's own capacitance to
    // ground, and the neighbour sees the end rod's likewise.
    const double a = S[1] + M[0];
    const double c = S[2] + M[2];
    const double m = M[1];
    // N / (c + m) equals a + c m / (c + m), the rod's own capacitance plus the series pair. With a
    // = 3, c = 5 and m = 1, N is 23, so rod 1 gets 23 / 6 = 3 + 5 / 6 and rod 2 gets 23 / 4 = 5 +
    // 3 / 4, both before the factor.
    const double N = a * c + a * m + c * m;
    for (int i = 1; i <= n; ++i) {
        if (i == 1) {
            Y[i] = NormCapFactor * N / (c + m);
        } else if (i == 2) {
            Y[i] = NormCapFactor * N / (a + m);
        } else if (i == n - 1 || i == n) {
            // The mirror image at the output end: a2 is the end rod with its wall, c2 its
            // neighbour with the coupling on the far side. The tests for rods 1 and 2 come first,
            // so in a row of three, rod 2 takes the input-side values.
            const double a2 = S[n] + M[n];
            const double c2 = S[n - 1] + M[n - 2];
            const double m2 = M[n - 1];
            const double N2 = a2 * c2 + a2 * m2 + c2 * m2;
            Y[i] = NormCapFactor * N2 / (i == n ? c2 + m2 : a2 + m2);
        } else {
            Y[i] = NormCapFactor * (S[i] + M[i - 1] + M[i]);
        }
    }
}

int EqualRodSolve(double* S, double* M)
{
    const TEMDAT& tem = *TemBlock;
    const SPECDAT& spec = *SpecBlock;
    const int n = tem.rodCount;
    if (RefuseRodCountAbove(n, MaxEqualRods) != 0) {
        return 1;
    }
    // The iteration runs on copies, so a failure leaves the caller's S and M as they were.
    std::array<double, MaxEqualRods + 1> s{}, m{};
    std::array<double, RodCapSlots> y{};
    std::copy(S, S + n + 1, s.begin());
    std::copy(M, M + n + 1, m.begin());
    const double yt = 1.0 / spec.InternalImpedance;
    const bool endsFixed = EndRodsFixed(spec);
    const auto fixedEnd = [&](int i) { return endsFixed && (i == 1 || i == n); };
    std::array<double, MaxEqualRods + 1> r{};
    for (int pass = 0; pass < MaxEqualRodPasses; ++pass) {
        TemRodAdmittances(s.data(), m.data(), y.data());
        for (int i = 1; i <= n; ++i) {
            // Admittance grows with the square of a rod's scale, hence the root: a rod at 1.21
            // times the target admittance gets r = 1 / 1.1.
            r[i] = fixedEnd(i) ? 1.0 : std::sqrt(yt / y[i]);
        }
        for (int i = 1; i <= n; ++i) {
            const double before = i == 1 ? m[0] : 2.0 * m[i - 1];
            const double after = i == n && i != 1 ? m[n] : 2.0 * m[i];
            // The rod's total with its inner couplings counted twice is scaled by r squared, its
            // inner couplings by r, and the self capacitance is what remains. With s = 4,
            // couplings of 1 on both sides and r = 0.9, the total 8 becomes 6.48, the couplings
            // 0.9, and s = 6.48 - 3.6 = 2.88. Wall couplings are not scaled. An inner coupling
            // picks up the factors of both its rods during a pass, which disturbs the rod before
            // it, so passes repeat until the admittances settle.
            s[i] = (before + s[i] + after) * Sq(r[i]);
            if (i != n) {
                m[i] = r[i] * m[i];
            }
            if (i != 1) {
                m[i - 1] = r[i] * m[i - 1];
            }
            const double beforeNow = i == 1 ? m[0] : 2.0 * m[i - 1];
            const double afterNow = i == n && i != 1 ? m[n] : 2.0 * m[i];
            s[i] = s[i] - beforeNow - afterNow;
        }
        TemRodAdmittances(s.data(), m.data(), y.data());
        bool converged = true;
        for (int i = 1; i <= n; ++i) {
            // Written as a negated comparison so that a NaN self capacitance fails too, along with
            // zero and negative ones.
            if (!(s[i] > 0.0) || !std::isfinite(y[i])) {
                ShowSystemMessage(EqualRodFailedMessage);
                return 1;
            }
            if (!fixedEnd(i) && !(std::fabs(y[i] - yt) / y[i] < ConvergedSpread)) {
                converged = false;
            }
        }
        if (converged) {
            std::copy(s.begin(), s.begin() + n + 1, S);
            std::copy(m.begin(), m.begin() + n + 1, M);
            return 0;
        }
    }
    ShowSystemMessage(EqualRodFailedMessage);
    return 1;
}

namespace {

struct TapResult {
    double inAngle, outAngle, lineZ;
    double loading[ClearedLoadingSlots];
};

// asin of a square root where the tap lies on the rod; NaN otherwise.
double TapAsin(double squared) { return squared >= 0.0 && squared <= 1.0 ? std::asin(std::sqrt(squared)) : std::nan(""); }

// What a tap at `tap` radians adds to the end rod's loading capacitor.
double TapCorrection(double yEnd, double zm, double z0, double theta, double tap, double w0, double& zt)
{
    const double ym = zm > 0.0 ? 1.0 / zm : 0.0;
    // The coupling lowers the admittance seen at the end rod. With yEnd = 0.02 and zm = 100, it is
    // 0.02 - 0.0001 / 0.02 = 0.015, so zt is about 66.7 ohms. Without coupling zt is simply 1 /
    // yEnd.
    zt = 1.0 / (yEnd - Sq(ym) / yEnd);
    // A tap at the far end of the rod, tap = theta, gives rho = 1 and u = 0, so nothing is added.
    // A NaN tap angle carries through to the result, where TemTapData rejects it.
    const double rho = std::sin(theta) / std::sin(tap);
    const double u = theta - tap;
    return std::sin(u) * zt / (Sq(z0) * w0 * (rho * rho * rho + rho * Sq(zt / z0) * Sq(std::sin(u))));
}

// The tap data the formulas give for the rod tables of tem (its tap angles kept where the
// loading has no taps).
TapResult FormulaTapData(const TEMDAT& tem, const SPECDAT& spec)
{
    const int n = tem.rodCount;
    const int order = spec.Order;
    std::array<double, TapSlots> S{}, M{}, Y{};
    for (int i = 1; i <= n; ++i) {
        S[i] = NormCapOfCoupling(tem.rodSelfZ[i]);
    }
    for (int i = 0; i <= n; ++i) {
        M[i] = NormCapOfCoupling(tem.rodMutualZ[i]);
    }
    TemRodAdmittances(S.data(), M.data(), Y.data());

    // The band the synthesis sized the rods with: the prototype's edge lies at the
    // cut-off level, so widening it to the 3-dB edges would move an unchanged tap.
    const double f0 = spec.CenterFrequency;
    const double f1 = f0 - spec.Bandwidth / 2.0;
    const double f2 = f0 + spec.Bandwidth / 2.0;
    double w0 = TwoPiValue * std::sqrt(f1 * f2 + Sq(f2 - f1));
    double bx = (w0 / TwoPiValue) * f0 * (f2 - f1) / (f1 * f2);
    if (spec.DesignType == InterdigitalType) {
        bx = spec.Bandwidth;
        w0 = TwoPiValue * CircuitBlock->RefFrequency;
    }
    // The relative bandwidth; the factor of two pi cancels. A centre of 1000 and a bandwidth of
    // 100 give 1000 * 100 / (950 * 1050) = 0.10025, while an interdigital design gets Bandwidth /
    // RefFrequency.
    const double w = TwoPiValue * bx / w0;
    const double theta = spec.ResonatorLengthDeg * DegreesToRadians;
    const double z0 = spec.SystemImpedance;
    const double zo = z0 * spec.GValue[order + 1];
    const double q0 = spec.KQValue[0];
    const double qn = spec.KQValue[order];
    const bool tapped = spec.LoadingType == LoadingTapped;

    TapResult out{tem.inTapAngle, tem.outTapAngle, tem.tapLineZ, {}};
    if (tapped && spec.DesignType == InterdigitalType) {
        // The angle is solved at the lower band edge and divided by shrink to refer it back to the
        // centre. With w = 0.1, shrink is 0.95 and a 90-degree rod is taken at 85.5 degrees.
        const double shrink = 1.0 - w / 2.0;
        const double t1 = shrink * theta;
        // At 90 degrees tan(theta) has no finite value and the correction tends to 1, so that case
        // is set directly.
        const double F = spec.ResonatorLengthDeg == 90.0 ? 1.0 : 1.0 / (1.0 - shrink * std::tan(t1) / std::tan(theta));
        const double base = Sq(std::sin(t1)) / std::tan(t1) / F;
        out.inAngle = TapAsin(base * Y[1] * z0 * q0) / shrink;
        out.outAngle = TapAsin(base * Y[static_cast<size_t>(order)] * zo * qn) / shrink;
    } else if (tapped && spec.DesignType == ComblineType) {
        const double T = std::sin(theta) * std::cos(theta) + theta;
        out.inAngle = TapAsin(Y[1] * w * T / (2.0 / (q0 * z0)));
        out.outAngle = TapAsin(Y[static_cast<size_t>(order)] * w * T / (2.0 / (qn * zo)));
    }
    double dcIn = 0.0, dcOut = 0.0;
    if (tapped) {
        const auto last = static_cast<size_t>(order);
        dcIn = TapCorrection(Y[1], tem.rodMutualZ[1], z0, theta, out.inAngle, w0, out.lineZ);
        dcOut = TapCorrection(Y[last], tem.rodMutualZ[order - 1 >= 0 ? order - 1 : 0], zo, theta, out.outAngle, w0,
                              out.lineZ);
    }
    // A rod shorter than a quarter wave needs the capacitance Y / (w0 tan(theta)) to resonate; at
    // 45 degrees that is Y / w0. From 90 degrees up the loading stays zero.
    if (spec.ResonatorLengthDeg < 90.0) {
        const double x = 1.0 / (w0 * std::tan(theta));
        // Loading slots count resonators, not rods: behind an end transformer, resonator 1 is rod
        // 2.
        const int shift = spec.LoadingType == LoadingTransformer ? 1 : 0;
        if (OpenStubInterdigital(spec)) {
            // The rods' own admittances size them; their loading follows the network,
            // where rods 2 and n-1 stand behind the end transformers.
            Y = {};
            OpenStubLoadingAdmittances(tem, Y.data());
        }
        for (int i = 1; i <= order && i + shift < TapSlots && i < ClearedLoadingSlots; ++i) {
            out.loading[i] = Y[static_cast<size_t>(i + shift)] * x;
        }
        if (tapped) {
            out.loading[1] += dcIn;
            if (n < ClearedLoadingSlots) {
                out.loading[n] += dcOut;
            }
        }
    }
    return out;
}

// x scaled by what the design's tuning made of the formulas' value: kept / formulaThen.
double KeepTuning(double x, double kept, double formulaThen)
{
    // With x = 0.30, kept = 0.24 and formulaThen = 0.20 the tuning was a factor of 1.2, so the
    // result is 0.36. Where no ratio can be formed, as for an unused loading slot, the new formula
    // value stands.
    return formulaThen != 0.0 && std::isfinite(kept / formulaThen) ? x * kept / formulaThen : x;
}

} // namespace

int TemTapData(const TEMDAT* designedOn)
{
    TEMDAT& tem = *TemBlock;
    const SPECDAT& spec = *SpecBlock;
    const int n = tem.rodCount;
    const int order = spec.Order;
    // The order limit keeps the reads at order + 1 and the loading slots within their arrays.
    if (RefuseRodCountAbove(n, MaxTemRods) != 0 || order < 1 || order > 23) {
        return 1;
    }
    TapResult out = FormulaTapData(tem, spec);
    if (designedOn != nullptr) {
        // Both evaluations use the same spec, so the ratio reflects the tuning alone and the
        // change of rod tables comes in through the new formula value.
        const TapResult then = FormulaTapData(*designedOn, spec);
        out.inAngle = KeepTuning(out.inAngle, tem.inTapAngle, then.inAngle);
        out.outAngle = KeepTuning(out.outAngle, tem.outTapAngle, then.outAngle);
        // The capacitor-loaded ends hold the end match, which the rebuild makes again.
        const bool matchedEnds = spec.LoadingType == LoadingCapLoaded;
        for (int i = 1; i < ClearedLoadingSlots; ++i) {
            if (!(matchedEnds && (i == 1 || i == order))) {
                out.loading[i] = KeepTuning(out.loading[i], tem.loadingCap[i], then.loading[i]);
            }
        }
    }
    // Everything is checked before the first write, so TEMDAT never holds a mix of new and old tap
    // data.
    const bool sound = std::isfinite(out.inAngle) && std::isfinite(out.outAngle) && std::isfinite(out.lineZ) &&
                       AllFinite(out.loading, 0, ClearedLoadingSlots - 1);
    if (!sound) {
        ShowSystemMessage(TapAngleFailedMessage);
        return 1;
    }
    tem.inTapAngle = out.inAngle;
    tem.outTapAngle = out.outAngle;
    tem.tapLineZ = out.lineZ;
    std::copy(std::begin(out.loading), std::end(out.loading), tem.loadingCap);
    return 0;
}

int ApplySolvedCapacitances(const RodCaps& S, const RodCaps& M)
{
    TEMDAT& tem = *TemBlock;
    const int n = tem.rodCount;
    if (RefuseRodCountAbove(n, MaxSolvedRods) != 0) {
        return 1;
    }
    // The new tables are built in a copy, so a refusal further down leaves TemBlock as it was.
    TEMDAT next = tem;
    for (int i = 0; i <= n + 1; ++i) {
        next.rodOddModeZ[i] = next.rodEvenModeZ[i] = next.rodSelfZ[i] = next.rodMutualZ[i] = 0.0;
    }
    const auto k = [](int i) { return static_cast<size_t>(i); };
    for (int i = 1; i <= n; ++i) {
        next.rodSelfZ[i] = ImpedanceOfNormCap(S[k(i)]);
    }
    for (int i = 0; i <= n; ++i) {
        // An exact zero means no coupling. A zero self capacitance has no such case: it becomes
        // infinite and the finite check refuses it.
        next.rodMutualZ[i] = M[k(i)] == 0.0 ? UncoupledMutualZ : ImpedanceOfNormCap(M[k(i)]);
    }
    for (int i = 1; i <= n; ++i) {
        // Both couplings count twice, a wall coupling once.
        double total;
        if (i == 1) {
            // This total gives the odd mode, the self capacitance alone the even mode. With S = 4
            // and inner couplings of 1, an inner rod totals 8; an end rod with a wall coupling of
            // 0.5 totals 6.5.
            total = 2.0 * M[1] + S[1] + M[0];
        } else if (i == n) {
            total = 2.0 * M[k(n - 1)] + S[k(n)] + M[k(n)];
        } else {
            total = 2.0 * M[k(i - 1)] + S[k(i)] + 2.0 * M[k(i)];
        }
        next.rodOddModeZ[i] = ImpedanceOfNormCap(total);
        next.rodEvenModeZ[i] = ImpedanceOfNormCap(S[k(i)]);
    }
    if (!(AllFinite(next.rodSelfZ, 0, n + 1) && AllFinite(next.rodMutualZ, 0, n + 1) &&
          AllFinite(next.rodOddModeZ, 0, n + 1) && AllFinite(next.rodEvenModeZ, 0, n + 1))) {
        ShowSystemMessage("The solved rods hold a value that is not a number: the design was kept.");
        return 1;
    }
    next.spacingsApplied = 1;
    // The old tables must be saved before the assignment: TemTapData reads the new impedances from
    // TemBlock and needs the old ones to find how far the present taps were tuned. If it finds no
    // valid tap, it shows its message and the new impedances stay with the previous tap data.
    const TEMDAT designed = tem;
    tem = next;
    TemTapData(&designed);
    return 0;
}

} // namespace corvane
