/*
 * Computes the stop-band loss of a filter from its loss zeros, finds the least loss between
 * neighbouring zeros, and turns the zeros into natural modes and ladder element values. The loss
 * is worked in a variable z, with t = z * z, where a zero becomes a pole of a simple product. A
 * gap search leaves its frequency, loss and margin in ApproxState, so RecordStopbandMinimum has to
 * follow the search of its gap and ReportStopbandMinima the recording. SynthesizeNaturalModes
 * works inside PLACEDAT and overwrites its WorkZeros, while the ladder code reduces the caller's P
 * and Q in place. The removal order is a string of codes 1 to 8, checked apart from the
 * arithmetic.
 */
#include "prototype/ApproxEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

#include "design/Blocks.h"
#include "design/GoldenSection.h"
#include "design/TextFormat.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

// Iteration caps: the searches normally end on their tolerances long before these.
constexpr int SecantStepCap = 200;
constexpr int FrequencyStepCap = 200;
constexpr int TablePointCap = 100000;
constexpr int NewtonRootSteps = 50;
constexpr int BairstowIterations = 50;
// 0.618^80 is about 2e-17, below the relative spacing of doubles, so further sections could not
// narrow the gap.
constexpr int NarrowGapSteps = 80; // golden sections: 0.618^80 of the gap's width

// In this form frequencies are normalized to a pass band edge of 1, and the stop band is w > 1.
// The band-pass form compares frequencies with PassbandLow and PassbandHigh instead.
bool LowpassForm(const PLACEDAT& place) { return place.BandForm == 0; }

// Keeps a computed index such as k - 1 or k + 1 inside slots 0 to 15 of the mask arrays.
int MaskSlot(int k) { return std::clamp(k, 0, 15); }

// Writes one formatted line at page line `line` and advances it; nothing outside the page.
void WriteAt(TextPage& page, int32_t& line, const char* format, ...) __attribute__((format(printf, 3, 4)));
void WriteAt(TextPage& page, int32_t& line, const char* format, ...)
{
    // The line number still advances off the page, so a caller's count stays right.
    // ListNaturalModes relies on this and limits the count itself when it sets LastLine.
    if (line < 0 || line >= TextPageLines) {
        ++line;
        return;
    }
    va_list args;
    va_start(args, format);
    // Text longer than TextLineSize - 1 characters is cut, not wrapped.
    std::vsnprintf(page.Line[line], TextLineSize, format, args);
    va_end(args);
    ++line;
}

// Polynomial value at y, coefficients 0..n ascending.
double PolyValue(const double c[], int n, double y)
{
    // Horner's scheme from the top coefficient down; a negative n gives 0.
    double v = 0.0;
    for (int i = n; i >= 0; --i)
        v = v * y + c[i];
    return v;
}

} // namespace

// ---------------------------------------------------------------- evaluation

double ApproxZ(const ApproxState& state, const PLACEDAT& place, double w)
{
    // Low-pass: w = 1 maps to z = 0, w = 2 to sqrt(0.75) = 0.866, and infinity to 1. The root has
    // no real value for w below 1, so callers have to stay in the stop band. In the band-pass
    // form, too, z tends to 1 as w grows.
    const double w2 = w * w;
    if (LowpassForm(place))
        return std::sqrt(1.0 - 1.0 / w2);
    return std::sqrt((w2 - state.ApproxF2Sq) / (w2 - state.ApproxF1Sq));
}

// Multiplies one factor per zero into p and forms the loss from p + 1/p. At z = 0 a factor has
// magnitude 1, so k * k = 4 and the loss is 10 log10(1 + ApproxEps2), the loss at the pass band
// edge. The sign of p does not matter, because k is squared.
double ApproxLossDb(const ApproxState& state, const PLACEDAT& place, double w)
{
    const double z = ApproxZ(state, place, w);
    double p = 1.0;
    if (!LowpassForm(place) && place.ZerosAtDc != 0) {
        // g reaches 1 at z = PassbandHigh / PassbandLow, the place of DC, where this factor grows
        // without bound. The exponent halves the count because a finite zero stands for a pair at
        // plus and minus w, while a zero at DC or infinity counts singly.
        const double g = place.PassbandLow * z / place.PassbandHigh;
        p = std::pow((g + 1.0) / std::fabs(g - 1.0), place.ZerosAtDc / 2.0);
    }
    if (place.ZerosAtInfinity != 0)
        p *= std::pow((z + 1.0) / std::fabs(z - 1.0), place.ZerosAtInfinity / 2.0);
    const int nFin = std::min<int>(place.FiniteZeroCount, ApproxMaxFiniteZeros);
    for (int i = 1; i <= nFin; ++i) {
        const double zi = state.ApproxZeroZ[i];
        // On the zero itself the next line would divide by 0, so the fixed deep loss is returned.
        if (z - zi == 0.0)
            return ApproxZeroLoss;
        p *= (z + zi) / (z - zi);
    }
    const double k = p + 1.0 / p;
    // 4.34294484 is 10 / ln 10, which turns the natural logarithm into decibels.
    const double loss = 4.34294484 * std::log(1.0 + 0.25 * state.ApproxEps2 * k * k);
    // Beyond what a double holds the loss is as deep as on the zero itself.
    return std::isfinite(loss) ? loss : ApproxZeroLoss;
}

// Derivative of ln|p| from ApproxLossDb with respect to t = z * z, without the common factor 1/z.
// That factor is positive in the stop band, so it does not move the root, and a root of this sum
// is the stationary point of the loss in a gap. The terms are the zeros' own zi / (zi * zi - t):
// zi = 1 for infinity and PassbandHigh / PassbandLow for DC, both at half weight.
double LossSlope(const ApproxState& state, const PLACEDAT& place, double t)
{
    double s = 0.0;
    if (place.ZerosAtInfinity != 0)
        s += (place.ZerosAtInfinity / 2.0) / (1.0 - t);
    if (!LowpassForm(place) && place.ZerosAtDc != 0)
        s += (place.ZerosAtDc / 2.0) * (place.PassbandHigh / place.PassbandLow) /
             (state.ApproxF2Sq / state.ApproxF1Sq - t);
    const int nFin = std::min<int>(place.FiniteZeroCount, ApproxMaxFiniteZeros);
    for (int i = 1; i <= nFin; ++i) {
        const double zi = state.ApproxZeroZ[i];
        s += zi / (zi * zi - t);
    }
    return s;
}

namespace {

// Loss requirement of the staircase mask at frequency f.
double MaskRequirement(const PLACEDAT& place, double f)
{
    if (LowpassForm(place)) {
        // Finds the first point at or above f and returns the loss of the point before it. With
        // points at 1.5 and 2.0, f = 1.7 stops at k = 2 and gets the loss of point 1. f = 2.0 also
        // gets point 1, since the comparison is strict. Up to the first point, slot 0 answers.
        const int nA = std::min<int>(place.MaskPointsAbove, 14);
        int k = 1;
        while (k <= nA && place.MaskFrequency[k] < f)
            ++k;
        return place.MaskLossDb[MaskSlot(k - 1)];
    }
    const int n = std::min<int>(place.MaskPointsBelow + place.MaskPointsAbove, 14);
    // Between a stop-band edge and the pass band the mask asks nothing (with no point
    // below, the lower band keeps the requirement the solver's sentinel gives it).
    const int below = std::clamp(place.MaskPointsBelow, 0, n);
    if (below < n && f < place.MaskFrequency[below + 1] && (below > 0 ? f > place.MaskFrequency[below] : f > place.PassbandHigh))
        return 0.0;
    int k = 1;
    while (k <= n && place.MaskFrequency[k] < f)
        ++k;
    // Below the pass band a point's loss holds down to the next lower point. With points 1 and 2
    // at 80 and 90 and the pass band from 100, f = 85 stops at point 2 and takes its loss, and f =
    // 70 takes that of point 1. Above the pass band the loss comes from the point before. Beyond
    // the last point this reads slot n + 1, whose frequency must lie above PassbandHigh for the
    // last point's loss to hold.
    k = MaskSlot(k);
    if (place.MaskFrequency[k] < place.PassbandLow)
        return place.MaskLossDb[k];
    if (place.MaskFrequency[k] > place.PassbandHigh)
        return place.MaskLossDb[k - 1];
    return 0.0;
}

// The loss the band-pass mask asks at its point k: each point's loss holds from it
// outwards, so at a step the loss of the step that starts there counts as well.
double MaskPointRequirement(const PLACEDAT& place, int k)
{
    // With two points below the pass band, points 2 and 3 are the innermost ones and keep their
    // own loss. Point 1 is compared with point 2, and point 4 with point 3. MaskRequirement
    // answers for one side of a step; here the higher side decides.
    const double own = place.MaskLossDb[MaskSlot(k)];
    if (LowpassForm(place)) // the steps rise or fall from the pass band outwards
        return k > 1 ? std::max(own, place.MaskLossDb[MaskSlot(k - 1)]) : own;
    const int below = place.MaskPointsBelow;
    const int last = std::min<int>(below + place.MaskPointsAbove, 14);
    if (k < below)
        return std::max(own, place.MaskLossDb[MaskSlot(k + 1)]);
    if (k > below + 1 && k <= last)
        return std::max(own, place.MaskLossDb[MaskSlot(k - 1)]);
    return own;
}

// Inverse of ApproxZ, taking t = z * z. In the low-pass form t = 0.75 gives sqrt(1 / 0.25) = 2; a
// t below 0 would give f under 1, and its reciprocal is returned to stay in the stop band. In the
// band-pass form t below 1 belongs to the upper stop band and t above 1 to the lower one.
double FrequencyOfT(const ApproxState& state, const PLACEDAT& place, double t)
{
    if (LowpassForm(place)) {
        const double f = std::sqrt(1.0 / (1.0 - t));
        return f < 1.0 ? 1.0 / f : f;
    }
    // t from the search stays within its gap; a rounding past DC is DC.
    return std::sqrt(std::max(0.0, (state.ApproxF2Sq - state.ApproxF1Sq * t) / (1.0 - t)));
}

// The band-pass gap that starts at 0 Hz without a zero there: its loss may fall all the
// way down to DC, where the gap's least loss then sits.
bool StartsAtBareDc(const PLACEDAT& place, double a)
{
    return !LowpassForm(place) && place.ZerosAtDc == 0 && place.PassbandLow > 0.0 &&
           std::fabs(place.PassbandLow * a - place.PassbandHigh) <= 1e-12 * place.PassbandHigh;
}

} // namespace

// Finds the least loss between two neighbouring zeros at z = a and z = b, a below b, by a secant
// search for the root of LossSlope in t. Fmin, Amin and the margin against the mask go to the
// state even when the search does not settle; the return value tells whether it did. b = 1 means
// that the gap runs to infinity.
bool FindStopbandMinimum(ApproxState& state, const PLACEDAT& place, double a, double b)
{
    // a * b is the exact root of the slope when just the two end zeros count: a / (a * a - t) + b
    // / (b * b - t) = 0 gives t = a * b. The other zeros then shift it only by what the secant
    // search corrects.
    double t0 = a * b;
    if (!LowpassForm(place) && place.PassbandLow * a == place.PassbandHigh) {
        // The same two-zero solution with weight mD on the zero at DC. With mD = 1 the correction
        // is 1; with mD = 0 the start falls on t = a * a, DC itself.
        const double mD = place.ZerosAtDc / 2.0;
        const double r = place.PassbandHigh / place.PassbandLow;
        t0 = t0 * (r + mD * b) / (mD * r + b);
    }
    if (b == 1.0) {
        // The same for weight mI at infinity. With a = 0.5 and one zero there, mI = 0.5 and t0
        // moves from 0.5 to 0.5 * 1.25 / 1.0 = 0.625, nearer to the weaker zero.
        const double mI = place.ZerosAtInfinity / 2.0;
        t0 = t0 * (mI * a + 1.0) / (mI + a);
    }
    // A step past either zero lands 0.001 in t inside it. A band-pass gap narrower than
    // that takes a quarter of its width, so that no iterate leaves the gap (outside it t
    // has no real frequency); the low-pass designs keep the fixed step they were tuned on.
    const bool bandpass = !LowpassForm(place);
    // For a band-pass gap of width 0.0004 in t this gives an inset of 0.0001, a first step of 4e-6
    // and a tolerance of 4e-7.
    const double width = b * b - a * a;
    const bool narrow = bandpass && width <= 0.001;
    const double inset = narrow ? 0.25 * width : 0.001;
    // So is the first step and the tolerance: a narrow gap is searched to the same share
    // of its width as a wide one.
    const double firstStep = narrow ? 1e-2 * width : 1e-5;
    const double tolerance = narrow ? 1e-3 * width : 1e-6;
    double s0 = LossSlope(state, place, t0);
    double t1 = t0 - firstStep;
    bool settled = false;
    for (int step = 0; step < SecantStepCap; ++step) {
        const double s1 = LossSlope(state, place, t1);
        double t2 = (t0 * s1 - t1 * s0) / (s1 - s0);
        if (!std::isfinite(t2))
            break; // flat slope difference: keep the last iterate
        // The slope has poles at both ends of the gap. An iterate past one of them would converge
        // on the minimum of another gap, so it is put back just inside.
        if (t2 < a * a)
            t2 = a * a + inset;
        if (t2 > b * b)
            t2 = b * b - inset;
        s0 = s1;
        t0 = t1;
        t1 = t2;
        if (std::fabs(t1 - t0) < tolerance) {
            settled = true;
            break;
        }
    }
    // The loop can end on the non-finite break or the step cap, so the last iterate is held to the
    // gap before it becomes a frequency.
    if (bandpass)
        t1 = std::clamp(t1, std::min(a * a, b * b), std::max(a * a, b * b));
    if (!bandpass && width <= 0.001 && width > 0.0) {
        // The fixed step overshoots a low-pass gap this narrow into its neighbours: the
        // gap's one minimum is narrowed down inside it instead.
        const auto [lo, hi] = NarrowToLargest(a * a, b * b, NarrowGapSteps, [&](double t) {
            return -ApproxLossDb(state, place, FrequencyOfT(state, place, t));
        });
        t1 = 0.5 * (lo + hi);
        settled = true;
    }
    state.ApproxFmin = FrequencyOfT(state, place, t1);
    state.ApproxAmin = ApproxLossDb(state, place, state.ApproxFmin);
    // The search stops a step inside the gap: where the loss still falls towards a bare
    // DC, DC holds the least loss.
    if (StartsAtBareDc(place, a)) {
        const double atDc = ApproxLossDb(state, place, 0.0);
        if (atDc <= state.ApproxAmin) {
            state.ApproxFmin = 0.0;
            state.ApproxAmin = atDc;
        }
    }
    // A negative margin means that the loss falls short of the mask at this frequency.
    state.ApproxMargin = state.ApproxAmin - MaskRequirement(place, state.ApproxFmin);
    return settled;
}

// Least loss of the gap between the zero at z = a and infinity, limited to frequencies up to
// `far`. Note the mixed units: `a` is a z value, `far` a frequency. When the end wins, the margin
// has to be formed anew, since the mask may ask another loss there.
void FindOuterGapMinimum(ApproxState& state, const PLACEDAT& place, double a, double far)
{
    FindStopbandMinimum(state, place, a, 1.0);
    // The loss has one minimum in the gap: beyond it, or where the loss still falls at
    // the range's end, the end holds the least loss of the range.
    const double atFar = ApproxLossDb(state, place, far);
    if (state.ApproxFmin > far || atFar < state.ApproxAmin) {
        state.ApproxFmin = far;
        state.ApproxAmin = atFar;
        state.ApproxMargin = atFar - MaskRequirement(place, far);
    }
}

// Stores the gap last searched under its number, after checking the mask points between fLow and
// fHigh. At a step of the mask the margin can be smaller than at the loss minimum: 42 dB against
// 40 leaves 2 dB, but 50 dB at a point asking 49.5 leaves 0.5, and that point is recorded instead.
// The comparison starts from the margin already in the state.
void RecordStopbandMinimum(ApproxState& state, const PLACEDAT& place, int n, int nSpec, double fLow, double fHigh)
{
    for (int k = 1; k <= std::min(nSpec, 15); ++k) {
        const double f = place.MaskFrequency[k];
        if (f < fLow || f > fHigh)
            continue;
        const double a = ApproxLossDb(state, place, f);
        const double required = MaskPointRequirement(place, k);
        if (a - required < state.ApproxMargin) {
            state.ApproxMargin = a - required;
            state.ApproxFmin = f;
            state.ApproxAmin = a;
        }
    }
    // Low-pass gaps are stored one number lower than the caller counts them.
    if (LowpassForm(place))
        n -= 1;
    if (n < 0 || n > ApproxMaxGaps)
        return;
    state.MinimaFreq[n] = state.ApproxFmin;
    state.MinimaLoss[n] = state.ApproxAmin;
    state.MinimaMargin[n] = state.ApproxMargin;
}

// Picks the gap with the smallest margin and lists the gaps unless Quiet is set. The return value
// is 1 when two successive margins differ by less than 0.01 dB; `previous` starts at 0, so a first
// margin that close to zero sets it too.
int ReportStopbandMinima(ApproxState& state, PLACEDAT& place, int count, TextPage& page)
{
    count = std::clamp(count, 0, ApproxMaxGaps);
    // Slot 0 holds the running smallest margin, not a gap. 1000 is a start value that real margins
    // undercut, and it stays when count is 0.
    state.MinimaMargin[0] = 1000.0;
    double previous = 0.0;
    int flag = 0;
    for (int i = 1; i <= count; ++i) {
        if (std::fabs(previous - state.MinimaMargin[i]) < 0.01)
            flag = 1;
        previous = state.MinimaMargin[i];
        if (state.MinimaMargin[i] < state.MinimaMargin[0]) {
            state.MinimaMargin[0] = state.MinimaMargin[i];
            // FiniteZeros[0] carries the frequency of the worst gap back to the caller, also in
            // quiet mode.
            place.FiniteZeros[0] = state.MinimaFreq[i];
        }
    }
    if (place.Quiet != 0)
        return flag;
    WriteAt(page, state.ApproxLineCursor, " ");
    for (int i = 1; i <= count; ++i) {
        if (LowpassForm(place)) {
            WriteAt(page, state.ApproxLineCursor, "Fmin[%d]=%6.4f Amin=%6.4f Margin=%6.4f", i, state.MinimaFreq[i],
                    state.MinimaLoss[i], state.MinimaMargin[i]);
        } else {
            WriteAt(page, state.ApproxLineCursor, "Fmin[%d]=%6.4f (%s) Amin=%6.4f Margin=%6.4f", i,
                    state.MinimaFreq[i] / DimBlock->FrequencyFactor, FieldText(DimBlock->FrequencyUnit).c_str(),
                    state.MinimaLoss[i], state.MinimaMargin[i]);
        }
    }
    return flag;
}

// Newton search from `start` for the stop-band frequency where the loss equals `level`. It returns
// 0 when an iterate is not finite or enters the pass band, or when the step cap is reached, so 0
// means no result.
double FrequencyAtLoss(const ApproxState& state, const PLACEDAT& place, double level, double start)
{
    double f = start;
    for (int step = 0; step < FrequencyStepCap; ++step) {
        if (!std::isfinite(f))
            return 0.0;
        if (LowpassForm(place) ? f < 1.0 : (f > place.PassbandLow && f < place.PassbandHigh))
            return 0.0;
        const double e1 = level - ApproxLossDb(state, place, f);
        const double e2 = level - ApproxLossDb(state, place, f + 1e-6);
        // Forward difference over 1e-6 of level minus loss. If the loss is 2 dB too high and rises
        // 0.5 dB per unit of frequency, e1 = -2 and d = -0.5, so delta = 4 and f drops by 4.
        const double d = 1000000.0 * (e2 - e1);
        if (d == 0.0)
            return f;
        const double delta = e1 / d;
        const double next = f - delta;
        // In hertz the tolerance may lie below the spacing of doubles: stop when f stays put.
        if (std::fabs(delta) <= 1e-12 || next == f)
            return std::isfinite(next) ? next : 0.0;
        f = next;
    }
    return 0.0;
}

// Asks for a frequency range and writes one loss row per stop-band frequency. An empty answer
// leaves `to` at 0 and ends without a table.
void TransferFunctionTable(ApproxState& state, const PLACEDAT& place, TextPage& page)
{
    double from = 0.0, to = 0.0, step = 0.0;
    state.ApproxLineCursor = 0;
    page.NextLine = 2;
    const bool lowpass = LowpassForm(place);
    const std::string prompt = lowpass ? std::string("From, To, Step (Norm'd Freq.) ")
                                       : FormatText("From, To, Step (%s) ", FieldText(DimBlock->FrequencyUnit).c_str());
    const char* answer = AskValue("(Cr for menu) ", prompt);
    std::sscanf(answer, "%lf,%lf,%lf", &from, &to, &step);
    // The low-pass mapping divides by w * w, so the table does not start at exactly 0.
    if (from == 0.0)
        from = 1e-5;
    // To = 1 without a step asks for a single row: the range shrinks to From, and a step of |From|
    // passes the end after one round.
    if (to == 1.0 && step == 0.0) {
        to = from;
        step = std::fabs(from);
    }
    if (to == 0.0)
        return;
    if (step < 0.0) {
        if (step > -2.0) { // fewer than two points never reach To
            ShowSystemMessage(TableStepMessage);
            return;
        }
        // A negative step is a number of points. From 1 to 2 with -5 gives (1 - 2) / (-4) = 0.25
        // and so the five rows 1, 1.25, 1.5, 1.75 and 2.
        step = (from - to) / (step + 1.0);
    }
    // Written as !(step > 0.0) so that NaN is refused as well. A point count with From above To
    // also ends here, since its step comes out negative.
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(from) || !std::isfinite(to)) {
        ShowSystemMessage(TableStepMessage);
        return;
    }
    // The entries are in the shown unit, while the loss functions and band edges use the internal
    // one. Rows are divided by the same factor again when written.
    if (!lowpass) {
        from *= DimBlock->FrequencyFactor;
        to *= DimBlock->FrequencyFactor;
        step *= DimBlock->FrequencyFactor;
    }
    WriteAt(page, state.ApproxLineCursor, "Transfer Function Analysis");
    WriteAt(page, state.ApproxLineCursor, " ");
    // Set by a stop-band row and cleared by the pass band line, so a run of pass band frequencies
    // gives one line. A table that starts inside the pass band gets none before its first
    // stop-band row.
    bool passbandMark = false;
    // Small tolerance so that a step that divides the range exactly reaches To.
    const double end = to + 1e-9 * std::fabs(step);
    int points = 0;
    for (double f = from; f <= end && points < TablePointCap; f += step, ++points) {
        // The last line of the page is kept for the notice that the table was cut.
        if (state.ApproxLineCursor >= TextPageLines - 1) {
            WriteAt(page, state.ApproxLineCursor, "%s", TableCutLine);
            break;
        }
        if (lowpass) {
            if (f >= 1.0)
                WriteAt(page, state.ApproxLineCursor, " %9.4f%8.3f dB. ", f, ApproxLossDb(state, place, f));
        } else if (f > place.PassbandHigh || f < place.PassbandLow) {
            WriteAt(page, state.ApproxLineCursor, " %9.4f%8.3f dB. ", f / DimBlock->FrequencyFactor,
                    ApproxLossDb(state, place, f));
            passbandMark = true;
        } else if (passbandMark) {
            WriteAt(page, state.ApproxLineCursor, "   -- PASSBAND -- ");
            passbandMark = false;
        }
        // A step below the spacing of doubles at f would repeat the same row until the point cap.
        if (f + step == f)
            break;
    }
}

// ---------------------------------------------------------------- natural modes

void BuildZeroPolynomial(const PLACEDAT& place, double out[ApproxPolySize])
{
    // Expands the product of (y + WorkZeros[k]) for k = 1 to the order, ascending and in place.
    // The inner loop runs downwards because it needs the old out[i - 1]. With zeros 2 and 3 the
    // array goes from 1 to {2, 1} and then to {6, 5, 1}, which is 6 + 5y + y^2.
    const int n = std::clamp<int>(place.FilterOrder, 0, ApproxPolySize - 1);
    std::fill(out, out + ApproxPolySize, 0.0);
    out[0] = 1.0;
    for (int k = 1; k <= n; ++k) {
        const double r = place.WorkZeros[k];
        for (int i = k; i >= 1; --i)
            out[i] = out[i - 1] + r * out[i];
        out[0] *= r;
    }
}

// Finds a factor x^2 + p x + q of a polynomial given in descending order with leading coefficient
// 1. n must be at least 3, since e[n - 3] is read. On a non-finite correction p and q stay as they
// were before it.
void BairstowQuadraticFactor(int n, const double a[], double& p, double& q)
{
    p = 0.8;
    q = 0.8;
    double b[ApproxPolySize + 1] = {};
    double e[ApproxPolySize + 1] = {};
    for (int it = 0; it < BairstowIterations; ++it) {
        // b is the quotient by the present trial factor. b[n - 1] and b[n] are what is left over,
        // and both go to 0 when the factor divides exactly.
        b[0] = 1.0;
        b[1] = a[1] - p;
        for (int i = 2; i <= n; ++i)
            b[i] = a[i] - p * b[i - 1] - q * b[i - 2];
        // Dividing b once more gives the partial derivatives of these remainders, from which dp
        // and dq follow as a 2 by 2 Newton step.
        e[0] = 1.0;
        e[1] = b[1] - p;
        for (int i = 2; i <= n - 1; ++i)
            e[i] = b[i] - p * e[i - 1] - q * e[i - 2];
        const double eBar = e[n - 1] - b[n - 1];
        const double den = e[n - 2] * e[n - 2] - eBar * e[n - 3];
        const double dp = (b[n - 1] * e[n - 2] - b[n] * e[n - 3]) / den;
        const double dq = (b[n] * e[n - 2] - b[n - 1] * eBar) / den;
        if (!std::isfinite(dp) || !std::isfinite(dq))
            return;
        p += dp;
        q += dq;
        if (std::fabs(dp) < 1e-15 && std::fabs(dq) < 1e-15)
            return;
    }
}

// Divides the descending polynomial a by (y - x), lowers n by 1 and returns x with its sign
// changed. x must not be 0. The quotient is computed from both ends and joined where the two agree
// best, because rounding errors grow along each recursion. For {1, -5, 6} and x = 2 both give {1,
// -3}; n becomes 1 and x becomes -2.
void DeflateLinearFactor(int& n, double& x, double a[])
{
    double f[ApproxPolySize + 1] = {};
    double g[ApproxPolySize + 1] = {};
    f[0] = 1.0;
    for (int i = 1; i <= n; ++i)
        f[i] = a[i] + x * f[i - 1];
    g[n] = 0.0;
    if (n >= 1)
        g[n - 1] = -a[n] / x;
    for (int i = n - 2; i >= 0; --i)
        g[i] = (g[i + 1] - a[i + 1]) / x;
    // s is the index from which the backward values are used. s = n keeps the forward quotient
    // whole, and s = 0 takes the backward one throughout. Zero coefficients are skipped, as the
    // difference is taken relative to them.
    int s = 0;
    double e = std::fabs(g[0] - 1.0);
    for (int i = 1; i <= n; ++i) {
        if (a[i] == 0.0)
            continue;
        const double d = std::fabs((g[i] - f[i]) / a[i]);
        if (d <= e) {
            e = d;
            s = i;
        }
    }
    if (s < n)
        for (int i = s; i <= n - 1; ++i)
            f[i] = g[i];
    for (int i = 0; i <= n - 1; ++i)
        a[i] = f[i];
    n -= 1;
    x = -x;
}

// Divides a by y^2 + p y + q with the same joining of a forward and a backward quotient, and
// lowers n by 2. q must not be 0. For {1, 4, 5, 6} with p = 1 and q = 2, forward gives 1 and 3,
// and backward gives 6 / 2 = 3 and (5 - 3) / 2 = 1.
void DeflateQuadraticFactor(int& n, double a[], double p, double q)
{
    double f[ApproxPolySize + 1] = {};
    double g[ApproxPolySize + 1] = {};
    f[0] = 1.0;
    f[1] = a[1] - p;
    for (int i = 2; i <= n - 2; ++i)
        f[i] = a[i] - p * f[i - 1] - q * f[i - 2];
    g[n - 2] = a[n] / q;
    if (n >= 3)
        g[n - 3] = (a[n - 1] - p * g[n - 2]) / q;
    for (int i = n - 4; i >= 0; --i)
        g[i] = (a[i + 2] - p * g[i + 1] - g[i + 2]) / q;
    int s = 0;
    double e = std::fabs(g[0] - 1.0);
    for (int i = 1; i <= n - 2; ++i) {
        if (a[i] == 0.0)
            continue;
        const double d = std::fabs((f[i] - g[i]) / a[i]);
        if (d <= e) {
            e = d;
            s = i;
        }
    }
    if (a[1] != 0.0) {
        for (int i = 1; i <= n - 1; ++i) {
            const double d = std::fabs((f[i - 1] - g[i - 1]) * q / a[1]);
            if (d <= e) {
                e = d;
                s = i;
            }
        }
    }
    // s = n - 1 lies past the last quotient coefficient and means that the forward quotient is
    // kept unchanged.
    if (s != n - 1)
        for (int i = s; i <= n - 2; ++i)
            f[i] = g[i];
    for (int i = 0; i <= n - 2; ++i)
        a[i] = f[i];
    n -= 2;
}

// Turns each factor z^2 + p z + q into a mode s = re + j im through s^2 = (1 - W^2 z^2) / (z^2 -
// 1). Both parts are returned as magnitudes, in slots 1 to m. With p = q = 2 and W = 0, h = v = 1,
// s^2 has the parts -0.2 and 0.4, and the mode is about 0.352 and 0.569.
void QuadFactorsToPoles(int m, const double p[], const double q[], double re[], double im[], double W)
{
    const double w2 = W * W;
    for (int k = 1; k <= m; ++k) {
        const double h = p[k] / 2.0;
        // A factor with real roots has no mode: take its nearest complex pair (v = 0).
        const double v = std::sqrt(std::max(0.0, q[k] - p[k] * p[k] / 4.0));
        const double p2 = h * h - v * v;
        const double q4 = 4.0 * h * h * v * v;
        const double dn = q4 + (p2 - 1.0) * (p2 - 1.0);
        const double aq = 1.0 - p2 * w2;
        const double x = (aq * (p2 - 1.0) - 4.0 * w2 * h * h * v * v) / dn;
        const double y = 2.0 * (aq * h * v + (p2 - 1.0) * w2 * h * v) / dn;
        const double mag = std::sqrt(x * x + y * y);
        // Square root of x + j y by the half angle, whose tangent is y / (x + mag). When y is 0
        // and x is not positive, e is 0 and the angle is undefined; the root is then purely
        // imaginary.
        const double g = x + mag;
        const double e = y * y + g * g;
        re[k] = e > 0.0 ? std::sqrt(mag * g * g / e) : 0.0;
        im[k] = e > 0.0 ? std::sqrt(y * y * mag / e) : std::sqrt(std::max(0.0, -x));
    }
}

namespace {

// Newton search for the real root of the ascending polynomial b (degree n) from -10.
double RealRoot(const double b[], int n)
{
    double x = -10.0;
    for (int step = 0; step < NewtonRootSteps; ++step) {
        double p = 0.0, dp = 0.0;
        // Horner's scheme for value and derivative together. dp must be updated first, as it needs
        // p from before this step.
        for (int i = n; i >= 0; --i) {
            dp = dp * x + p;
            p = p * x + b[i];
        }
        const double dx = p / dp;
        if (!std::isfinite(dx))
            break;
        x -= dx;
        if (std::fabs(dx) < 1e-15)
            break;
    }
    return x;
}

void ListNaturalModes(const PLACEDAT& place, TextPage& page, int modes)
{
    int32_t line = 0;
    WriteAt(page, line, "> Locations and Q of natural modes in the second quadrant <");
    WriteAt(page, line, "       Locations are normalized to the pass band edge");
    WriteAt(page, line, " ");
    WriteAt(page, line, "    Real     Imaginary   Zero freq.    Q");
    WriteAt(page, line, " ");
    for (int k = 1; k <= modes; ++k) {
        const double re = place.PoleRe[k];
        const double im = place.PoleIm[k];
        const double f = std::sqrt(re * re + im * im);
        // With re = 0.5 and im = 0.866 the distance from the origin is 1 and Q is 1.
        WriteAt(page, line, "     %6.2f     %6.2f      %6.2f     %6.2f", re, im, f, f / (2.0 * re));
    }
    page.LastLine = std::min<int32_t>(line, TextPageLines) - 1;
}

// B + Y D, the running product of the factors (U + R y) + V Y, Y^2 = -(1 - y)(1 - W2 y).
void NaturalModePolynomial(PLACEDAT& place, int m, const double p[], const double q[], double w2)
{
    // B and D live in PolyA and PolyB, so the deflated polynomial in PolyA is lost here. The
    // caller must have taken its last factor out before.
    double* b = place.PolyA;
    double* d = place.PolyB;
    std::fill(b, b + ApproxPolySize, 0.0);
    std::fill(d, d + ApproxPolySize, 0.0);
    b[0] = 1.0;
    for (int k = 1; k <= m; ++k) {
        const double t1 = 2.0 * q[k] - p[k] * p[k];
        const double t2 = q[k] * q[k];
        // The squares of a and bb are y^2 + t1 y + t2 at y = 1 and, times W2^2, at y = 1 / W2. Y
        // vanishes at both points, which gives U + R = a and W2 U + R = bb. r and u are written as
        // quotients of sums rather than as differences of a and bb. With p = q = 2 and W2 = 0: a =
        // 2.236, bb = 1, r = 1, u = 1.236 and v = 1.572.
        const double a = std::sqrt(1.0 + t1 + t2);
        const double bb = std::sqrt(1.0 + w2 * t1 + w2 * w2 * t2);
        const double r = ((1.0 + t1) * w2 + 1.0) / (w2 * a + bb);
        const double u = ((1.0 + w2) * t2 + t1) / (bb + a);
        const double v = std::sqrt((t2 * r * r + (u - t1 * r) * u) / (a * bb));
        // Overwrites the zeros that BuildZeroPolynomial reads, so WorkZeros has to be filled again
        // before another synthesis.
        place.WorkZeros[k] = r;
        if (k == 1) {
            b[0] = u;
            b[1] = r;
            d[0] = v;
            continue;
        }
        // Each new coefficient needs the old b and d, hence the copies. The bracket in nb is Y^2 D
        // with Y^2 = -1 + (1 + W2) y - W2 y^2.
        double nb[ApproxPolySize] = {};
        double nd[ApproxPolySize] = {};
        for (int i = 0; i <= k; ++i) {
            const double bi1 = i >= 1 ? b[i - 1] : 0.0;
            const double di1 = i >= 1 ? d[i - 1] : 0.0;
            const double di2 = i >= 2 ? d[i - 2] : 0.0;
            nb[i] = u * b[i] + r * bi1 + v * (-d[i] + (1.0 + w2) * di1 - w2 * di2);
            nd[i] = u * d[i] + r * di1 + v * b[i];
        }
        std::copy(nb, nb + ApproxPolySize, b);
        std::copy(nd, nd + ApproxPolySize, d);
    }
}

} // namespace

// Builds the polynomial of the zeros, weights alternate coefficients with the ripple, splits the
// result into one real root for an odd order and quadratic factors, and derives the modes and the
// polynomials B, D and numerator from these. Returns the order divided by 2, rounded down, but 1
// for order 1.
int SynthesizeNaturalModes(PLACEDAT& place, TextPage& page, double rippleDb)
{
    const int n = std::clamp<int>(place.FilterOrder, 1, ApproxPolySize - 1);
    const int m = n / 2;
    const bool odd = n % 2 == 1;
    const double rho = std::pow(10.0, rippleDb / 20.0);
    const double w2 = place.EdgeRatio * place.EdgeRatio;

    double* b = place.PolyA; // the zero polynomial, then the polynomial being deflated
    BuildZeroPolynomial(place, b);
    // The numerator takes the even coefficients before the ripple weighting below changes the
    // array.
    for (int k = 0; k <= m; ++k)
        place.PolyNumerator[k] = b[2 * k];
    // Both branches leave the leading coefficient b[n] at 1, which the deflation routines count
    // on.
    for (int i = odd ? 0 : 1; i <= n - 1; i += 2)
        b[i] = odd ? b[i] * rho : b[i] / rho;

    double x = 0.0;
    if (odd)
        x = RealRoot(b, n);
    // RealRoot reads ascending coefficients, the deflation routines descending ones, so the order
    // is reversed between them.
    std::reverse(b, b + n + 1);
    int degree = n;
    if (odd)
        DeflateLinearFactor(degree, x, b);
    double p[ApproxPolySize] = {};
    double q[ApproxPolySize] = {};
    // Stops one factor early: order 4 or 5 runs once and leaves degree 2, whose coefficients b[1]
    // and b[2] are the last p and q.
    for (int j = 1; j <= (n - 2) / 2; ++j) {
        BairstowQuadraticFactor(degree, b, p[j], q[j]);
        DeflateQuadraticFactor(degree, b, p[j], q[j]);
    }
    if (m >= 1) {
        p[m] = b[1];
        q[m] = b[2];
    }

    QuadFactorsToPoles(m, p, q, place.PoleRe, place.PoleIm, place.EdgeRatio);
    if (odd) {
        // The mapping of QuadFactorsToPoles for a real root with W = 0: s^2 = 1 / (x * x - 1). x =
        // 2 gives 0.577. The magnitude of x must exceed 1.
        place.PoleRe[m + 1] = std::sqrt(1.0 / (x * x - 1.0));
        place.PoleIm[m + 1] = 0.0;
    }
    if (place.Quiet == 0)
        ListNaturalModes(place, page, odd ? m + 1 : m);

    NaturalModePolynomial(place, m, p, q, w2);
    double* d = place.PolyB;
    if (!odd) {
        for (int i = 0; i <= m; ++i) {
            b[i] *= rho;
            d[i] *= rho;
        }
    } else {
        // Multiplies B + Y D by the real root's factor (sigma + Y). Y^2 is taken as y - 1, the
        // relation for W2 = 0, which gives the di1 - d[i] term.
        const double sigma = std::sqrt(x * x - 1.0);
        double nb[ApproxPolySize] = {};
        double nd[ApproxPolySize] = {};
        for (int i = 0; i <= m; ++i) {
            const double di1 = i >= 1 ? d[i - 1] : 0.0;
            nb[i] = sigma * b[i] + di1 - d[i];
            nd[i] = sigma * d[i] + b[i];
        }
        std::copy(nb, nb + m + 1, b);
        std::copy(nd, nd + m + 1, d);
    }

    // Scales the numerator so that it equals B at y = 1, where a polynomial is the sum of its
    // coefficients. Sums of 2 and 3 multiply each coefficient by 1.5.
    double sumA = 0.0, sumB = 0.0;
    for (int i = 0; i <= m; ++i) {
        sumA += place.PolyNumerator[i];
        sumB += b[i];
    }
    for (int i = 0; i <= m; ++i)
        place.PolyScaledNumerator[i] = place.PolyNumerator[i] * sumB / sumA;
    return (n - 2) / 2 + 1;
}

// ---------------------------------------------------------------- ladder extraction

double ExtractElementAtZero(int n, double alpha, double z, double beta, const double P[], const double Q[], double R[])
{
    // With y0 = z * z and G = alpha y + beta, K = P / (G Q) at y0, and R = (P - K G Q) / (y - y0).
    // K makes the numerator vanish at y0, so the division leaves no remainder. P = 3 + y and Q = 1
    // + y with G = 1 and z = 1 give K = 4 / 2 = 2 and 1 - y, so R[0] = -1.
    const double y0 = z * z;
    const double g0 = alpha * y0 + beta;
    if (n <= 0)
        return P[0] / (Q[0] * g0);
    const double k = PolyValue(P, n, y0) / (g0 * PolyValue(Q, n, y0));
    // Numerator P - K G Q, degree up to n + 1.
    double c[LadderPolySize + 2] = {};
    for (int i = 0; i <= n + 1; ++i) {
        const double pi = i <= n ? P[i] : 0.0;
        const double qi = i <= n ? Q[i] : 0.0;
        const double qi1 = i >= 1 ? Q[i - 1] : 0.0;
        c[i] = pi - k * (alpha * qi1 + beta * qi);
    }
    // Exact division by (y - y0), from the top.
    double quotient[LadderPolySize + 2] = {};
    quotient[n] = c[n + 1];
    for (int i = n; i >= 1; --i)
        quotient[i - 1] = c[i] + y0 * quotient[i];
    // R receives n coefficients and R[n] is left alone; LadderReducer clears it after a removal.
    // For n <= 0 nothing is written to R.
    for (int i = 0; i <= n - 1; ++i)
        R[i] = quotient[i];
    return k;
}

namespace {

// The factor G = alpha y + beta that one extraction divides out, and whether Q loses its top
// coefficient first.
struct Removal {
    bool clearTop; // clear Q's top coefficient first
    double alpha;
    double beta;
};

Removal Unit() { return {false, 0.0, 1.0}; }
Removal YMinusOne() { return {true, 1.0, -1.0}; }
Removal OneMinusW2Y(double w2, bool clearTop) { return {clearTop, -w2, 1.0}; }

// Holds the reduced pair P and Q and their common degree during the ladder extraction. P and Q are
// the caller's arrays and are used up. Remove leaves its remainder in r_, which one of the two set
// or shift calls must move on before the next removal.
class LadderReducer {
public:
    LadderReducer(int n, double* p, double* q) : n_(std::clamp(n, 0, LadderPolySize - 1)), p_(p), q_(q) {}

    double Remove(const Removal& g, double z)
    {
        if (g.clearTop)
            q_[n_] = 0.0;
        return ExtractElementAtZero(n_, g.alpha, z, g.beta, p_, q_, r_);
    }
    void SwapPQ()
    {
        for (int i = 0; i <= n_; ++i)
            std::swap(p_[i], q_[i]);
    }
    void ClearRTop() { r_[n_] = 0.0; }
    void SetPFromR(double scale)
    {
        for (int i = 0; i <= n_; ++i)
            p_[i] = scale * r_[i];
    }
    // (P, Q) = (Q, R)
    void ShiftDown()
    {
        // Copies Q to P before Q is overwritten by R; the other order would lose Q.
        for (int i = 0; i <= n_; ++i) {
            p_[i] = q_[i];
            q_[i] = r_[i];
        }
    }
    void DropDegreeWhenQTopZero()
    {
        // The exact comparison with 0 works after YMinusOne, which stores a plain 0.0 in the top
        // coefficient.
        if (q_[n_] == 0.0 && n_ > 0)
            --n_;
    }
    void DropDegree()
    {
        if (n_ > 0)
            --n_;
    }

private:
    int n_;
    double* p_;
    double* q_;
    double r_[LadderPolySize + 1] = {};
};

bool SeriesFirstForm(int code) { return code % 2 == 1; }

} // namespace

// Removes the zeros in the order of the codes, 1 to count, and writes element values to slots from
// 1 up. Codes 1 to 4 remove a whole zero at DC or infinity and use one slot. Codes 5 to 8 remove a
// finite zero and use two: a partial element, then the L and C of its trap. Finite zeros are taken
// from zeros[1] upwards as z values, so their order must match that of codes 5 to 8.
void SynthesizeLadder(int n, int count, const int codes[], double P[], double Q[], const double zeros[], double W,
                      double inductance[], double capacitance[])
{
    const double w2 = W * W;
    LadderReducer ladder(n, P, Q);
    int k = 1;
    // `state` records which form P / Q is in after the last removal. It decides whether P and Q
    // must be exchanged and which factor G belongs to the next extraction.
    int state = 1;
    int nextZero = 1;
    for (int c = 1; c <= count; ++c) {
        const int code = codes[c];
        if (code < 1 || code > 8)
            continue;
        const bool upper = state >= 3; // the function is of the 3/4 kind
        if (code <= 4) {
            const bool atDc = code <= 2;
            if (atDc && W == 0.0)
                continue; // no zero at DC in the low-pass form
            const int swapState = upper ? (atDc ? 4 : 3) : 2;
            if (state == swapState)
                ladder.SwapPQ();
            // DC lies at z = 1 / W and infinity at z = 1, hence the skip above for W = 0.
            const double z = atDc ? 1.0 / W : 1.0;
            Removal g = Unit();
            if (!upper)
                g = atDc ? YMinusOne() : OneMinusW2Y(w2, false);
            const double kv = ladder.Remove(g, z);
            ladder.ClearRTop();
            ladder.SetPFromR(atDc ? -1.0 / w2 : 1.0);
            // Removals at DC yield the reciprocal of the element value, those at infinity the
            // value itself.
            const double value = atDc ? 1.0 / kv : kv;
            const bool capacitor = code == 1 || code == 4;
            (capacitor ? capacitance : inductance)[k] = value;
            state = upper ? 2 : (atDc ? 4 : 3);
            ++k;
            ladder.DropDegreeWhenQTopZero();
            continue;
        }
        const bool below = code <= 6;
        const double zf = zeros[nextZero];
        const int swapState = upper ? (below ? 4 : 3) : 2;
        if (state == swapState)
            ladder.SwapPQ();
        Removal first = Unit();
        Removal second = Unit();
        if (upper)
            second = below ? YMinusOne() : OneMinusW2Y(w2, true);
        else
            first = below ? YMinusOne() : OneMinusW2Y(w2, false);
        // The partial element shifts the remaining function so that the finite zero can be taken
        // out completely by the second extraction, at the same zf. ShiftDown between the two makes
        // the remainder the new Q.
        const double k1 = ladder.Remove(first, zf);
        const double value = below ? 1.0 / k1 : k1;
        const bool capacitor = code == 5 || code == 8;
        (capacitor ? capacitance : inductance)[k] = value;
        ladder.ClearRTop();
        ladder.ShiftDown();
        const double k2 = ladder.Remove(second, zf);
        ladder.ClearRTop();
        state = upper ? (below ? 3 : 4) : 1;
        ++k;
        // a * b = (1 - zf^2) / (1 - W^2 zf^2), which is 1 / w^2 at the zero, so the trap resonates
        // there whatever k2 is. With W = 0 and zf^2 = 0.75 the zero is at w = 2, a = k2, b = 0.25
        // / k2, and the product is 0.25.
        const double a = (1.0 - w2) * k2 / (1.0 - w2 * zf * zf);
        const double b = (1.0 - zf * zf) / ((1.0 - w2) * k2);
        if (SeriesFirstForm(code)) {
            capacitance[k] = a;
            inductance[k] = b;
        } else {
            inductance[k] = a;
            capacitance[k] = b;
        }
        ladder.ShiftDown();
        ++nextZero;
        ++k;
        ladder.DropDegree();
    }
}

namespace {

// The element family of a code: 0 the DC codes {1, 2, 5, 6}, 1 the infinity codes.
int CodeFamily(int code) { return (code == 1 || code == 2 || code == 5 || code == 6) ? 0 : 1; }

// The code before which `code` may not stand: two series (or two shunt) elements of
// one family would meet and merge.
bool RepeatsSide(int previous, int code)
{
    auto follows = [previous](int a, int b) { return previous == a || previous == b; };
    switch (code) {
    case 1: case 5: return follows(1, 6);
    case 2: case 6: return follows(2, 5);
    case 3: case 7: return follows(3, 8);
    default: return follows(4, 7);
    }
}

} // namespace

// Walks the codes once, counting the zeros they stand for, and stops at the first fault. dc and
// inf are filled in only when the walk reaches the end. Other characters are skipped, and
// positions count codes, not characters.
ZeroOrderWalk WalkZeroOrder(std::string_view signs, std::string_view order)
{
    ZeroOrderWalk w;
    // Starts at 1 and grows with each change between odd and even codes of a family; a family
    // without a code is set back to 0 at the end. Order "134" has one DC form and a change from 3
    // to 4, so dc = 1 and inf = 2.
    int counted[2] = {1, 1}; // DC family, infinity family
    int sideForm[2] = {0, 0};
    int previous = 0;
    int position = 0;
    size_t zeroPosition = 0;
    for (const char ch : order) {
        if (ch < '1' || ch > '8')
            continue;
        const int code = ch - '0';
        ++position;
        const int side = CodeFamily(code);
        const int form = SeriesFirstForm(code) ? 1 : 2;
        if (sideForm[side] != 0 && sideForm[side] != form)
            ++counted[side];
        sideForm[side] = form;

        bool signError = false;
        if (code >= 5) {
            // Signs are matched to codes 5 to 8 in turn. Where the sign text is too short the
            // blank raises no sign error.
            const char sign = zeroPosition < signs.size() ? signs[zeroPosition] : ' ';
            ++zeroPosition;
            w.zeroNumber = static_cast<int>(zeroPosition);
            if (code <= 6) {
                ++w.below;
                signError = sign == '+';
            } else {
                ++w.above;
                signError = sign == '-';
            }
        }
        const bool successionError = RepeatsSide(previous, code);
        // When both faults fall on the same code, the succession is the one reported.
        if (successionError || signError) {
            w.fault = successionError ? ZeroOrderWalk::Succession : ZeroOrderWalk::Sign;
            w.position = position;
            w.code = code;
            w.previous = previous;
            return w;
        }
        previous = code;
    }
    for (int side = 0; side < 2; ++side)
        if (sideForm[side] == 0)
            counted[side] -= 1;
    w.dc = counted[0];
    w.inf = counted[1];
    return w;
}

namespace {

// The check's own line for counts that differ; empty when they agree.
std::string CountMismatch(int dcCount, int infCount, int belowCount, int aboveCount, const ZeroOrderWalk& w)
{
    std::string message = " ";
    bool wrong = false;
    auto compare = [&](int expected, int got, const char* format) {
        if (expected != got) {
            // The message is passed through its own format, so further mismatches are appended.
            // The number shown is what the codes give: two DC zeros against one in the design
            // yield " Dc= 2 <-error ".
            message = FormatText(format, message.c_str(), got);
            wrong = true;
        }
    };
    compare(dcCount, w.dc, "%sDc=%2d ");
    compare(infCount, w.inf, "%sInf.=%2d ");
    compare(belowCount, w.below, "%sf-=%2d ");
    compare(aboveCount, w.above, "%sf+=%2d ");
    return wrong ? message + "<-error " : std::string();
}

} // namespace

// Returns 1 when the order does not fit the design and 0 when it does. A succession fault returns
// at once, without a message and without setting `error`. The other faults show a message or, in
// quiet mode, set `error`, which is not reset on success.
int CheckZeroOrder(int dcCount, int infCount, int belowCount, int aboveCount, int quiet, int& error,
                   std::string_view signs, std::string_view order)
{
    const ZeroOrderWalk w = WalkZeroOrder(signs, order);
    if (w.fault == ZeroOrderWalk::Succession)
        return 1;
    std::string message = w.fault == ZeroOrderWalk::Sign ? std::string(ZeroOrderSignMessage)
                                                          : CountMismatch(dcCount, infCount, belowCount, aboveCount, w);
    if (message.empty())
        return 0;
    if (quiet == 0)
        ShowSystemMessage(message);
    else
        error = 1;
    return 1;
}

// Describes the first fault in words, or returns an empty text when the order fits. Counts are
// compared only after a walk without fault, as they are incomplete otherwise.
std::string ZeroOrderFault(int dcCount, int infCount, int belowCount, int aboveCount, std::string_view signs,
                           std::string_view order)
{
    const ZeroOrderWalk w = WalkZeroOrder(signs, order);
    const char* family = CodeFamily(w.code) == 0 ? "DC" : "infinity";
    switch (w.fault) {
    case ZeroOrderWalk::Succession:
        return FormatText(" Code %d at position %d cannot follow code %d: two %s elements of the %s codes would meet"
                          " (1 and 5 not after 1 or 6, 2 and 6 not after 2 or 5, 3 and 7 not after 3 or 8,"
                          " 4 and 8 not after 4 or 7).",
                          w.code, w.position, w.previous, SeriesFirstForm(w.code) ? "series" : "shunt", family);
    case ZeroOrderWalk::Sign:
        return FormatText("%s Code %d at position %d removes a zero %s the pass band, but zero %d of the order lies %s it"
                          " (5 and 6 remove a zero below, 7 and 8 one above).",
                          ZeroOrderSignMessage, w.code, w.position, w.code <= 6 ? "below" : "above", w.zeroNumber,
                          w.code <= 6 ? "above" : "below");
    default:
        break;
    }
    const std::string counts = CountMismatch(dcCount, infCount, belowCount, aboveCount, w);
    if (counts.empty())
        return counts;
    // Cuts the blank that CountMismatch leaves at the end, so that the colon follows directly.
    return FormatText("%s: the codes name %d zero(s) at DC, %d at infinity, %d below and %d above the pass band;"
                      " the design has %d, %d, %d and %d (one code 5 or 6 per zero below, 7 or 8 per zero above;"
                      " the DC codes 1, 2 and infinity codes 3, 4 count one zero, and one more at each change"
                      " between series-first and shunt-first codes of their family).",
                      counts.substr(0, counts.size() - 1).c_str(), w.dc, w.inf, w.below, w.above, dcCount, infCount,
                      belowCount, aboveCount);
}

// Finds a code 1 to 4 that is followed by another code for the same zero; empty when there is
// none. In "135" codes 1 and 5 share one DC zero and code 1 comes first, so it is reported with
// position 3. "531" passes.
std::string SharedZeroOrderFault(std::string_view order)
{
    struct Shared {
        int code, position, family, group;
    };
    std::vector<Shared> walked;
    int group[2] = {0, 0};
    int form[2] = {0, 0};
    int position = 0;
    for (const char ch : order) {
        if (ch < '1' || ch > '8')
            continue;
        const int code = ch - '0';
        const int family = CodeFamily(code);
        const int thisForm = SeriesFirstForm(code) ? 1 : 2;
        if (form[family] != thisForm)
            ++group[family]; // a change of form starts another zero of the family
        form[family] = thisForm;
        walked.push_back({code, ++position, family, group[family]});
    }
    for (size_t i = 0; i < walked.size(); ++i) {
        // Codes 5 to 8 take just a part of the zero at DC or infinity, so others may follow them.
        if (walked[i].code > 4)
            continue;
        for (size_t j = i + 1; j < walked.size(); ++j) {
            if (walked[j].family != walked[i].family || walked[j].group != walked[i].group)
                continue;
            return FormatText(" Code %d at position %d shares its zero at %s with code %d at position %d: a code 1"
                              " to 4 takes the whole zero, so it must come after every code that shares it.",
                              walked[i].code, walked[i].position, walked[i].family == 0 ? "DC" : "infinity",
                              walked[j].code, walked[j].position);
        }
    }
    return {};
}

void PrintLadderElement(ApproxState& state, TextPage& page, double val1, double val2, double val3, int kind,
                        int& line)
{
    // val1 = 0 marks a capacitor with its value in val2; otherwise val1 is an inductance. Kind 1
    // prints val1 as a resistance.
    const char letter = val1 == 0.0 ? 'C' : 'L';
    const double value = val1 == 0.0 ? val2 : val1;
    // Element values with three digits in fixed notation: a far zero's trap is tiny.
    const auto shown = [](double v) { return SignificantText(v, 3, ReadTextSmallest); };
    switch (kind) {
    case 1:
        WriteAt(page, line, " |--- R --|   %6s", shown(val1).c_str());
        break;
    case 2:
        WriteAt(page, line, " |--- %c --|    %6s", letter, shown(value).c_str());
        break;
    case 3:
        // Drawn between two successive elements of kind 3, so that they appear as separate parts.
        // The flag lives in the state because the elements arrive in separate calls.
        if (state.LadderDrawConnector != 0)
            WriteAt(page, line, " |         |");
        WriteAt(page, line, " |         %c    %6s", letter, shown(value).c_str());
        break;
    case 4:
        WriteAt(page, line, " |- L-C -|   %6s %6s f=%6.3f", shown(val1).c_str(), shown(val2).c_str(), val3);
        break;
    case 5:
        WriteAt(page, line, " |       ,-'-,");
        WriteAt(page, line, " |      L   C %6s %6s f=%6.3f", shown(val1).c_str(), shown(val2).c_str(), val3);
        WriteAt(page, line, " |       `-,-'");
        break;
    default:
        return;
    }
    state.LadderDrawConnector = kind == 3 ? 1 : 0;
}

// Exchange sort over slots 1 to n that carries the companion array along. Equal values keep their
// order, as the comparison is strict.
void SortPairsAscending(int n, double values[], double companion[])
{
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 1; i <= n - 1; ++i) {
            if (values[i + 1] < values[i]) {
                std::swap(values[i], values[i + 1]);
                // With the same array passed twice a second swap would undo the first, and the
                // outer loop would never end.
                if (companion != values)
                    std::swap(companion[i], companion[i + 1]);
                swapped = true;
            }
        }
    }
}

} // namespace corvane
