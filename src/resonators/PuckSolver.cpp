#include "resonators/PuckSolver.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "design/PressClock.h"
#include "resonators/PuckModes.h"
#include "resonators/PuckQuadrature.h"

namespace corvane {

using namespace puck;

namespace {

constexpr int EstimateCap = 50;

} // namespace

PuckSpan LargestElectricalSpan(const PuckSolverState& s)
{
    const double wavelength = SpeedOfLightMmGHz / s.FreqGHz, inPuck = std::sqrt(std::max(s.LayerEr[2][2], 1.0));
    const PuckSpan spans[] = {{PuckDimension::CavityDiameter, s.Diameter[3] / wavelength},
                              {PuckDimension::CavityHeight, s.CavityHeight / wavelength},
                              {PuckDimension::PuckDiameter, s.Diameter[2] * inPuck / wavelength},
                              {PuckDimension::PuckHeight, s.PuckHeight * inPuck / wavelength}};
    PuckSpan largest = spans[0];
    for (const PuckSpan& span : spans)
        if (span.wavelengths > largest.wavelengths) largest = span;
    return largest;
}

double PuckStartFrequencyGHz(double diaMm, double heightMm, double er, bool courtney, bool tm)
{
    const double f = courtney ? (155.0 / diaMm + 111.0 / heightMm) / std::sqrt(er)
                              : 34.0 * (diaMm / heightMm + 6.9) / (diaMm * std::sqrt(er));
    return tm ? 2.0 * f : f;
}

void PreparePuckState(const PuckInputs& in, PuckSolverState& s)
{
    s.UnknownCode = in.unknown;
    s.tm = in.tm;
    s.CourtneyMode = in.courtney;
    s.CoreOffset = 0.0;
    for (auto& row : s.LayerEr) row.fill(1.0);
    s.Diameter[3] = in.cavDia * MmPerInch;
    s.CavityHeight = in.cavHt * MmPerInch;
    s.HeightBelow = s.SavedHeightBelow = in.puckToFloor * MmPerInch;
    s.LayerEr[1][2] = in.mountEr;
    s.Diameter[2] = in.puckDia * MmPerInch;
    s.Diameter[1] = in.puckId * MmPerInch;
    s.PuckHeight = in.puckHt * MmPerInch;
    if (s.CourtneyMode) {
        s.LayerEr[1][2] = 1.0;
        s.Diameter[3] = 5.0 * s.Diameter[2];
        s.CavityHeight = s.PuckHeight;
        s.HeightBelow = s.SavedHeightBelow = 0.0;
    }
    s.HeightAbove = s.CavityHeight - (s.HeightBelow + s.PuckHeight);
    if (!s.CourtneyMode)
        s.HeightAbove = (s.UnknownCode == PuckSolveTuningHeight ? in.cavHt - in.puckHt - in.puckToFloor
                                                                : in.puckToTuning) *
                        MmPerInch;
    s.Symmetric = std::fabs(s.HeightAbove - s.HeightBelow) < 1e-6 && s.UnknownCode != PuckSolveTuningHeight;
    s.LayerEr[2][2] = in.puckEr;
    if (s.HeightBelow == 0.0 && s.HeightAbove == 0.0) s.CourtneyMode = true;
    s.CoreEr = in.coreEr;
    s.CoreBelow = s.HeightBelow;
    s.CoreHeight = s.PuckHeight;
    s.CoreAbove = s.HeightAbove;
    if (s.Diameter[1] > 0.0) {
        s.LayerEr[2][1] = std::max(in.coreEr, 1.0);
        if (!s.CourtneyMode && in.coreEr > 1.0) {
            s.CoreOffset = in.coreOffset * MmPerInch;
            s.CoreHeight = in.coreHt * MmPerInch;
        }
    }
    s.ModeCount = s.CourtneyMode ? 2 : 2 * ((std::clamp(in.modes, 1, PuckMaxModes) + 1) / 2);
    s.AllAxialModes = false;
    s.OddOnly = s.Symmetric && s.LayerEr[1][2] == 1.0;
    // A symmetric cavity uses the odd axial modes only; two of them are the fewest
    // that can describe a puck mode (with one the mode vector is that single term).
    if (!s.CourtneyMode && s.OddOnly) s.ModeCount = std::max(s.ModeCount, 4);
    s.FrequencyGiven = s.UnknownCode != PuckSolveFrequency;
    s.FrequencySearch = false;
}

int UpdatePuckGeometry(PuckSolverState& s)
{
    for (int i = 1; i <= 3; ++i) s.Radius[i] = 0.5 * s.Diameter[i];
    double below = s.HeightBelow, height = s.PuckHeight, above = s.HeightAbove;
    if (s.Diameter[1] > 0.0 && s.CoreEr > 1.0 && !s.CourtneyMode) {
        height = s.CoreHeight;
        below = s.CoreOffset - (s.CoreHeight - s.PuckHeight) / 2.0 + s.HeightBelow;
        above = s.HeightAbove - ((s.CoreHeight - s.PuckHeight) / 2.0 + s.CoreOffset);
    }
    if (below > -1e-7 && below < 0.0) below = 0.0;
    if (above > -1e-7 && above < 0.0) above = 0.0;
    const double total = below + height + above;
    if (below < 0.0 || below > s.HeightBelow + s.PuckHeight || above < 0.0 || above > s.HeightAbove + s.PuckHeight ||
        std::fabs(total - s.CavityHeight) > 0.001)
        return 1;
    s.CoreBelow = below;
    s.CoreHeight = height;
    s.CoreAbove = above;
    s.CoreTotal = total;
    if (s.UnknownCode != PuckConductorQSearch) {
        s.Symmetric = std::fabs(s.HeightAbove - s.HeightBelow) < 1e-6 && s.UnknownCode != PuckSolveTuningHeight &&
                      s.CoreOffset == 0.0;
        s.OddOnly = s.Symmetric && s.LayerEr[1][2] == 1.0 && !s.AllAxialModes;
    }
    return 0;
}

namespace {

bool Nested(const PuckSolverState& s)
{
    const double hole = s.Diameter[1], puck = s.Diameter[2], cavity = s.Diameter[3];
    const bool finite = std::isfinite(hole) && std::isfinite(puck) && std::isfinite(cavity) &&
                        std::isfinite(s.HeightBelow) && std::isfinite(s.PuckHeight) && std::isfinite(s.HeightAbove);
    return finite && hole >= 0.0 && hole < puck && puck < cavity && s.PuckHeight > 0.0 && s.HeightBelow >= 0.0 &&
           s.HeightAbove >= 0.0 && s.LayerEr[2][2] >= 1.0;
}

} // namespace

void EvaluatePuckResidual(PuckSolverState& s, int& status)
{
    if (!PressTimeLeft()) {
        status = PuckOutOfTime;
        return;
    }
    ++s.evaluations;
    s.AxialSignChangeMissing = false;
    // The regions must nest and every layer have a height: a search that moves a size
    // past its neighbour has driven a width or gap negative.
    if (!Nested(s)) {
        status = PuckNegativeParameter;
        return;
    }
    if (UpdatePuckGeometry(s) != 0) {
        status = PuckCoreTooLarge;
        return;
    }
    s.ModeStep = s.OddOnly ? 2 : 1;
    const bool hole = s.Diameter[1] > 0.0;
    const auto search = s.tm ? SolveTmAxialModes : SolveTeAxialModes;
    // The axial searches and the matrix stop early once the time has run out.
    if (hole && search(s, 1) != 0) {
        status = PressTimeLeft() ? PuckAxialSearchFailed : PuckOutOfTime;
        return;
    }
    const int failed2 = search(s, 2), failed3 = search(s, 3);
    if (failed2 != 0 || failed3 != 0) {
        status = PressTimeLeft() ? PuckAxialSearchFailed : PuckOutOfTime;
        return;
    }
    BuildModeMatrix(s);
    if (!PressTimeLeft()) {
        status = PuckOutOfTime;
        return;
    }
    PuckMatrix work = s.ModeMatrix;
    const DeterminantResult det = LuDeterminant(work, s.MatrixOrder);
    if (det.error != 0 || !std::isfinite(det.det)) {
        status = PuckDeterminantFailed;
        return;
    }
    s.Residual = det.det;
}

double NextPuckEstimate(PuckSolverState& s, double x, int& status, int iteration)
{
    auto& X = s.histX;
    auto& R = s.histR;
    double r = s.Residual;
    double& h = s.Step;
    int& k = s.EstimatorPhase;
    if (k > 3 && std::fabs(x - s.LastValue) <= 1e-9 * std::fabs(x)) {
        X[3] = x;
        R[3] = r;
        int best = 1;
        for (int i = 2; i <= 3; ++i)
            if (std::fabs(R[i]) < std::fabs(R[best])) best = i;
        s.BestValue = R[best];
        status = PuckConverged;
        return X[best];
    }
    for (;;) {
        ++k;
        if (k == 1) {
            X[1] = X[2] = x;
            R[1] = R[2] = r;
            x += h;
            s.SlowSteps = 0;
            break;
        }
        if (k <= 3) {
            if (SignOf(r) == SignOf(R[1])) {
                if (h > 0.0) {
                    X[2] = x;
                    R[2] = r;
                    if (s.FrequencySearch) x = X[2] + h;
                    else {
                        x = X[1] - std::fabs(h);
                        h = -std::fabs(h);
                    }
                } else {
                    X[1] = x;
                    R[1] = r;
                    if (s.FrequencySearch) x = X[1] + h;
                    else {
                        x = X[2] + std::fabs(h);
                        h = std::fabs(h);
                    }
                }
                k = 2;
            } else {
                if (k == 3 && h > 0.0) {
                    X[1] = X[2];
                    R[1] = R[2];
                } else if (k == 3) {
                    X[2] = X[1];
                    R[2] = R[1];
                }
                if (h > 0.0) {
                    X[2] = x;
                    R[2] = r;
                } else {
                    X[1] = x;
                    R[1] = r;
                }
                h = -0.5 * h;
                if (s.UnknownCode == PuckSolveTuningHeight) h = -h;
                x += h;
                k = 3;
                s.ResidualFloor = MinOf(std::fabs(R[1]), std::fabs(R[2]));
            }
            break;
        }
        if (k >= 5 && std::fabs(r) > 0.75 * s.ResidualFloor && s.FrequencySearch) ++s.SlowSteps;
        s.ResidualFloor = MinOf(std::fabs(r), s.ResidualFloor);
        s.BracketSlot = h > 0.0 ? 2 : 1;
        if (s.SlowSteps > 3) {
            k = 0;
            x = X[s.BracketSlot];
            r = R[s.BracketSlot];
            h = s.InitialStep;
            continue;
        }
        s.BracketSlot = SignOf(r) == SignOf(R[1]) ? 1 : 2;
        X[s.BracketSlot] = x;
        R[s.BracketSlot] = r;
        s.LastValue = x;
        if (k == 4) {
            s.BisectBase = x;
            x = 0.5 * (X[1] + X[2]);
            h = x - s.BisectBase;
        } else {
            x = R[2] != R[1] ? (X[1] * R[2] - X[2] * R[1]) / (R[2] - R[1]) : 0.5 * (X[1] + X[2]);
            h = X[2] - X[1];
        }
        break;
    }
    if (!std::isfinite(x)) status = PuckNoConvergence;  // never a mode
    else if (x < 0.0) status = PuckNegativeParameter;
    else if (iteration > EstimateCap) status = PuckNoConvergence;
    return x;
}

namespace {

// One search loop: `value` is the quantity moved, `apply` runs after each new value.
template <class Apply>
int RunPuckSearch(PuckSolverState& s, double& value, double initialStep, bool frequencySearch, Apply apply)
{
    int status = PuckContinue, iteration = 0;
    s.EstimatorPhase = 0;
    s.FrequencySearch = frequencySearch;
    s.LastValue = value;
    s.Step = s.InitialStep = initialStep;
    s.Residual = 0.0;
    apply();
    while (status == PuckContinue) {
        EvaluatePuckResidual(s, status);
        if (s.progress) s.progress(value, s.Residual);
        if (status != PuckContinue) break;
        value = NextPuckEstimate(s, value, status, iteration);
        ++iteration;
        apply();
    }
    return status;
}

} // namespace

int SolvePuckFrequency(PuckSolverState& s)
{
    if (!(s.FreqGHz > 0.0)) return PuckNegativeParameter;
    return RunPuckSearch(s, s.FreqGHz, 0.025 * s.FreqGHz, true, [] {});
}

int SolvePuckDiameter(PuckSolverState& s)
{
    return RunPuckSearch(s, s.Diameter[2], 0.0499 * s.Diameter[2], false, [] {});
}

int SolvePuckInnerDiameter(PuckSolverState& s)
{
    return RunPuckSearch(s, s.Diameter[1], 0.0499 * s.Diameter[2], false, [] {});
}

int SolvePuckHeight(PuckSolverState& s)
{
    return RunPuckSearch(s, s.PuckHeight, 0.0499 * s.PuckHeight, false,
                         [&] { s.HeightAbove = s.CavityHeight - (s.HeightBelow + s.PuckHeight); });
}

int SolvePuckMaterial(PuckSolverState& s)
{
    return RunPuckSearch(s, s.LayerEr[2][2], 0.0499 * s.LayerEr[2][2], false, [] {});
}

double PuckConductorQ(const PuckSolverState& found, double finishK)
{
    if (found.CourtneyMode) return 0.0;
    PuckSolverState s = found;
    s.progress = nullptr;
    s.UnknownCode = PuckConductorQSearch;
    s.FreqGHz = s.ResonantFreqGHz > 0.0 ? s.ResonantFreqGHz : s.FreqGHz;
    int status = PuckContinue;
    EvaluatePuckResidual(s, status);
    if (status != PuckContinue || !ModeNullVector(s.ModeMatrix, s.MatrixOrder, s.ModeVector)) return 0.0;
    const double qDelta = WallLossQTimesSkinDepth(s, SolvedField(s));
    if (!PressTimeLeft()) return 0.0;
    // Skin depth in mm for the resistivity 1/finishK ohm cm at FreqGHz.
    const double skin = 5.0 / (std::numbers::pi * std::sqrt(finishK * s.FreqGHz));
    return qDelta > 0.0 ? qDelta / skin : 0.0;
}

int SolvePuckTuningHeight(PuckSolverState& s)
{
    if (s.CourtneyMode) return PuckNotInCourtney;
    s.Symmetric = false;
    return RunPuckSearch(s, s.HeightAbove, 0.0499 * s.HeightAbove, false,
                         [&] { s.CavityHeight = s.HeightAbove + s.PuckHeight + s.HeightBelow; });
}

namespace {

constexpr double ScanStep = 0.01;  // relative; same-family modes lie further apart
constexpr int ScanCap = 600;
constexpr int RefineCap = 200;
// Evaluations one scan may spend, its zeros' closing and naming included: a cavity
// hundreds of times the puck's size, or a puck too thin to hold a mode, would walk on
// through its cavity's modes for minutes. The lowest puck mode of an ordinary cavity
// needs well under it.
constexpr int ScanEvaluationBudget = 400;

int ResidualAt(PuckSolverState& s, double freqGHz, double& residual)
{
    if (s.evaluations >= s.EvaluationLimit) return PuckNoConvergence;
    s.FreqGHz = freqGHz;
    int status = PuckContinue;
    EvaluatePuckResidual(s, status);
    if (s.progress) s.progress(freqGHz, s.Residual);
    residual = s.Residual;
    return status;
}

// Closes a sign change of the residual by Illinois false position. The residual's
// magnitude must fall far below that at the bracket's ends, which tells a zero from a
// jump or a pole where the sign also changes.
int CloseOnZero(PuckSolverState& s, double fa, double ra, double fb, double rb, double& root, bool& zero)
{
    const double scale = std::min(std::fabs(ra), std::fabs(rb));
    double trueA = std::fabs(ra), trueB = std::fabs(rb);
    int side = 0;
    for (int i = 0; i < RefineCap && fb - fa > 1e-11 * fb && trueA > 0.0 && trueB > 0.0; ++i) {
        double f = (fa * rb - fb * ra) / (rb - ra);
        if (!(f > fa && f < fb)) f = 0.5 * (fa + fb);
        double r = 0.0;
        if (const int status = ResidualAt(s, f, r); status != PuckContinue) return status;
        if (SignOf(r) == SignOf(ra)) {
            fa = f;
            ra = r;
            trueA = std::fabs(r);
            if (side == -1) rb *= 0.5;
            side = -1;
        } else {
            fb = f;
            rb = r;
            trueB = std::fabs(r);
            if (side == 1) ra *= 0.5;
            side = 1;
        }
    }
    root = trueA <= trueB ? fa : fb;
    zero = std::min(trueA, trueB) <= 1e-4 * scale;
    return PuckContinue;
}

// A sign change of the residual over [fa, fb] closed on its zero and named: the naming's
// status when `accept` takes it (left in FreqGHz), PuckContinue when it is no mode or
// not taken, or the failing status.
// The zeros a scan has closed and passed over, so that the finer walk of a dip does
// not close and name one of them again.
using PassedZeros = std::vector<double>;

bool HoldsPassedZero(const PassedZeros& passed, double fa, double fb)
{
    return std::any_of(passed.begin(), passed.end(), [&](double f) { return f >= fa && f <= fb; });
}

template <class Accept>
int TakeZero(PuckSolverState& s, double fa, double ra, double fb, double rb, Accept& accept, PassedZeros& passed)
{
    double root = fb;
    bool zero = false;
    if (const int status = CloseOnZero(s, fa, ra, fb, rb, root, zero); status != PuckContinue) return status;
    if (!zero) return PuckContinue;
    s.FreqGHz = root;
    int named = PuckConverged;
    NamePuckMode(s, named);
    passed.push_back(root);
    if (!accept(named)) return PuckContinue;
    s.FreqGHz = root;
    return named;
}

// Two resonances closer than one step leave the residual's sign as it was, and its
// magnitude dips between them: [fa, fb] is walked again in finer steps.
constexpr int DipSteps = 8;

template <class Accept>
int SearchDip(PuckSolverState& s, double fa, double ra, double fb, Accept& accept, PassedZeros& passed)
{
    for (int k = 1; k <= DipSteps; ++k) {
        const double f = fa + (fb - fa) * k / DipSteps;
        double r = 0.0;
        if (const int status = ResidualAt(s, f, r); status != PuckContinue) return status;
        if (SignOf(r) != SignOf(ra) && !HoldsPassedZero(passed, fa, f))
            if (const int status = TakeZero(s, fa, ra, f, r, accept, passed); status != PuckContinue) return status;
        fa = f;
        ra = r;
    }
    return PuckContinue;
}

// Walks up from `from` in small steps to the first zero of the residual that `accept`
// takes (given the naming status); leaves it in FreqGHz.
template <class Accept>
int ScanUpForMode(PuckSolverState& s, double from, Accept accept)
{
    s.EvaluationLimit = s.evaluations + ScanEvaluationBudget;
    double fa = from, ra = 0.0;
    int status = ResidualAt(s, fa, ra);
    double before = fa, rBefore = ra;  // the sample below fa
    PassedZeros passed;
    for (int step = 0; status == PuckContinue && step < ScanCap; ++step) {
        const double fb = fa * (1.0 + ScanStep);
        double rb = 0.0;
        if ((status = ResidualAt(s, fb, rb)) != PuckContinue) break;
        if (SignOf(ra) != SignOf(rb)) status = TakeZero(s, fa, ra, fb, rb, accept, passed);
        else if (step > 0 && std::fabs(ra) < std::fabs(rBefore) && std::fabs(ra) < std::fabs(rb))
            status = SearchDip(s, before, rBefore, fb, accept, passed);
        if (status == PuckConverged) return status;
        before = fa;
        rBefore = ra;
        fa = fb;
        ra = rb;
    }
    return status != PuckContinue ? status : PuckNoConvergence;
}

} // namespace

double LowestPossibleFrequencyGHz(const PuckSolverState& s)
{
    double densest = 1.0;
    for (int l = 1; l <= 3; ++l)
        for (int r = 1; r <= 3; ++r) densest = std::max(densest, s.LayerEr[l][r]);
    const double r3 = 0.5 * s.Diameter[3], h = s.CavityHeight;
    // Lowest TE0 (J1 zero 3.8317, one half wave in height) and TM0 (J0 zero 2.4048,
    // none) modes of the closed cylinder (Pozar, Microwave Engineering, 4th ed., 6.3).
    const double kc = s.tm ? 2.404826 / r3 : std::hypot(3.831706 / r3, std::numbers::pi / h);
    return kc / std::sqrt(densest) * SpeedOfLightMmGHz / (2.0 * std::numbers::pi);
}

int SolvePuckLowestMode(PuckSolverState& s)
{
    // Raising the permittivity anywhere lowers every resonance (Rayleigh quotient),
    // so nothing of the family lies below the cavity filled with its densest material.
    const double from = 0.999 * LowestPossibleFrequencyGHz(s);
    if (!(from > 0.0) || !std::isfinite(from)) return PuckNegativeParameter;
    s.AllAxialModes = true;
    // The puck's own modes hold most of their energy inside it; below them the cavity's
    // may come, in a cavity much wider or taller than the puck.
    return ScanUpForMode(s, from, [&](int named) {
        return named == PuckConverged && s.RadialIndex >= 1 && s.EnergyInPuck >= PuckModeShare;
    });
}

int SolvePuckNextMode(PuckSolverState& s)
{
    if (!(s.FreqGHz > 0.0)) return PuckNegativeParameter;
    s.AllAxialModes = true;
    // Just past the one shown (its edit keeps six digits), so that it is not found again.
    return ScanUpForMode(s, s.FreqGHz * (1.0 + 1e-5), [](int) { return true; });
}

int RunPuckCalc(PuckSolverState& s, const PuckInputs& in, bool nextMode)
{
    const double d = s.Diameter[2], l = s.PuckHeight, er = s.LayerEr[2][2];
    const double f = in.freqHz * 1e-9;
    int status = PuckContinue;
    s.FreqGHz = !nextMode && in.unknown == PuckSolveFrequency ? PuckStartFrequencyGHz(d, l, er, s.CourtneyMode, in.tm) : f;
    switch (nextMode ? 0 : in.unknown) {
    case 0: status = SolvePuckNextMode(s); break;
    case PuckSolveFrequency: status = SolvePuckLowestMode(s); break;
    case PuckSolveDiameter:
        s.Diameter[2] = 6.9 / (std::sqrt(er) * f / 34.0 - 1.0 / l);
        status = SolvePuckDiameter(s);
        break;
    case PuckSolveInnerDiameter: status = SolvePuckInnerDiameter(s); break;
    case PuckSolveHeight:
        s.PuckHeight = d / (std::sqrt(er) * f * d / 34.0 - 6.9);
        s.HeightAbove = s.CavityHeight - (s.HeightBelow + s.PuckHeight);
        status = SolvePuckHeight(s);
        break;
    case PuckSolveMaterial:
        s.LayerEr[2][2] = std::pow((d / l + 6.9) * 34.0 / (d * f), 2);
        status = SolvePuckMaterial(s);
        break;
    default: status = SolvePuckTuningHeight(s); break;
    }
    // The scans name the mode they take.
    const bool scanned = nextMode || in.unknown == PuckSolveFrequency;
    if (status == PuckConverged && !scanned) NamePuckMode(s, status);
    return status;
}

} // namespace corvane
