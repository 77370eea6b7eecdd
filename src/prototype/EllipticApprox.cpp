#include "prototype/EllipticApprox.h"
#include "prototype/LadderPass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <optional>
#include <cstdio>
#include <string>
#include <utility>

#include "design/NumberText.h"
#include "design/TextFormat.h"
#include "prototype/Prototype.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

// Caps on the iteration: a run converges within a few dozen ripple changes; the
// restarts follow a zero pushed out of range and are few in practice.
constexpr int PassCap = 2000;
constexpr int RestartCap = 1000;
constexpr size_t AnswerLimit = 79; // the answer buffer holds 80 characters

constexpr int MaxUnknowns = EllipticMaxFiniteZeros + 1;
using Matrix = std::array<std::array<double, MaxUnknowns + 1>, MaxUnknowns + 1>;
using Vector = std::array<double, MaxUnknowns + 1>;

double RippleOf(const ApproxState& state) { return 10.0 * std::log10(state.ApproxEps2 + 1.0); }

// Crout decomposition (diagonal in the lower factor) without row exchanges, then
// forward and back substitution; J and b from index 1.
Vector SolveCrout(const Matrix& a, const Vector& b, int n)
{
    Matrix lower{};
    Matrix upper{};
    for (int j = 1; j <= n; ++j) {
        for (int i = j; i <= n; ++i) {
            double s = a[i][j];
            for (int k = 1; k < j; ++k)
                s -= lower[i][k] * upper[k][j];
            lower[i][j] = s;
        }
        upper[j][j] = 1.0;
        for (int i = j + 1; i <= n; ++i) {
            double s = a[j][i];
            for (int k = 1; k < j; ++k)
                s -= lower[j][k] * upper[k][i];
            upper[j][i] = s / lower[j][j];
        }
    }
    Vector y{};
    for (int i = 1; i <= n; ++i) {
        double s = b[i];
        for (int k = 1; k < i; ++k)
            s -= lower[i][k] * y[k];
        y[i] = s / lower[i][i];
    }
    Vector x{};
    for (int i = n; i >= 1; --i) {
        double s = y[i];
        for (int k = i + 1; k <= n; ++k)
            s -= upper[i][k] * x[k];
        x[i] = s;
    }
    return x;
}

double TransformedZero(double w) { return std::exp(0.5 * std::log(1.0 - 1.0 / (w * w))); }

// Loss minima of every stop-band gap into the minima table, rows 1 .. nz + 1.
void EvaluateStopband(ApproxState& state, const PLACEDAT& place, double ws, double as)
{
    const int nz = place.FiniteZeroCount;
    state.ApproxAmin = ApproxLossDb(state, place, ws);
    state.ApproxFmin = ws;
    state.ApproxMargin = state.ApproxAmin - as;
    RecordStopbandMinimum(state, place, 2, 1, ws, place.FiniteZeros[1]);
    if (nz == 0)
        return;
    for (int i = 2; i <= nz; ++i) {
        FindStopbandMinimum(state, place, state.ApproxZeroZ[i - 1], state.ApproxZeroZ[i]);
        RecordStopbandMinimum(state, place, i + 1, 1, place.FiniteZeros[i - 1], place.FiniteZeros[i]);
    }
    FindStopbandMinimum(state, place, state.ApproxZeroZ[nz], 1.0);
    RecordStopbandMinimum(state, place, nz + 2, 1, place.FiniteZeros[nz], 10.0 * ws);
}

// Rescales epsilon squared toward the attenuation; an outcome only when it leaves range.
std::optional<EllipticOutcome> ControlRipple(ApproxState& state, double as)
{
    const double amin = state.ApproxAmin;
    const double m = state.ApproxMargin;
    double r = 0.0;
    if (m < -10.0)
        r = std::sqrt(as / amin);
    else if (m < -1.0)
        r = as / amin;
    else
        r = (as / amin) * (as / amin);
    const double ap = RippleOf(state) * r;
    state.ApproxEps2 = std::pow(10.0, 0.1 * ap) - 1.0;
    if (!std::isfinite(state.ApproxEps2))
        return EllipticOutcome::NoConvergence;
    if (state.ApproxEps2 < 2e-6)
        return EllipticOutcome::OverSpecified;
    if (state.ApproxEps2 > 9.0)
        return EllipticOutcome::RippleTooLarge;
    return std::nullopt;
}

// One Newton step toward equal minima; false when a zero leaves 0 < z < 1 (the
// iteration then restarts).
bool EqualiseMinima(ApproxState& state, SPECDAT& spec, PLACEDAT& place, double ws)
{
    const int nz = place.FiniteZeroCount;
    const int n = nz + 1;
    const double c = 0.025 * std::log(10.0);
    Matrix j{};
    Vector b{};
    for (int k = 1; k <= n; ++k) {
        const double f = state.MinimaFreq[k];
        const double zk = std::sqrt(1.0 - 1.0 / (f * f));
        for (int i = 1; i <= nz; ++i)
            j[k][i] = zk / (zk * zk - state.ApproxZeroZ[i] * state.ApproxZeroZ[i]);
        j[k][n] = -c;
        b[k] = -c * state.MinimaMargin[k];
    }
    const Vector x = SolveCrout(j, b, n);
    double factor = 1.01;
    for (int i = 1; i <= nz; ++i) {
        const double z = state.ApproxZeroZ[i] + x[i];
        state.ApproxZeroZ[i] = z;
        if (!std::isfinite(z) || z <= 0.0 || z >= 1.0) {
            spec.RippleDb = RippleOf(state);
            return false;
        }
        const double w = std::sqrt(1.0 / (1.0 - z * z));
        place.FiniteZeros[i] = w;
        if (w <= ws) {
            // Moved above the edge: the loss must then use the moved zero too, or the
            // iteration converges on zeros the prototype does not have.
            place.FiniteZeros[i] = ws * factor;
            state.ApproxZeroZ[i] = TransformedZero(place.FiniteZeros[i]);
            factor += 0.01;
        }
    }
    return true;
}

const char* OutcomeMessage(EllipticOutcome outcome)
{
    switch (outcome) {
    case EllipticOutcome::OverSpecified: return EllipticOverSpecifiedMessage;
    case EllipticOutcome::RippleTooLarge: return EllipticRippleMessage;
    case EllipticOutcome::TooManyZeros: return EllipticTooManyZerosMessage;
    default: return EllipticNoConvergenceMessage;
    }
}

// Frequency between the ripple edge and the stop-band edge at which the loss is
// `level`: the Newton search from just below the stop-band edge, and where it
// overshoots into the pass band, bisection (the loss rises monotonically there).
// 1.0 when the level is not above the ripple.
double EdgeAtLoss(const ApproxState& state, const PLACEDAT& place, double level, double ws)
{
    const double f = FrequencyAtLoss(state, place, level, 0.999 * ws);
    if (f >= 1.0 && f <= ws)
        return f;
    if (!(level > ApproxLossDb(state, place, 1.0)))
        return 1.0;
    double lo = 1.0, hi = ws;
    for (int i = 0; i < 200 && hi - lo > 1e-13 * hi; ++i) {
        const double mid = 0.5 * (lo + hi);
        (ApproxLossDb(state, place, mid) < level ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// Loss in dB of the designed ladder between its terminations at the normalised
// frequency w: shunt C at odd positions, series L or parallel LC at even ones; the
// load is 1/g(N+1) after a shunt element and g(N+1) after a series one.
double LadderLossDb(const SPECDAT& spec, double w)
{
    using Complex = std::complex<double>;
    const Complex j(0.0, 1.0);
    Complex a = 1.0, b = 0.0, c = 0.0, d = 1.0;
    const int n = spec.Order;
    for (int k = 1; k <= n; ++k) {
        const double g = spec.GValue[k];
        const double s = spec.GValueZero[k];
        if (k % 2 == 1) {
            const Complex y = j * w * g;
            a += b * y;
            c += d * y;
        } else {
            const Complex z = s != 0.0 ? j * w * g / (1.0 - w * w * g * s) : j * w * g;
            b += a * z;
            d += c * z;
        }
    }
    const double rs = 1.0;
    const double rl = n % 2 == 1 ? 1.0 / spec.GValue[n + 1] : spec.GValue[n + 1];
    const Complex s21 = 2.0 * std::sqrt(rs * rl) / (a * rl + b + c * rs * rl + d * rs);
    return -10.0 * std::log10(std::norm(s21));
}

// Root finding can lose its way on very steep designs: the ladder must be made of
// numbers and, between equal terminations, show the cut-off level at 1 and the ripple
// at the ripple edge.
bool LadderRealised(const SPECDAT& spec)
{
    for (int i = 0; i <= spec.Order + 1; ++i)
        if (!std::isfinite(spec.GValue[i]) || !std::isfinite(spec.GValueZero[i]))
            return false;
    if (spec.TerminationRatio == 0.0)
        return true;
    constexpr double Tolerance = 0.05; // dB; the design itself is good to 0.01 dB
    const double atCutoff = LadderLossDb(spec, 1.0);
    const double atRippleEdge = LadderLossDb(spec, 1.0 / spec.NormEdge3dB);
    const double expectedAtCutoff = std::max(spec.BandwidthLevelDb, spec.RippleDb);
    return std::fabs(atCutoff - expectedAtCutoff) <= Tolerance && std::fabs(atRippleEdge - spec.RippleDb) <= Tolerance;
}

bool UsableSpecification(const SPECDAT& spec)
{
    return std::isfinite(spec.ShapeFactor) && spec.ShapeFactor > 1.0 && std::isfinite(spec.StopbandDb) &&
           spec.StopbandDb > 0.0 && std::isfinite(spec.BandwidthLevelDb);
}

} // namespace

EllipticOutcome EllipticZeroIteration(ApproxState& state, SPECDAT& spec, PLACEDAT& place)
{
    const int nz = place.FiniteZeroCount;
    if (nz > EllipticMaxFiniteZeros)
        return EllipticOutcome::TooManyZeros;
    const double ws = place.MaskFrequency[1];
    const double as = place.MaskLossDb[1];
    // Zeros start in the stop band, in ascending order: one on the edge would make
    // the edge loss infinite, and from below the edge the steps keep leaving the range.
    double below = ws;
    for (int i = 1; i <= nz; ++i) {
        if (place.FiniteZeros[i] <= below * 1.005)
            place.FiniteZeros[i] = below * 1.01;
        below = place.FiniteZeros[i];
    }
    for (int i = 1; i <= nz; ++i)
        state.ApproxZeroZ[i] = std::sqrt(1.0 - 1.0 / (place.FiniteZeros[i] * place.FiniteZeros[i]));
    state.ApproxZeroZ[0] = 0.0;
    place.MaskLossDb[0] = 0.0;
    state.ApproxEps2 = std::pow(10.0, 0.1 * spec.RippleDb) - 1.0;
    int counter = 0;
    for (int pass = 0; pass < PassCap; ++pass) {
        EvaluateStopband(state, place, ws, as);
        if (counter == 0) {
            if (std::fabs(state.ApproxMargin) <= 0.01) {
                spec.RippleDb = RippleOf(state);
                spec.NormEdge3dB = EdgeAtLoss(state, place, spec.BandwidthLevelDb, ws);
                spec.NormRippleEdge = EdgeAtLoss(state, place, 3.0, ws);
                return EllipticOutcome::Converged;
            }
            if (const auto failed = ControlRipple(state, as))
                return *failed;
            counter = 4;
        }
        --counter;
        if (!EqualiseMinima(state, spec, place, ws))
            return EllipticOutcome::Restart;
    }
    return EllipticOutcome::NoConvergence;
}

int EllipticOrder(ApproxState& state, SPECDAT& spec, PLACEDAT& place)
{
    spec.RippleDb = 0.001;
    const int nInf = spec.Order % 2 == 1 ? 1 : 2;
    const int nz = (spec.Order - nInf) / 2;
    place.ZerosAtInfinity = nInf;
    place.FiniteZeroCount = nz;
    place.MaskPointsAbove = 1;
    place.MaskFrequency[1] = spec.ShapeFactor;
    place.MaskLossDb[1] = spec.StopbandDb;
    place.FiniteZeros[0] = 0.0;
    place.FiniteZeros[1] = 1.5;
    for (int i = 2; i <= std::min(nz, EllipticMaxFiniteZeros); ++i)
        place.FiniteZeros[i] = place.FiniteZeros[i - 1] + 0.5;

    EllipticOutcome outcome = EllipticOutcome::Restart;
    for (int run = 0; run < RestartCap && outcome == EllipticOutcome::Restart; ++run)
        outcome = EllipticZeroIteration(state, spec, place);
    if (outcome != EllipticOutcome::Converged) {
        ShowSystemMessage(OutcomeMessage(outcome));
        return EllipticFailed;
    }
    for (int i = 1; i <= nz; ++i)
        place.WorkZeros[i] = TransformedZero(place.FiniteZeros[i]);
    return 0;
}

void EllipticZeroOrder(int nz, int order[])
{
    int k = 1;
    for (int i = nz; i >= 1; i -= 2)
        order[k++] = i;
    for (int i = nz % 2 == 0 ? 1 : 2; i < nz; i += 2)
        order[k++] = i;
}

int EllipticNaturalModes(const SPECDAT& spec, PLACEDAT& place)
{
    for (double* a : {place.PoleRe, place.PoleIm, place.PolyNumerator, place.PolyA, place.PolyScaledNumerator,
                      place.PolyB})
        std::fill(a, a + ApproxPolySize, 0.0);
    const int nz = place.FiniteZeroCount;
    int order[EllipticMaxFiniteZeros + 1] = {};
    EllipticZeroOrder(nz, order);
    for (int k = 1; k <= nz; ++k)
        place.ZeroSequence[k] = place.WorkZeros[order[k]];
    for (int k = 1; k <= nz; ++k)
        place.WorkZeros[2 * k - 1] = place.WorkZeros[2 * k] = place.ZeroSequence[k];
    place.FilterOrder = 2 * nz + place.ZerosAtInfinity;
    for (int i = 2 * nz + 1; i <= place.FilterOrder; ++i)
        place.WorkZeros[i] = 1.0;
    const auto page = NewTextPage();
    place.ModeFactorCount = SynthesizeNaturalModes(place, *page, spec.RippleDb);
    return 0;
}

int EllipticLadderValues(SPECDAT& spec, PLACEDAT& place)
{
    for (int i = 0; i <= 24; ++i) {
        spec.GValue[i] = 0.0;
        spec.GValueZero[i] = 0.0;
    }
    const bool doubleTermination = spec.TerminationRatio != 0.0;
    const int nz = place.FiniteZeroCount;
    const int count = nz + place.ZerosAtInfinity;
    int codes[ApproxPolySize] = {};
    for (int i = 1; i <= count; ++i)
        codes[i] = i <= nz ? 8 : (codes[i - 1] != 4 ? 4 : 3);
    if (!doubleTermination)
        std::fill(place.PolyScaledNumerator, place.PolyScaledNumerator + place.ModeFactorCount + 1, 0.0);
    place.EdgeRatio = 0.0;
    const LadderPass first = ExtractLadder(place, doubleTermination, codes, count, 0.0);

    LadderPass second;
    if (doubleTermination) {
        std::reverse(place.ZeroSequence + 1, place.ZeroSequence + nz + 1);
        int codes2[3] = {};
        int count2 = 1;
        if (count == 1) {
            codes2[1] = codes[1];
        } else {
            const int nextToLast = codes[count - 1];
            const bool keep = nextToLast == 7 || nextToLast == 8;
            codes2[1] = keep ? nextToLast : codes[count];
            codes2[2] = keep ? codes[count] : nextToLast;
            count2 = 2;
        }
        second = ExtractLadder(place, doubleTermination, codes2, count2, 0.0);
    }

    bool negative = false;
    double* g = spec.GValue;
    double* gz = spec.GValueZero;
    int k = 1;
    int p = 1;
    for (int c = 1; c <= count; ++c) {
        switch (codes[c]) {
        case 3:
        case 4:
            g[k] = codes[c] == 3 ? first.inductance[p] : first.capacitance[p];
            negative = negative || g[k] < 0.0;
            k += 1;
            p += 1;
            break;
        default: { // 7 and 8: the element, then the resonant section
            const bool seven = codes[c] == 7;
            g[k] = seven ? first.inductance[p] : first.capacitance[p];
            g[k + 1] = seven ? first.capacitance[p + 1] : first.inductance[p + 1];
            gz[k + 1] = seven ? first.inductance[p + 1] : first.capacitance[p + 1];
            negative = negative || g[k] < 0.0 || g[k + 1] < 0.0 || gz[k + 1] < 0.0;
            k += 2;
            p += 2;
            break;
        }
        }
    }
    const int n = 2 * nz + place.ZerosAtInfinity;
    spec.Order = n;
    const double load = doubleTermination ? LoadTermination(first, second, n) : std::pow(10.0, -0.05 * spec.RippleDb);
    if (negative)
        ShowSystemMessage(EllipticNegativeMessage);
    for (int i = 1; i <= n; ++i) {
        g[i] *= spec.NormEdge3dB;
        gz[i] *= spec.NormEdge3dB;
    }
    g[0] = 1.0;
    g[n + 1] = load;
    return 1;
}

int EllipticDesign(ApproxState& state, SPECDAT& spec, PLACEDAT& place)
{
    if (spec.Order < MinPrototypeOrder) {
        ShowSystemMessage(PrototypeOrderMessage);
        return 1;
    }
    if (!UsableSpecification(spec)) {
        ShowSystemMessage(EllipticInputMessage);
        return 1;
    }
    const SPECDAT before = spec;
    auto fail = [&] {
        spec = before; // the prototype stays as it was
        return 1;
    };
    for (int i = 0; i <= 23; ++i) {
        spec.GValue[i] = 0.0;
        spec.GValueZero[i] = 0.0;
    }
    place.BandForm = 0;
    place.Quiet = 1;
    if (EllipticOrder(state, spec, place) == EllipticFailed)
        return fail();
    if (spec.RippleDb < spec.BandwidthLevelDb) {
        // Second pass: the stop-band edge at the shape factor times the cut-off frequency.
        const double shapeFactor = spec.ShapeFactor;
        spec.ShapeFactor = shapeFactor * spec.NormEdge3dB;
        const int second = EllipticOrder(state, spec, place);
        spec.ShapeFactor = shapeFactor;
        if (second == EllipticFailed)
            return fail();
    }
    EllipticNaturalModes(spec, place);
    EllipticLadderValues(spec, place);
    if (!LadderRealised(spec)) {
        ShowSystemMessage(EllipticNotRealisedMessage);
        return fail();
    }
    ComputeKQValues(spec, spec.Order);
    return 0;
}

int EllipticDesign()
{
    SPECDAT& spec = *SpecBlock;
    PLACEDAT& place = *PlaceBlock;
    // "shape factor, attenuation"; the attenuation may be left off and stays as it was.
    // Cancel keeps the shown values; when they cannot be designed with it is a plain cancel.
    SPECDAT asked = spec;
    const auto refuses = [&](const std::optional<std::string>& typed) {
        if (!typed)
            return !UsableSpecification(spec);
        const std::string_view text = std::string_view(*typed).substr(0, AnswerLimit);
        const size_t comma = text.find(',');
        asked = spec;
        const bool read = ParseNumber(text.substr(0, comma), asked.ShapeFactor) &&
                          (comma == std::string::npos || ParseNumber(text.substr(comma + 1), asked.StopbandDb));
        if (read && UsableSpecification(asked))
            return false;
        ShowSystemMessage(EllipticInputMessage);
        return true;
    };
    const BoxAnswer answer = AskUntilTaken(EllipticShapeCaption, EllipticShapePrompt,
                                           FormatText("%lf, %lf", spec.ShapeFactor, spec.StopbandDb), refuses);
    if (answer.end == BoxAnswer::End::Cancelled)
        return EllipticCancelled;
    if (answer.end == BoxAnswer::End::Repeated)
        return 1; // already said
    place.Mode = 0;
    place.Resume = 0;
    place.FiniteZeroCount = 0;
    place.ModeFactorCount = 0;
    if (answer.text) {
        spec.ShapeFactor = asked.ShapeFactor;
        spec.StopbandDb = asked.StopbandDb;
    }
    ApproxState state;
    return EllipticDesign(state, spec, place);
}

} // namespace corvane
