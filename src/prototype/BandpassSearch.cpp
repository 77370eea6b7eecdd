#include "prototype/BandpassPlacer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "design/PressClock.h"
#include "design/TextFormat.h"
#include "prototype/BandpassPlacerShared.h"
#include "platform/Ui.h"

// Search: the solver of the placement stage. It evaluates the stop-band minima of the
// placed zeros against the mask and moves the zeros by Newton steps towards equal
// margins, between the commands of the window.

namespace corvane {

using namespace bandpass_placer;

namespace {

constexpr int SeriesLength = 6;
// The report shows margins to 0.01 dB. A series gets somewhere when it betters the
// worst margin by more than that, or the levels' misfit by more than ProgressShare.
constexpr double ReportResolution = 0.01;
constexpr double ProgressShare = 0.01;

// Marks zero k's line of a solver report as the one in question.
void FlagZeroLine(TextPage& page, int k)
{
    const std::string head = FormatText("Fx[%d] =", k);
    for (int i = 0; i < TextPageLines; ++i) {
        std::string line = page.Line[i];
        if (line.rfind(head, 0) == 0 && line.find("<-- ?") == std::string::npos) {
            std::snprintf(page.Line[i], TextLineSize, "%s <-- ?", line.c_str());
            return;
        }
    }
}

} // namespace

// ---- Solver ----

std::optional<char> BandpassPlacerRun::SolverEnter()
{
    PLACEDAT& p = place_;
    const int n = p.FiniteZeroCount;
    const int m = MaskCount(p);
    if (n > BandpassMaxFiniteZeros || m > BandpassMaxMaskPoints || n < 0 || m < 0)
        return '!';
    approx_.ApproxEps2 = std::pow(10.0, 0.1 * spec_.RippleDb) - 1.0;
    const double f1 = p.PassbandLow, f2 = p.PassbandHigh;
    if (p.Resume == 0)
        std::copy(p.WorkZeros + 1, p.WorkZeros + 1 + n, p.FiniteZeros + 1);
    page_ = NewTextPage();
    approx_.ApproxLineCursor = 0;
    Put(*page_, approx_.ApproxLineCursor, autoSolving_ ? " --- SOLVING ---  " : " - EVALUATION -  ");
    WriteSolverHeading(*page_);
    nLow_ = nHigh_ = 0;
    for (int i = 1; i <= n; ++i) {
        nLow_ += p.FiniteZeros[i] < f1 ? 1 : 0;
        nHigh_ += p.FiniteZeros[i] > f2 ? 1 : 0;
        Put(*page_, approx_.ApproxLineCursor, "Fx[%d] = %9.4f %s%s", i, Shown(p.FiniteZeros[i]), Unit().c_str(),
            i == flaggedZero_ ? " <-- ?" : "");
    }
    flaggedZero_ = 0;
    p.MaskLossDb[0] = p.MaskLossDb[1];
    p.MaskFrequency[0] = 0.0;
    p.MaskLossDb[m + 1] = p.MaskLossDb[m];
    p.MaskFrequency[m + 1] = 10.0 * p.MaskFrequency[m];
    approx_.ApproxF1Sq = f1 * f1;
    approx_.ApproxF2Sq = f2 * f2;
    for (int i = 1; i <= n; ++i)
        approx_.ApproxZeroZ[i] = PlacerZ(p.FiniteZeros[i], f1, f2);
    remaining_ = 0;
    seriesDone_ = 0;
    EvaluateMinima();
    best_ = {WorstMargin(), LevelMisfit()};
    return SolverLoop();
}

void BandpassPlacerRun::EvaluateMinima()
{
    PLACEDAT& p = place_;
    ApproxState& s = approx_;
    const int n = p.FiniteZeroCount;
    const int m = MaskCount(p);
    const int below = p.MaskPointsBelow;
    const double fA = p.MaskFrequency[below], fB = p.MaskFrequency[below + 1];
    const double far = 10.0 * p.MaskFrequency[m];
    const double* z = s.ApproxZeroZ;
    const double* F = p.FiniteZeros;
    auto atEdge = [&](double f, int k) {
        s.ApproxFmin = f;
        s.ApproxAmin = ApproxLossDb(s, p, f);
        s.ApproxMargin = s.ApproxAmin - p.MaskLossDb[k];
    };
    if (LowerBandFree()) {
        // DC zeros and no lower mask: the gap is the zero at DC itself, no requirement.
        s.ApproxFmin = 0.0;
        s.ApproxAmin = ApproxZeroLoss;
        s.ApproxMargin = ApproxZeroLoss - p.MaskLossDb[0];
    } else if (nLow_ == 0) {
        atEdge(fA, below);
    } else {
        FindStopbandMinimum(s, p, p.PassbandHigh / p.PassbandLow, z[1]);
    }
    RecordStopbandMinimum(s, p, 1, m, 0.0, nLow_ > 0 ? F[1] : fA);
    for (int g = 2; g <= nLow_; ++g) {
        FindStopbandMinimum(s, p, z[g - 1], z[g]);
        RecordStopbandMinimum(s, p, g, m, F[g - 1], F[g]);
    }
    if (nLow_ > 0) {
        atEdge(fA, below);
        RecordStopbandMinimum(s, p, nLow_ + 1, m, F[nLow_], fA);
    }
    atEdge(fB, below + 1);
    RecordStopbandMinimum(s, p, nLow_ + 2, m, fB, nHigh_ > 0 ? F[nLow_ + 1] : far);
    if (nHigh_ > 0) {
        for (int j = nLow_ + 1; j <= n - 1; ++j) {
            FindStopbandMinimum(s, p, z[j], z[j + 1]);
            RecordStopbandMinimum(s, p, j + 2, m, F[j], F[j + 1]);
        }
        FindOuterGapMinimum(s, p, z[n], far);
        RecordStopbandMinimum(s, p, n + 2, m, F[n], far);
    }
}

bool BandpassPlacerRun::FinishSeries()
{
    for (;;) {
        if (remaining_ > 0) {
            if (!TimeForAnotherStep())
                return true;
            if (!Iterate())
                return false;
            continue;
        }
        if (!SeriesGotNowhere())
            return true;
        RestartSeriesGuarded();
    }
}

std::optional<char> BandpassPlacerRun::SolverLoop()
{
    PLACEDAT& p = place_;
    const int n = p.FiniteZeroCount;
    for (;;) {
        if (!FinishSeries())
            return 'D';
        if (seriesDone_ > 0 && !autoSolving_)
            CrossEdgesIfBetter();
        // Auto Solve's next zero, or its levelling series, is a step of the search too.
        if (autoSolving_)
            TimeForAnotherStep();
        settled_ = ReportStopbandMinima(approx_, p, n + 2, *page_);
        // The margins of a search cut short are no settled result.
        const std::string stopped = StoppedEarlyText();
        if (!stopped.empty()) {
            settled_ = 0;
            Put(*page_, approx_.ApproxLineCursor, "%s", StoppedEarlyLine);
        }
        // A finished series that could not level the margins says why and flags the zero;
        // so does a step refused outright.
        const bool seriesEnded = seriesDone_ > 0 && !autoSolving_;
        std::string why = seriesEnded && !MarginsEqualPerSide() ? UnequalMarginsReason() : std::string();
        if (!stepRefused_.empty())
            why = stepRefused_;
        stepRefused_.clear();
        if (!stopped.empty())
            why.clear(); // the margins might yet be levelled: nothing held them but the time

        if (!why.empty() && heldZero_ > 0)
            FlagZeroLine(*page_, heldZero_);
        ShowPage(*page_, approx_.ApproxLineCursor - 1);
        if (!why.empty())
            ShowSystemMessage(FormatText(UnequalMarginsFormat, why.c_str()));
        if (!stopped.empty()) {
            ShowSystemMessage(stopped);
            autoSolving_ = false;
            return std::nullopt;
        }
        if (autoSolving_) {
            if (approx_.MinimaMargin[0] <= -10.0)
                return ZeroAtWorstMinimum();
            autoSolving_ = false;
            StartSeries();
            continue;
        }
        return std::nullopt;
    }
}

bool BandpassPlacerRun::TimeForAnotherStep()
{
    if (!outOfTime_ && !PressTimeLeft()) {
        outOfTime_ = true;
        remaining_ = 0;
    }
    return !outOfTime_;
}

std::string BandpassPlacerRun::StoppedEarlyText() const
{
    if (!outOfTime_)
        return {};
    if (autoSolving_)
        return FormatText(AutoSolveStoppedFormat, place_.FiniteZeroCount,
                          SignificantText(approx_.MinimaMargin[0], 4).c_str());
    return FormatText(OptimizeStoppedFormat, pressIterations_);
}

// Auto Solve's next zero goes where the worst stop-band minimum sits. At 0 Hz no finite
// zero can go (a candidate of 0 would ask for the fixed zeros afresh, again and again):
// a zero at DC lifts it, with one at infinity to keep the extreme zeros even. Past the
// largest order that pair is refused with a message and Auto Solve stops.
char BandpassPlacerRun::ZeroAtWorstMinimum()
{
    PLACEDAT& p = place_;
    if (p.FiniteZeros[0] > 0.0) {
        p.WorkZeros[0] = p.FiniteZeros[0];
        return 'Z';
    }
    std::copy(p.FiniteZeros + 1, p.FiniteZeros + 1 + p.FiniteZeroCount, p.WorkZeros + 1);
    return 'A';
}

namespace {

// A better end of a series: level beats unequal, then the larger worst margin.
bool Better(bool level, double worst, bool otherLevel, double otherWorst)
{
    if (level != otherLevel)
        return level;
    return worst > otherWorst + ReportResolution;
}

} // namespace

int BandpassPlacerRun::TransitionZero(const double f[]) const
{
    const PLACEDAT& p = place_;
    const double fA = p.MaskFrequency[p.MaskPointsBelow], fB = p.MaskFrequency[p.MaskPointsBelow + 1];
    for (int k = 1; k <= p.FiniteZeroCount; ++k) {
        const bool lower = p.MaskPointsBelow > 0 && f[k] > fA && f[k] < p.PassbandLow;
        if (lower || (f[k] > p.PassbandHigh && f[k] < fB))
            return k;
    }
    return 0;
}

bool BandpassPlacerRun::CoincidingZeros(const double f[], int& k, int& j) const
{
    for (k = 2; k <= place_.FiniteZeroCount; ++k)
        for (j = 1; j < k; ++j)
            if (std::fabs(f[k] - f[j]) < 1e-5)
                return true;
    return false;
}

// A zero typed between a stop-band edge and the pass band shares the edge's gap with
// its neighbour, so Newton cannot level the margins from there. The series is run once
// more with each such zero mirrored across its edge into the stop band, and the better
// end is kept: where only the crossing levels the margins, the zero crosses.
void BandpassPlacerRun::CrossEdgesIfBetter()
{
    PLACEDAT& p = place_;
    ApproxState& s = approx_;
    const int n = p.FiniteZeroCount;
    if (outOfTime_ || TransitionZero(seriesStart_.f) == 0)
        return;
    const double fA = p.MaskFrequency[p.MaskPointsBelow], fB = p.MaskFrequency[p.MaskPointsBelow + 1];
    struct End {
        double z[BandpassMaxFiniteZeros + 1] = {};
        double f[BandpassMaxFiniteZeros + 1] = {};
        int held = 0, remaining = 0, done = 0, flagged = 0;
        double target = 0.0;
        bool noPivot = false, stuck = false, guarded = false;
        std::string refused;
        Best best;
    } typed;
    std::copy(s.ApproxZeroZ, s.ApproxZeroZ + n + 1, typed.z);
    std::copy(p.FiniteZeros, p.FiniteZeros + n + 1, typed.f);
    typed.held = heldZero_, typed.target = heldTarget_, typed.noPivot = noPivot_, typed.stuck = stuck_;
    typed.guarded = guarded_, typed.remaining = remaining_, typed.done = seriesDone_, typed.refused = stepRefused_;
    typed.best = best_;
    typed.flagged = flaggedZero_;
    const bool typedLevel = MarginsEqualPerSide();
    const double typedWorst = WorstMargin();

    double f[BandpassMaxFiniteZeros + 1] = {};
    std::copy(seriesStart_.f, seriesStart_.f + n + 1, f);
    for (int k = 1; k <= n; ++k) {
        if (p.MaskPointsBelow > 0 && f[k] > fA && f[k] < p.PassbandLow) {
            const double outer = k > 1 && f[k - 1] < fA ? f[k - 1] : 0.0;
            f[k] = std::max(2.0 * fA - f[k], 0.5 * (outer + fA));
        } else if (f[k] > p.PassbandHigh && f[k] < fB) {
            const double outer = k < n && f[k + 1] > fB ? f[k + 1] : 2.0 * fB;
            f[k] = std::min(2.0 * fB - f[k], 0.5 * (fB + outer));
        }
    }
    for (int k = 1; k <= n; ++k) {
        p.FiniteZeros[k] = f[k];
        s.ApproxZeroZ[k] = PlacerZ(f[k], p.PassbandLow, p.PassbandHigh);
    }
    SortPairsAscending(n, p.FiniteZeros, s.ApproxZeroZ);
    int second = 0, first = 0;
    if (!CoincidingZeros(p.FiniteZeros, second, first)) {
        EvaluateMinima();
        best_ = {WorstMargin(), LevelMisfit()};
        // Newton starts afresh from the mirrored guess: it gets a second series to settle.
        StartSeries();
        bool finished = FinishSeries();
        if (finished && !MarginsEqualPerSide()) {
            StartSeries();
            finished = FinishSeries();
        }
        seriesDone_ += typed.done;
        if (finished && Better(MarginsEqualPerSide(), WorstMargin(), typedLevel, typedWorst))
            return;
    }
    std::copy(typed.z, typed.z + n + 1, s.ApproxZeroZ);
    std::copy(typed.f, typed.f + n + 1, p.FiniteZeros);
    EvaluateMinima();
    heldZero_ = typed.held, heldTarget_ = typed.target, noPivot_ = typed.noPivot, stuck_ = typed.stuck;
    guarded_ = typed.guarded, remaining_ = typed.remaining, seriesDone_ = typed.done, stepRefused_ = typed.refused;
    best_ = typed.best;
    flaggedZero_ = typed.flagged;
}

void BandpassPlacerRun::StartSeries()
{
    remaining_ = SeriesLength;
    seriesDone_ = 0;
    heldZero_ = 0;
    noPivot_ = false;
    stuck_ = false;
    guarded_ = false;
    const int n = place_.FiniteZeroCount;
    std::copy(approx_.ApproxZeroZ, approx_.ApproxZeroZ + n + 1, seriesStart_.z);
    std::copy(place_.FiniteZeros, place_.FiniteZeros + n + 1, seriesStart_.f);
    seriesStart_.worst = WorstMargin();
    seriesStart_.misfit = LevelMisfit();
}

// Plain Newton can wander, or circle round the answer: a series that ends unequal
// with neither a worst margin nor margins as close to their levels as any before it
// has got nowhere. Full steps are then tried again halved; halved steps that got
// nowhere leave the series stuck.
bool BandpassPlacerRun::SeriesGotNowhere()
{
    if (seriesDone_ == 0 || MarginsEqualPerSide())
        return false;
    const double worst = WorstMargin(), misfit = LevelMisfit();
    const bool ahead = worst > best_.worst + ReportResolution || misfit < (1.0 - ProgressShare) * best_.misfit;
    best_.worst = std::max(best_.worst, worst);
    best_.misfit = std::min(best_.misfit, misfit);
    if (ahead)
        return false;
    stuck_ = stuck_ || guarded_;
    return !guarded_;
}

void BandpassPlacerRun::RestartSeriesGuarded()
{
    const int n = place_.FiniteZeroCount;
    std::copy(seriesStart_.z, seriesStart_.z + n + 1, approx_.ApproxZeroZ);
    std::copy(seriesStart_.f, seriesStart_.f + n + 1, place_.FiniteZeros);
    EvaluateMinima();
    StartSeries();
    guarded_ = true;
}

double BandpassPlacerRun::SideSpread(int side) const
{
    const int n = place_.FiniteZeroCount;
    double lo = 1e300, hi = -1e300;
    for (int gap = LowerBandFree() ? 2 : 1; gap <= n + 2; ++gap) {
        if ((gap <= nLow_ + 1 ? 0 : 1) != side)
            continue;
        lo = std::min(lo, approx_.MinimaMargin[gap]);
        hi = std::max(hi, approx_.MinimaMargin[gap]);
    }
    return hi > lo ? hi - lo : 0.0;
}

double BandpassPlacerRun::LevelMisfit() const
{
    double sum[2] = {}, squares[2] = {};
    int count[2] = {};
    for (int gap = LowerBandFree() ? 2 : 1; gap <= place_.FiniteZeroCount + 2; ++gap) {
        const int side = gap <= nLow_ + 1 ? 0 : 1;
        const double m = approx_.MinimaMargin[gap];
        sum[side] += m;
        squares[side] += m * m;
        count[side] += 1;
    }
    double misfit = 0.0;
    for (int side = 0; side < 2; ++side)
        if (count[side] > 0)
            misfit += std::max(0.0, squares[side] - sum[side] * sum[side] / count[side]);
    return misfit;
}

double BandpassPlacerRun::WorstMargin() const
{
    double worst = std::numeric_limits<double>::infinity();
    for (int gap = LowerBandFree() ? 2 : 1; gap <= place_.FiniteZeroCount + 2; ++gap)
        worst = std::min(worst, approx_.MinimaMargin[gap]);
    return worst;
}

bool BandpassPlacerRun::MarginsEqualPerSide() const
{
    return SideSpread(0) < ReportResolution && SideSpread(1) < ReportResolution;
}

bool BandpassPlacerRun::LowerBandFree() const
{
    return place_.MaskPointsBelow == 0 && place_.ZerosAtDc > 0 && nLow_ == 0;
}

namespace {

// Half the derivative of ln|P| at the stop-band frequency fm with respect to the
// transformed zero zk: d/dzk ln|(z + zk)/(z - zk)| = 2z/(z^2 - zk^2).
double LossDerivative(double fm, double zk, double f1, double f2)
{
    const double u = (fm * fm - f2 * f2) / (fm * fm - f1 * f1);
    const double d = u - zk * zk;
    return d == 0.0 ? 1e10 : std::sqrt(u) / d;
}

// Gaussian elimination with row exchanges; a and b from index 1. False when a pivot
// vanishes (two gaps with one minimum) or the result is not a number.
template <size_t N>
bool SolveInPlace(int size, double (&a)[N][N], double (&b)[N], double (&x)[N])
{
    for (int c = 1; c <= size; ++c) {
        int pivot = c;
        for (int r = c + 1; r <= size; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        if (!(std::fabs(a[pivot][c]) > 0.0))
            return false;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (int r = c + 1; r <= size; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int k = c; k <= size; ++k)
                a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    for (int r = size; r >= 1; --r) {
        double sum = b[r];
        for (int k = r + 1; k <= size; ++k)
            sum -= a[r][k] * x[k];
        x[r] = sum / a[r][r];
        if (!std::isfinite(x[r]))
            return false;
    }
    return true;
}

constexpr int StepHalvings = 40;
// The share of the misfit's first-order fall a kept step must reach (Armijo's rule).
constexpr double SufficientDecrease = 1e-4;

} // namespace

bool BandpassPlacerRun::ZoneOf(double f, double& low, double& high) const
{
    const PLACEDAT& p = place_;
    const double f1 = p.PassbandLow, f2 = p.PassbandHigh;
    const double fA = p.MaskFrequency[p.MaskPointsBelow];
    const double fB = p.MaskFrequency[p.MaskPointsBelow + 1];
    // A zero between a stop-band edge and the pass band would share the edge's gap
    // with its neighbour; one typed there may stay (its z with a hair to spare, so that
    // standing still fits) but not go further in. Above, the mask reaches ten times
    // its highest point.
    constexpr double Hair = 1e-12;
    const double here = PlacerZ(f, f1, f2);
    if (f < f1) {
        low = f2 / f1; // DC
        high = fA > 0.0 && f < fA ? PlacerZ(fA, f1, f2) : here * (1.0 + Hair);
        return true;
    }
    if (f > f2) {
        const double far = 10.0 * p.MaskFrequency[MaskCount(p)];
        low = f > fB ? PlacerZ(fB, f1, f2) : here * (1.0 - Hair); // the pass-band edge is z = 0
        high = f < far ? PlacerZ(far, f1, f2) : 1.0;               // 1 is infinity
        return true;
    }
    return false;
}

int BandpassPlacerRun::StepMisfit(const double dz[], double t) const
{
    const PLACEDAT& p = place_;
    const int n = p.FiniteZeroCount;
    double f[BandpassMaxFiniteZeros + 1] = {};
    for (int k = 1; k <= n; ++k) {
        double low = 0.0, high = 0.0;
        const double z = approx_.ApproxZeroZ[k] + t * dz[k];
        // The zero keeps its side and the sign of z: (z + zk)/(z - zk) inverts with it.
        if (!ZoneOf(p.FiniteZeros[k], low, high) || !(z > low && z < high))
            return k;
        f[k] = PlacerFrequency(z, p.PassbandHigh, p.PassbandLow / p.PassbandHigh);
        for (int i = 1; i < k; ++i)
            if (std::fabs(f[i] - f[k]) < 1e-5)
                return k;
    }
    return 0;
}

bool BandpassPlacerRun::Iterate()
{
    PLACEDAT& p = place_;
    ApproxState& s = approx_;
    const int n = p.FiniteZeroCount;
    const double f1 = p.PassbandLow, f2 = p.PassbandHigh;
    const double q = std::log(10.0) / 40.0;
    remaining_ -= 1;
    seriesDone_ += 1;
    iterationsRun_ += 1;
    pressIterations_ += 1;
    int later = 0, earlier = 0;
    if (CoincidingZeros(p.FiniteZeros, later, earlier)) {
        // Their gap has no width and the step no direction that parts them.
        stepRefused_ = FormatText("zeros %d and %d both stand at %s, and no step can part them. Type one of"
                                  " them elsewhere or remove it.",
                                  earlier, later, NamedFrequency(p.FiniteZeros[later]).c_str());
        flaggedZero_ = later;
        heldZero_ = 0;
        return false;
    }

    // One row per gap: its margin after the step is its side's level, one level below
    // the pass band and one above (unknowns n + 1 and n + 2). With the lower band
    // free, its gap and level drop out.
    const bool free = LowerBandFree();
    const int first = free ? 2 : 1;
    const int size = n + 3 - first;
    double a[BandpassMaxFiniteZeros + 3][BandpassMaxFiniteZeros + 3] = {};
    double b[BandpassMaxFiniteZeros + 3] = {};
    for (int j = 1; j <= size; ++j) {
        const int gap = first + j - 1;
        const bool lower = gap <= nLow_ + 1;
        for (int k = 1; k <= n; ++k)
            a[j][k] = LossDerivative(s.MinimaFreq[gap], s.ApproxZeroZ[k], f1, f2);
        a[j][lower || free ? n + 1 : n + 2] = -q;
        b[j] = -q * s.MinimaMargin[gap];
    }
    // A zero between a stop-band edge and the pass band leaves its two gaps one minimum,
    // at the edge: it stays where it is for this step and the other zeros level the rest
    // (crossing the edge is tried after the series).
    int rows = size;
    const int held = TransitionZero(p.FiniteZeros);
    for (int j = 2; j <= size && held > 0 && rows == size; ++j)
        if (s.MinimaFreq[first + j - 1] == s.MinimaFreq[first + j - 2]) {
            for (int r = j; r < size; ++r) {
                std::copy(a[r + 1], a[r + 1] + size + 1, a[r]);
                b[r] = b[r + 1];
            }
            for (int r = 1; r < size; ++r)
                for (int c = held; c < size; ++c)
                    a[r][c] = a[r][c + 1];
            rows = size - 1;
        }
    double solved[BandpassMaxFiniteZeros + 3] = {};
    double x[BandpassMaxFiniteZeros + 3] = {};
    const bool pivots = SolveInPlace(rows, a, b, solved);
    for (int c = 1; c <= size; ++c)
        x[c] = rows == size ? solved[c] : c < held ? solved[c] : c == held ? 0.0 : solved[c - 1];
    if (!pivots) {
        flaggedZero_ = 0;
        remaining_ = 0; // coinciding minima: nothing to step on
        noPivot_ = true;
        return true;
    }

    // A full step that would carry a zero out of its zone is shortened; the zero held
    // now is the one a report names.
    double t = 1.0;
    int misfit = StepMisfit(x, t);
    heldZero_ = misfit;
    if (misfit != 0)
        heldTarget_ = s.ApproxZeroZ[misfit] + x[misfit];
    for (int h = 0; misfit != 0 && h < StepHalvings; ++h) {
        t *= 0.5;
        misfit = StepMisfit(x, t);
    }
    // A zero that no step keeps in its zone (it stands at its limit and the step leads
    // out) is held where it stands; the others take their step.
    for (int holds = 0; misfit != 0 && holds < n; ++holds) {
        x[misfit] = 0.0;
        t = 1.0;
        misfit = StepMisfit(x, t);
        for (int h = 0; misfit != 0 && h < StepHalvings; ++h) {
            t *= 0.5;
            misfit = StepMisfit(x, t);
        }
    }

    TextPage& page = *page_;
    for (int i = 0; i <= std::min(s.ApproxLineCursor + 10, TextPageLines - 1); ++i)
        std::snprintf(page.Line[i], TextLineSize, " ");
    s.ApproxLineCursor = 0;
    Put(page, s.ApproxLineCursor, "ITERATION No.= %d ", seriesDone_);
    Put(page, s.ApproxLineCursor, " ");
    WriteSolverHeading(page);
    if (misfit != 0) {
        // No step short enough keeps the zero in its zone: say where it was headed.
        flaggedZero_ = misfit;
        heldZero_ = misfit;
        heldTarget_ = s.ApproxZeroZ[misfit] + x[misfit];
        stepRefused_ = UnequalMarginsReason();
        return false;
    }
    // Newton's full step, as long as the series gets somewhere. In a series run again
    // because it did not, a step is halved only when it leaves the worst margin worse
    // and the margins no closer to their levels (the squared misfit, which the Newton
    // step always lessens at first); when no step is kept, there is nowhere to go.
    const double worst = WorstMargin();
    const double misfitBefore = LevelMisfit();
    double z[BandpassMaxFiniteZeros + 1] = {};
    double f[BandpassMaxFiniteZeros + 1] = {};
    std::copy(s.ApproxZeroZ, s.ApproxZeroZ + n + 1, z);
    std::copy(p.FiniteZeros, p.FiniteZeros + n + 1, f);
    const int heldFrom = heldZero_;
    for (int h = 0;; ++h) {
        for (int k = 1; k <= n; ++k) {
            s.ApproxZeroZ[k] = z[k] + t * x[k];
            p.FiniteZeros[k] = PlacerFrequency(s.ApproxZeroZ[k], f2, f1 / f2);
        }
        SortPairsAscending(n, p.FiniteZeros, s.ApproxZeroZ);
        // The held zero keeps its name through the sort.
        for (int i = 1; i <= n && heldFrom > 0; ++i)
            if (s.ApproxZeroZ[i] == z[heldFrom] + t * x[heldFrom])
                heldZero_ = i;
        EvaluateMinima();
        if (!guarded_ || MarginsEqualPerSide() || WorstMargin() >= worst ||
            LevelMisfit() <= (1.0 - SufficientDecrease * t) * misfitBefore)
            break;
        if (h == StepHalvings) {
            std::copy(z, z + n + 1, s.ApproxZeroZ);
            std::copy(f, f + n + 1, p.FiniteZeros);
            EvaluateMinima();
            heldZero_ = heldFrom;
            stuck_ = true;
            remaining_ = 0;
            break;
        }
        t *= 0.5;
    }
    for (int k = 1; k <= n; ++k)
        Put(page, s.ApproxLineCursor, "Fx[%d] = %9.4f %s", k, Shown(p.FiniteZeros[k]), Unit().c_str());
    return true;
}

std::optional<char> BandpassPlacerRun::SolverCommand(char letter)
{
    PLACEDAT& p = place_;
    const int n = p.FiniteZeroCount;
    switch (letter) {
    case PlacerOptimize:
        StartSeries();
        return SolverLoop();
    case PlacerBandEdge: {
        const double d = 0.1 * (p.PassbandHigh - p.PassbandLow);
        const double lo = FrequencyAtLoss(approx_, p, 3.0, p.PassbandLow - d);
        const double hi = FrequencyAtLoss(approx_, p, 3.0, p.PassbandHigh + d);
        ShowSystemMessage(FormatText(" 3 dB points: %4.3f, %4.3f (%s)", Shown(lo), Shown(hi), Unit().c_str()));
        return std::nullopt;
    }
    case PlacerAnalyze: {
        auto page = NewTextPage();
        TransferFunctionTable(approx_, p, *page);
        ShowPage(*page, page->LastLine);
        return std::nullopt;
    }
    case PlacerMask: {
        auto page = NewTextPage();
        int32_t cursor = 0;
        Put(*page, cursor, "    Mask (%s):", Unit().c_str());
        Put(*page, cursor, " ");
        Put(*page, cursor, " LSB:");
        for (int k = 1; k <= MaskCount(p); ++k) {
            if (k == p.MaskPointsBelow + 1)
                Put(*page, cursor, " USB:");
            Put(*page, cursor, "%7.2f %4.1f dB ", Shown(p.MaskFrequency[k]), p.MaskLossDb[k]);
        }
        ShowPage(*page, cursor - 1);
        return std::nullopt;
    }
    case PlacerAutoSolve:
        autoSolving_ = true;
        if (settled_ == 1) {
            std::copy(p.FiniteZeros + 1, p.FiniteZeros + 1 + n, p.WorkZeros + 1);
            return 'A';
        }
        selected_ = PlacerContinue;
        return ZeroAtWorstMinimum();
    case PlacerContinue:
        std::copy(p.FiniteZeros + 1, p.FiniteZeros + 1 + n, p.WorkZeros + 1);
        return 'X';
    case PlacerQuit:
    case PlacerLoad:
        return letter;
    default:
        return std::nullopt;
    }
}

} // namespace corvane
