/*
 * Fits unknowns to an asked response by damped least squares, and measures the loss curve that the
 * fit is judged by. The caller's residual function builds a network from the unknowns and reports
 * its misfits in units of tolerance, so 1 means just at the limit. The loss is read from whichever
 * network was built last, so building must precede measuring. The sweep finds the outermost
 * crossings of a level and the peaks and dips between them, and the residual functions compare
 * these with the asked band. For an equal ripple, coarser measures first bring the unknowns to
 * where the exact one can be taken.
 */
#include "synthesis/ResponseTuner.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <optional>

#include <Eigen/Dense>

#include "circuit/Solver.h"
#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

double SumOfSquares(std::span<const double> r)
{
    double s = 0.0;
    for (const double v : r) {
        s += v * v;
    }
    return s;
}

// std::max(w, NaN) keeps w, so a NaN would vanish here without a trace. The tuner passes in
// residuals that Evaluator has already found finite.
double Worst(std::span<const double> r)
{
    double w = 0.0;
    for (const double v : r) {
        w = std::max(w, std::fabs(v));
    }
    return w;
}

bool AllFinite(std::span<const double> r)
{
    return std::all_of(r.begin(), r.end(), [](double v) { return std::isfinite(v); });
}

// The scale an unknown's steps are measured against: its size, or 1 near zero.
double Scale(double x) { return std::max(std::fabs(x), 1.0e-300) < 1.0 ? 1.0 : std::fabs(x); }

// Holds the residual function by reference, so that function must outlive it. After a false return
// r may be partly written, which is why trial points get a vector of their own.
struct Evaluator {
    const Residuals& f;
    std::size_t m;

    // Residuals at x, or nothing when the network cannot be built or measured there.
    bool operator()(std::span<const double> x, std::vector<double>& r) const
    {
        r.assign(m, 0.0);
        return f(x, r) && AllFinite(r);
    }
};

// Forward-difference Jacobian J[i][j] = d r_i / d x_j; false when a shifted point fails.
bool Jacobian(const Evaluator& eval, const std::vector<double>& x, const std::vector<double>& r0, double step,
              std::vector<std::vector<double>>& jac)
{
    const std::size_t n = x.size();
    jac.assign(r0.size(), std::vector<double>(n, 0.0));
    std::vector<double> shifted = x;
    std::vector<double> r;
    for (std::size_t j = 0; j < n; ++j) {
        const double h = step * Scale(x[j]);
        shifted[j] = x[j] + h;
        if (!eval(shifted, r)) {
            shifted[j] = x[j] - h; // at a limit of what can be built: the other side
            if (!eval(shifted, r)) {
                return false;
            }
        }
        // The step is taken back from the stored numbers: it is negative when the other side was
        // used, and it leaves out what rounding took from h.
        const double dx = shifted[j] - x[j];
        for (std::size_t i = 0; i < r0.size(); ++i) {
            jac[i][j] = (r[i] - r0[i]) / dx;
        }
        // Put back so that the next column differs from x in one unknown only.
        shifted[j] = x[j];
    }
    return true;
}

// Solves (J'J + lambda diag(J'J)) dx = -J'r; false when singular.
bool DampedStep(const std::vector<std::vector<double>>& jac, const std::vector<double>& r, double lambda,
                std::vector<double>& dx)
{
    // The length of dx gives the number of unknowns, so the caller must size it beforehand.
    const auto n = static_cast<Eigen::Index>(dx.size());
    Eigen::MatrixXd j(static_cast<Eigen::Index>(r.size()), n);
    for (std::size_t i = 0; i < r.size(); ++i) {
        for (Eigen::Index p = 0; p < n; ++p) {
            j(static_cast<Eigen::Index>(i), p) = jac[i][static_cast<std::size_t>(p)];
        }
    }
    const Eigen::Map<const Eigen::VectorXd> residuals(r.data(), static_cast<Eigen::Index>(r.size()));
    Eigen::MatrixXd a = j.transpose() * j;
    for (Eigen::Index p = 0; p < n; ++p) {
        // A column the residuals do not see still gets a small diagonal.
        a(p, p) += lambda * std::max(a(p, p), 1e-12);
    }
    const Eigen::PartialPivLU<Eigen::MatrixXd> lu(a);
    // Written as a negated comparison so that a NaN determinant is refused along with a zero one.
    if (!(std::fabs(lu.determinant()) > 0.0)) {
        return false;
    }
    Eigen::Map<Eigen::VectorXd>(dx.data(), n) = lu.solve(-(j.transpose() * residuals));
    return AllFinite(dx);
}

// Shortens dx as a whole so that no unknown moves by more than `largest` of its scale.
void LimitStep(const std::vector<double>& x, double largest, std::vector<double>& dx)
{
    // One common factor keeps the direction of the step. With x = 2 and largest = 0.1 a move of
    // 0.2 is allowed, so dx = 0.5 gives 0.4 and every unknown's move is multiplied by 0.4.
    double shrink = 1.0;
    for (std::size_t j = 0; j < x.size(); ++j) {
        const double allowed = largest * Scale(x[j]);
        if (std::fabs(dx[j]) > allowed) {
            shrink = std::min(shrink, allowed / std::fabs(dx[j]));
        }
    }
    for (double& d : dx) {
        d *= shrink;
    }
}

// Starting from 1e-3 and rising fourfold, the damping passes 1e8 after 19 rejected steps, which
// bounds the search for a better point in the first iteration.
constexpr double FirstDamping = 1e-3;
constexpr double DampingUp = 4.0;
constexpr double DampingDown = 3.0;
constexpr double LargestDamping = 1e8;

} // namespace

// A Levenberg-Marquardt loop: x is both start and result, and it is replaced only by points with a
// smaller sum of squares. An infinite worstResidual means that the start could not be evaluated or
// the number of unknowns was out of range; x is then unchanged.
TuneResult TuneUnknowns(std::vector<double>& x, std::size_t residualCount, const Residuals& residuals,
                        const TunerSettings& settings)
{
    TuneResult result;
    const Evaluator eval{residuals, residualCount};
    std::vector<double> r;
    if (x.empty() || x.size() > MaxTunedUnknowns || !eval(x, r)) {
        result.worstResidual = std::numeric_limits<double>::infinity();
        return result;
    }
    double cost = SumOfSquares(r);
    double lambda = FirstDamping;
    std::vector<std::vector<double>> jac;
    std::vector<double> dx(x.size()), trial(x.size()), rTrial;
    // A long tuning (high orders take seconds) shows the hourglass and how far it is.
    const bool shown = HasCurrentUi();
    // Optional, so that the cursor is made only where there is a UI yet lasts until the function
    // returns.
    std::optional<BusyCursor> busy;
    if (shown) {
        busy.emplace();
    }
    ProgressPacer pacer;
    // The stop looks at the worst residual but steps are accepted on the sum of squares, so the
    // worst may rise on the way: going from (3, 3) to (4, 0) lowers the sum from 18 to 16 and is
    // accepted.
    while (Worst(r) > settings.target && result.iterations < settings.maxIterations) {
        ++result.iterations;
        if (shown && pacer.Due()) {
            ShowProgress(FormatText("Tuning to the asked response: step %d, worst %.3g times the tolerance",
                                    result.iterations, Worst(r)));
        }
        if (!Jacobian(eval, x, r, settings.differenceStep, jac)) {
            break;
        }
        bool improved = false;
        // Retries reuse the same Jacobian because x has not moved; only the damping changes, so
        // each costs at most one more evaluation.
        while (!improved && lambda < LargestDamping) {
            if (DampedStep(jac, r, lambda, dx)) {
                LimitStep(x, settings.largestChange, dx);
                for (std::size_t j = 0; j < x.size(); ++j) {
                    trial[j] = x[j] + dx[j];
                }
                // A trial that cannot be built or measured counts as no improvement, so the
                // damping grows and the next try is shorter. The order matters: rTrial is compared
                // only after a successful evaluation.
                improved = eval(trial, rTrial) && SumOfSquares(rTrial) < cost;
            }
            if (!improved) {
                lambda *= DampingUp;
            }
        }
        if (!improved) {
            break; // no step, however short, lowers the misfit
        }
        x = trial;
        r = rTrial;
        cost = SumOfSquares(r);
        // The floor keeps lambda from fading to zero, from where multiplying could not raise it
        // again.
        lambda = std::max(lambda / DampingDown, 1e-12);
    }
    // The last evaluation may have been a shifted point of the Jacobian or a rejected trial.
    eval(x, r); // leave the network built from the returned unknowns
    if (pacer.Reported()) {
        ShowProgress(""); // the status line does not outlive the tuning
    }
    result.worstResidual = Worst(r);
    result.met = result.worstResidual <= settings.target;
    return result;
}

// ------------------------------------------------------------ lossless sweep measures

namespace {

// Does not set up the lossless analysis itself; the functions below hold a LosslessAnalysis while
// they sample.
double LossDb(double f) { return CircuitLossDb(f); }

constexpr double RefineTolerance = 1e-9;

// The crossing of level between a and b (loss on either side of it), by bisection
// with a secant guess.
double RefineCrossing(double a, double la, double b, double lb, double level)
{
    for (int k = 0; k < 80 && std::fabs(b - a) > RefineTolerance * std::fabs(a); ++k) {
        double m = a + (b - a) * (level - la) / (lb - la);
        // The negated test also sends a NaN guess to the midpoint. Every third step halves
        // regardless, because the secant alone can keep one end fixed and narrow the bracket very
        // slowly.
        if (!(m > std::min(a, b) && m < std::max(a, b)) || k % 3 == 2) {
            m = 0.5 * (a + b);
        }
        const double lm = LossDb(m);
        if (std::isnan(lm)) {
            return m;
        }
        // The level lies between a and m, or at m itself, so b moves in; otherwise a does. The
        // crossing thus stays bracketed.
        if ((lm - level) * (la - level) <= 0.0) {
            b = m;
            lb = lm;
        } else {
            a = m;
            la = lm;
        }
    }
    return a + (b - a) * (level - la) / (lb - la);
}

// The extreme of the loss in [a, b] by golden section; sign +1 a maximum, -1 a minimum.
// Ends after `steps` steps, or sooner where the bracket is within `relative` of a.
double GoldenExtreme(double a, double b, double sign, int steps, double relative)
{
    constexpr double InvPhi = 0.6180339887498949;
    // For the bracket 0 to 1 the points are 0.382 and 0.618. If the upper part is dropped, 0.382
    // is again the upper inner point of 0 to 0.618, so each step needs one new loss only.
    double c = b - InvPhi * (b - a), d = a + InvPhi * (b - a);
    double lc = sign * LossDb(c), ld = sign * LossDb(d);
    for (int k = 0; k < steps && std::fabs(b - a) > relative * std::fabs(a); ++k) {
        if (lc > ld) {
            b = d;
            d = c;
            ld = lc;
            c = b - InvPhi * (b - a);
            lc = sign * LossDb(c);
        } else {
            a = c;
            c = d;
            lc = ld;
            d = a + InvPhi * (b - a);
            ld = sign * LossDb(d);
        }
    }
    // Multiplying by sign again turns a negated minimum back into a loss. The result is the loss,
    // not its frequency.
    return sign * std::max(lc, ld);
}

double RefineExtreme(double a, double b, double sign)
{
    return GoldenExtreme(a, b, sign, std::numeric_limits<int>::max(), 1e-7);
}

} // namespace

double LosslessExtremeLossDb(double a, double b, double sign)
{
    // A fixed count of steps: the point it ends at moves smoothly with the bracket,
    // which a tuner's difference quotients need.
    constexpr int Steps = 30;
    const LosslessAnalysis lossless;
    // A relative limit of 0 leaves the step count in charge; 30 steps shrink the bracket to about
    // 5.4e-7 of its width.
    return GoldenExtreme(a, b, sign, Steps, 0.0);
}

// Walks from the centre towards side (+1 up, -1 down) until the loss falls below the level; 0
// means no edge was found. With centre 100, side -1, reach 20 and 10 steps it samples 98, 96 and
// so on to 80. The centre is not measured but taken as inside the stop band.
double StopBandEdgeHz(double centre, double side, double reach, double levelDb, int steps)
{
    constexpr int Halvings = 60; // past the last bit of any frequency
    const LosslessAnalysis lossless;
    double inside = centre;
    for (int k = 1; k <= steps; ++k) {
        const double f = centre + side * reach * k / steps;
        // Below 0 Hz the solver gives the mirror of the positive side: a stop band that
        // reaches down to it has no lower edge.
        if (f <= 0.0) {
            return 0.0;
        }
        const double loss = LossDb(f);
        if (!std::isfinite(loss)) {
            return 0.0;
        }
        if (loss < levelDb) {
            double outside = f;
            for (int i = 0; i < Halvings; ++i) {
                const double mid = 0.5 * (inside + outside);
                (LossDb(mid) < levelDb ? outside : inside) = mid;
            }
            return 0.5 * (inside + outside);
        }
        inside = f;
    }
    return 0.0;
}

double PassBand::WorstLossDb() const
{
    if (!peakLossDb.empty()) {
        return *std::max_element(peakLossDb.begin(), peakLossDb.end());
    }
    return levelDb; // no peak inside: the edges are the worst
}

// The least loss among the dips; with neither dips nor peaks this comes down to levelDb.
double PassBand::FlattestLossDb() const
{
    return dipLossDb.empty() ? WorstLossDb() : *std::min_element(dipLossDb.begin(), dipLossDb.end());
}

PassBand MeasurePassBand(double fLo, double fHi, double levelDb, int points)
{
    const LosslessAnalysis lossless;
    PassBand band;
    band.levelDb = levelDb;
    // At least three points, since an extreme is recognised by its two neighbours and the spacing
    // divides by count - 1.
    const auto count = static_cast<std::size_t>(std::max(points, 3));
    std::vector<double> f(count), loss(count);
    for (std::size_t k = 0; k < count; ++k) {
        f[k] = fLo + (fHi - fLo) * static_cast<double>(k) / static_cast<double>(count - 1);
        loss[k] = LossDb(f[k]);
        if (std::isnan(loss[k])) {
            return band;
        }
    }
    // Index 0 can stand for no crossing yet, because a crossing is recorded at its right-hand
    // sample, which is 1 or more.
    std::size_t first = 0, last = 0;
    for (std::size_t k = 1; k < count; ++k) {
        if ((loss[k - 1] - levelDb) * (loss[k] - levelDb) < 0.0) {
            if (first == 0) {
                first = k;
            }
            // Keeping the outermost crossings leaves a ripple peak that rises above the level
            // inside the band, where it shows up as a peak that is too high instead of splitting
            // the band.
            last = k;
        }
    }
    if (first == 0 || last == first) {
        return band;
    }
    band.lowerEdge = RefineCrossing(f[first - 1], loss[first - 1], f[first], loss[first], levelDb);
    band.upperEdge = RefineCrossing(f[last - 1], loss[last - 1], f[last], loss[last], levelDb);
    for (std::size_t k = first; k + 1 < last; ++k) {
        // Equal on the left but strict on the right counts a flat top once: in 1.0, 1.2, 1.2, 1.0
        // only the second 1.2 qualifies.
        if (loss[k] >= loss[k - 1] && loss[k] > loss[k + 1]) {
            band.peakLossDb.push_back(RefineExtreme(f[k - 1], f[k + 1], 1.0));
        } else if (loss[k] <= loss[k - 1] && loss[k] < loss[k + 1]) {
            band.dipLossDb.push_back(RefineExtreme(f[k - 1], f[k + 1], -1.0));
        }
    }
    band.found = true;
    return band;
}

double ImpliedFlatLossDb(double ratio, int order, double rippleDb)
{
    if (ratio <= 0.0 || ratio == 1.0) {
        return 0.0;
    }
    // The share of power passed between resistances in this ratio, the same for a ratio and its
    // inverse: 2 gives 8/9, or 0.51 dB.
    const double mismatch = 4.0 * ratio / ((1.0 + ratio) * (1.0 + ratio));
    const double eps2 = std::pow(10.0, rippleDb / 10.0) - 1.0;
    // An even-order equal ripple has its peak, not its dip, at the low-pass zero frequency, so the
    // flat loss lies one ripple below the mismatch loss: ratio 2 with 0.1 dB gives 0.41 dB. The
    // cap at 1 keeps it from going below 0 dB.
    const double m = order % 2 == 0 ? std::min(1.0, (1.0 + eps2) * mismatch) : mismatch;
    return -10.0 * std::log10(m);
}

namespace {

PassBand MeasureAskedBand(const AskedBand& asked)
{
    const double width = asked.upperEdge - asked.lowerEdge;
    const double level = asked.flatLossDb + asked.rippleDb;
    // The sweep covers four bandwidths, so edges that are still off can be found: 90 to 110 is
    // swept from 60 to 140.
    return MeasurePassBand(asked.lowerEdge - 1.5 * width, asked.upperEdge + 1.5 * width, level);
}

} // namespace

// Writes four values whatever the number of ripples, so it works far from the final shape. An edge
// off by 0.1 in a width of 20 with edgeTol 0.001 gives 5.
bool BandResiduals(const AskedBand& asked, double edgeTol, double rippleTolDb, std::span<double> r)
{
    const PassBand band = MeasureAskedBand(asked);
    if (!band.found) {
        return false;
    }
    const double width = asked.upperEdge - asked.lowerEdge;
    const double level = band.levelDb;
    r[0] = (band.lowerEdge - asked.lowerEdge) / width / edgeTol;
    r[1] = (band.upperEdge - asked.upperEdge) / width / edgeTol;
    r[2] = (band.WorstLossDb() - level) / rippleTolDb;
    r[3] = (band.FlattestLossDb() - asked.flatLossDb) / rippleTolDb;
    return true;
}

bool RippleResiduals(const AskedBand& asked, int order, double edgeTol, double rippleTolDb, std::span<double> r)
{
    const PassBand band = MeasureAskedBand(asked);
    const auto n = static_cast<std::size_t>(order);
    // Each residual belongs to one particular ripple, so the exact count is demanded: order 3
    // needs three dips and two peaks, seven values with the edges. A trial that loses a ripple is
    // thereby rejected by the tuner.
    if (!band.found || band.dipLossDb.size() != n || band.peakLossDb.size() + 1 != n) {
        return false;
    }
    const double width = asked.upperEdge - asked.lowerEdge;
    r[0] = (band.lowerEdge - asked.lowerEdge) / width / edgeTol;
    r[1] = (band.upperEdge - asked.upperEdge) / width / edgeTol;
    for (std::size_t k = 0; k < n; ++k) {
        r[2 + k] = (band.dipLossDb[k] - asked.flatLossDb) / rippleTolDb;
    }
    for (std::size_t k = 0; k + 1 < n; ++k) {
        r[2 + n + k] = (band.peakLossDb[k] - band.levelDb) / rippleTolDb;
    }
    return true;
}

TuneResult TuneToRippleBand(std::vector<double>& x, const AskedBand& asked, int order, double edgeTol,
                            double rippleTolDb, const NetworkBuilder& build, const TunerSettings& settings)
{
    const Residuals coarse = [&](std::span<const double> u, std::span<double> r) {
        return build(u) && BandResiduals(asked, edgeTol, rippleTolDb, r);
    };
    const Residuals fine = [&](std::span<const double> u, std::span<double> r) {
        return build(u) && RippleResiduals(asked, order, edgeTol, rippleTolDb, r);
    };
    const Residuals sampled = [&](std::span<const double> u, std::span<double> r) {
        return build(u) && SampledRippleResiduals(asked, order, rippleTolDb, r);
    };
    const std::size_t rippleCount = RippleResidualCount(order);
    std::vector<double> probe(rippleCount);
    if (!fine(x, probe)) {
        // The results of these two short runs are not looked at; whether the exact measure can now
        // be taken decides. The second starts from where the first left x.
        TuneUnknowns(x, BandResidualCount, coarse, {.maxIterations = 20, .target = 1.0});
        if (!fine(x, probe)) {
            TuneUnknowns(x, rippleCount, sampled, {.maxIterations = 20, .target = 1.0});
        }
    }
    const TuneResult result = TuneUnknowns(x, rippleCount, fine, settings);
    // The exact tuning could not start, so the call is made for its building: the circuit then
    // matches the returned x. The result still reports the infinite misfit.
    if (!std::isfinite(result.worstResidual)) {
        std::vector<double> r(BandResidualCount);
        coarse(x, r);
    }
    return result;
}

// Samples the loss at the frequencies where an ideal equal ripple has its dips and peaks, so no
// ripple has to be found or counted. The edges are judged by their loss instead of their position,
// hence no edge tolerance.
bool SampledRippleResiduals(const AskedBand& asked, int order, double rippleTolDb, std::span<double> r)
{
    const LosslessAnalysis lossless;
    const double centre = std::sqrt(asked.lowerEdge * asked.upperEdge);
    const double half = (asked.upperEdge - asked.lowerEdge) / centre / 2.0;
    // The band-pass frequency of the low-pass omega: f/fc - fc/f = omega (f2 - f1) / fc.
    const auto at = [&](double omega) {
        const double a = omega * half;
        // The positive root of the mapping. Edges 80 and 125 give centre 100 and half 0.225, so
        // omega 1 lands on 100 * (0.225 + 1.025) = 125 and omega -1 on 80.
        return centre * (a + std::sqrt(a * a + 1.0));
    };
    const double level = asked.flatLossDb + asked.rippleDb;
    const auto n = static_cast<std::size_t>(order);
    r[0] = (LossDb(asked.lowerEdge) - level) / rippleTolDb;
    r[1] = (LossDb(asked.upperEdge) - level) / rippleTolDb;
    for (std::size_t k = 1; k <= n; ++k) {
        // Zeros of the Chebyshev polynomial: for order 3 they are 0.866, 0 and -0.866, and the
        // peaks between them, taken below, are at 0.5 and -0.5.
        const double omega = std::cos((2.0 * static_cast<double>(k) - 1.0) * M_PI / (2.0 * order));
        r[1 + k] = (LossDb(at(omega)) - asked.flatLossDb) / rippleTolDb;
    }
    for (std::size_t k = 1; k < n; ++k) {
        r[1 + n + k] = (LossDb(at(std::cos(static_cast<double>(k) * M_PI / order))) - level) / rippleTolDb;
    }
    // Checks only the 2n + 1 entries written here, as r may be longer.
    return std::all_of(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(2 * n + 1),
                       [](double v) { return std::isfinite(v); });
}

} // namespace corvane
