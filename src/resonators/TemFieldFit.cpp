#include "resonators/TemFieldFit.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>

#include "design/Blocks.h"
#include "design/PressClock.h"
#include "design/TemBlock.h"
#include "design/TextFormat.h"
#include "resonators/CrossSectionSolver.h"
#include "resonators/TemGeometry.h"

namespace corvane {

namespace {

constexpr int MaxSteps = 30;
constexpr int Colours = 3;            // conductors this far apart are perturbed together
constexpr double Perturbation = 0.01; // of a width or gap, for the finite differences
constexpr double LargestStep = 0.5;   // in ln of a width, gap or scale
constexpr double SlowProgress = 0.6;  // a step that cuts the miss less than this renews the Jacobian
constexpr double ThinnestMetal = 0.02; // of the substrate height: thinner microstrips are sheets
constexpr double CoarseFineness = 0.5;  // the first steps' mesh: half the panels
constexpr double CoarseTolerance = 5e-3; // where they hand over to the working mesh
constexpr double FinishFraction = 0.1;   // of the tolerance, where the working mesh's steps end ...
constexpr int FinishSteps = 3;           // ... unless these many more steps do not get there

// Field capacitance (units of eps0) to the model's normalised one.
double Normalised(double effective) { return effective / (FreeSpaceWaveImpedance * NormCapFactor); }

} // namespace

FieldCrossSection CrossSectionOf(const RowLayout& r)
{
    FieldCrossSection x;
    const bool micro = r.medium == TemMedium::Microstrip;
    x.planeSpacing = micro ? r.cover : r.b;
    if (micro) {
        x.substrateHeight = r.b;
        x.substrateEr = r.er;
    }
    // A microstrip thinner than a few per cent of its substrate is taken as a sheet: two
    // faces that close cannot share their charge between the media reliably.
    const double t = micro && r.t < ThinnestMetal * r.b ? 0.0 : r.t;
    const double y = micro ? r.b + t / 2.0 : r.b / 2.0;
    const bool walls = std::isfinite(r.wall);
    double edge = walls ? r.wall : 0.0;
    if (walls) {
        x.leftWall = 0.0;
    }
    for (size_t k = 0; k < r.widths.size(); ++k) {
        const double w = r.widths[k];
        const double cx = edge + w / 2.0;
        switch (r.medium) {
        case TemMedium::RoundRod: x.conductors.push_back(FieldConductor::Rod(cx, y, w)); break;
        case TemMedium::Stripline:
        case TemMedium::RectBar:
        case TemMedium::Microstrip: x.conductors.push_back(FieldConductor::Bar(cx, y, w, t)); break;
        default: break;
        }
        edge += w + (k < r.gaps.size() ? r.gaps[k] : 0.0);
    }
    if (walls) {
        x.rightWall = edge + r.wall;
    }
    return x;
}

namespace {

// Capacitance of conductor i with the others at +1 (sign +1) or alternating (sign -1).
double ModeCharge(const CapMatrix& c, int i, int sign)
{
    double q = 0.0;
    for (int j = 0; j < c.n; ++j) {
        q += ((i - j) % 2 != 0 && sign < 0 ? -1.0 : 1.0) * c(i, j);
    }
    return q;
}

} // namespace

RowCaps SolveRowCaps(const RowLayout& layout, double fineness, bool withinPress)
{
    RowCaps out;
    const int n = static_cast<int>(layout.widths.size());
    if (n < 1 || layout.gaps.size() + 1 != layout.widths.size()) {
        return out;
    }
    const FieldSolution s = SolveCrossSection(CrossSectionOf(layout), fineness, withinPress);
    if (!s.ok) {
        out.outOfTime = s.outOfTime;
        return out;
    }
    const bool slab = layout.medium == TemMedium::Microstrip;
    // The modes' line capacitance: sqrt(C Cair) (its impedance is eta0 over it); in a
    // homogeneous medium sqrt(er) Cair.
    const auto effective = [&](int i, int sign, double& eeff) {
        const double air = ModeCharge(s.airCapacitance, i, sign);
        if (!slab) {
            eeff = layout.er;
            return std::sqrt(layout.er) * air;
        }
        const double full = ModeCharge(s.capacitance, i, sign);
        eeff = full / air;
        return std::sqrt(full * air);
    };
    std::vector<double> odd(static_cast<size_t>(n));
    out.even.resize(static_cast<size_t>(n));
    out.wall.assign(static_cast<size_t>(n), 0.0);
    out.eeffEven.resize(static_cast<size_t>(n));
    out.eeffOdd.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto u = static_cast<size_t>(i);
        out.even[u] = Normalised(effective(i, 1, out.eeffEven[u]));
        odd[u] = Normalised(effective(i, -1, out.eeffOdd[u]));
    }
    // The walls' share of the end conductors' even mode, at the even mode's scale.
    double left = 0.0, right = 0.0;
    for (int j = 0; j < n; ++j) {
        left += s.leftWallCoupling[static_cast<size_t>(j)];
        right += s.rightWallCoupling[static_cast<size_t>(j)];
    }
    const auto wallShare = [&](int i, double charge) {
        const double whole = ModeCharge(s.capacitance, i, 1);
        return whole > 0.0 ? out.even[static_cast<size_t>(i)] * charge / whole : 0.0;
    };
    out.wall.front() += wallShare(0, left);
    out.wall.back() += wallShare(n - 1, right);
    // odd - even = 2 (left + right coupling): chained from both ends and averaged (the
    // two chains agree exactly in a homogeneous medium).
    if (n > 1) {
        std::vector<double> fromLeft(static_cast<size_t>(n - 1)), fromRight(static_cast<size_t>(n - 1));
        for (int i = 0; i < n - 1; ++i) {
            const auto u = static_cast<size_t>(i);
            fromLeft[u] = (odd[u] - out.even[u]) / 2.0 - (i > 0 ? fromLeft[u - 1] : 0.0);
        }
        for (int i = n - 2; i >= 0; --i) {
            const auto u = static_cast<size_t>(i);
            fromRight[u] = (odd[u + 1] - out.even[u + 1]) / 2.0 - (i < n - 2 ? fromRight[u + 1] : 0.0);
        }
        out.mutual.resize(static_cast<size_t>(n - 1));
        for (size_t u = 0; u < out.mutual.size(); ++u) {
            out.mutual[u] = 0.5 * (fromLeft[u] + fromRight[u]);
        }
    }
    out.ok = std::all_of(out.even.begin(), out.even.end(), [](double v) { return std::isfinite(v) && v > 0.0; }) &&
             std::all_of(out.mutual.begin(), out.mutual.end(), [](double v) { return std::isfinite(v) && v > 0.0; });
    return out;
}

double MeanModeDielectric(const RowCaps& caps)
{
    double sum = 0.0;
    for (size_t k = 0; k < caps.even.size(); ++k) {
        const double root = 0.5 * (std::sqrt(caps.eeffEven[k]) + std::sqrt(caps.eeffOdd[k]));
        sum += root * root;
    }
    return caps.even.empty() ? 1.0 : sum / static_cast<double>(caps.even.size());
}

namespace {

// Phase constant x (radians per unit of 2 pi f L / c) at which ze cot(x re) + zo cot(x ro)
// vanishes, between the two modes' quarter waves, where it falls from + to -.
double QuarterWavePhase(double ze, double re, double zo, double ro)
{
    constexpr double HalfPi = 1.5707963267948966;
    double lo = HalfPi / std::max(re, ro);
    double hi = HalfPi / std::min(re, ro);
    for (int k = 0; k < 60 && hi - lo > 1e-15 * hi; ++k) {
        const double x = 0.5 * (lo + hi);
        const double f = ze / std::tan(x * re) + zo / std::tan(x * ro);
        (f > 0.0 ? lo : hi) = x;
    }
    return 0.5 * (lo + hi);
}

} // namespace

double QuarterWaveDielectric(const RowCaps& caps)
{
    constexpr double HalfPi = 1.5707963267948966;
    const size_t n = caps.even.size();
    if (n == 0 || caps.eeffEven.size() != n || caps.eeffOdd.size() != n) {
        return 1.0;
    }
    double phase = 0.0;
    for (size_t k = 0; k < n; ++k) {
        // Mode impedances go as 1 over the normalised capacitances.
        const double left = k > 0 ? caps.mutual[k - 1] : 0.0;
        const double right = k < caps.mutual.size() ? caps.mutual[k] : 0.0;
        const double ze = 1.0 / caps.even[k];
        const double zo = 1.0 / (caps.even[k] + 2.0 * (left + right));
        phase += QuarterWavePhase(ze, std::sqrt(caps.eeffEven[k]), zo, std::sqrt(caps.eeffOdd[k]));
    }
    const double root = HalfPi / (phase / static_cast<double>(n));
    return root * root;
}

namespace {

// The unknowns of a fit: ln of free widths, of every gap, and of the scales.
class RowProblem {
public:
    RowProblem(RowLayout& layout, const RowTargets& t) : layout_(layout), t_(t), n_(static_cast<int>(layout.widths.size()))
    {
        walls_ = std::isfinite(layout.wall);
        if (t.mirroredPair && n_ == 2) {
            both_ = true;
            if (t.fitSelf) {
                vars_.push_back({Var::Width, 0, 0.5});
                rows_.push_back({true, 0, 0.5});
            }
            vars_.push_back({Var::Gap, 0, 0.5});
            rows_.push_back({false, 0, 0.5});
            scale_.assign(2, 1.0);
            return;
        }
        for (int i = 0; i < n_ && t.fitSelf; ++i) {
            const bool kept = i < static_cast<int>(t.keepScale.size()) && t.keepScale[static_cast<size_t>(i)];
            if (t.equalWidths && !kept) {
                vars_.push_back({Var::Scale, i, static_cast<double>(i)});
            } else {
                vars_.push_back({Var::Width, i, static_cast<double>(i)});
            }
        }
        for (int i = 0; i + 1 < n_; ++i) {
            vars_.push_back({Var::Gap, i, i + 0.5});
        }
        for (int i = 0; i < n_ && t.fitSelf; ++i) {
            rows_.push_back({true, i, static_cast<double>(i)});
        }
        for (int i = 0; i + 1 < n_; ++i) {
            rows_.push_back({false, i, i + 0.5});
        }
        scale_.assign(static_cast<size_t>(n_), 1.0);
    }

    int Size() const { return static_cast<int>(vars_.size()); }
    bool Square() const { return vars_.size() == rows_.size() && !vars_.empty(); }

    Eigen::VectorXd Get()
    {
        Eigen::VectorXd x(Size());
        for (int k = 0; k < Size(); ++k) {
            x(k) = std::log(Value(vars_[static_cast<size_t>(k)]));
        }
        return x;
    }
    void Set(const Eigen::VectorXd& x)
    {
        for (int k = 0; k < Size(); ++k) {
            Value(vars_[static_cast<size_t>(k)]) = std::exp(x(k));
        }
        if (both_) {
            layout_.widths[1] = layout_.widths[0];
        }
    }
    // Keeps every width and gap buildable; true when one had to be held.
    bool Clamp(Eigen::VectorXd& x, RowFit& fit) const
    {
        bool held = false;
        for (int k = 0; k < Size(); ++k) {
            const Var& v = vars_[static_cast<size_t>(k)];
            double lo = -30.0, hi = 30.0;
            if (v.kind == Var::Gap) {
                lo = std::log(MinFitGapRatio * layout_.b);
            } else if (v.kind == Var::Width) {
                lo = std::log(MinFitWidthRatio * layout_.b);
                hi = std::log((layout_.medium == TemMedium::RoundRod ? MaxRodRatio : MaxStripRatio) * layout_.b);
            }
            if (x(k) < lo || x(k) > hi) {
                x(k) = std::clamp(x(k), lo, hi);
                held = true;
                fit.limit = v.kind == Var::Gap ? RowFit::Limit::Gap : RowFit::Limit::Width;
                fit.limitIndex = v.index;
            }
        }
        return held;
    }

    // The mesh the field is solved on (1 the working one).
    void SetFineness(double fineness) { fineness_ = fineness; }

    bool TimedOut() const { return timedOut_; }

    // ln(field / target) per row; false when the field has no solution or the press's
    // time is spent.
    bool Residual(Eigen::VectorXd& r, RowCaps& caps) const
    {
        if (!PressTimeLeft()) {
            timedOut_ = true;
            return false;
        }
        caps = SolveRowCaps(layout_, fineness_, true);
        if (!caps.ok) {
            timedOut_ = caps.outOfTime;
            return false;
        }
        r.resize(static_cast<Eigen::Index>(rows_.size()));
        for (size_t k = 0; k < rows_.size(); ++k) {
            const Row& row = rows_[k];
            const auto u = static_cast<size_t>(row.index);
            const double field = row.even ? caps.even[u] : caps.mutual[u];
            r(static_cast<Eigen::Index>(k)) = std::log(field / Target(row));
        }
        return true;
    }

    // d residual / d unknowns: widths and gaps by differences of the field, perturbing
    // every `Colours`-th conductor at once (a change reaches its neighbours only), the
    // scales from the targets alone.
    bool Jacobian(const Eigen::VectorXd& x, const Eigen::VectorXd& r0, Eigen::MatrixXd& j)
    {
        j = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(rows_.size()), Size());
        for (int kind = 0; kind < 2; ++kind) {
            for (int colour = 0; colour < Colours; ++colour) {
                Eigen::VectorXd xp = x;
                std::vector<int> moved;
                for (int k = 0; k < Size(); ++k) {
                    const Var& v = vars_[static_cast<size_t>(k)];
                    const bool geometric = kind == 0 ? v.kind == Var::Width : v.kind == Var::Gap;
                    if (geometric && v.index % Colours == colour) {
                        xp(k) += Perturbation;
                        moved.push_back(k);
                    }
                }
                if (moved.empty()) {
                    continue;
                }
                Set(xp);
                Eigen::VectorXd rp;
                RowCaps caps;
                const bool ok = Residual(rp, caps);
                Set(x);
                if (!ok) {
                    return false;
                }
                for (size_t row = 0; row < rows_.size(); ++row) {
                    const int k = Nearest(moved, rows_[row].position);
                    if (k >= 0) {
                        const auto e = static_cast<Eigen::Index>(row);
                        j(e, k) = (rp(e) - r0(e)) / Perturbation;
                    }
                }
            }
        }
        for (int k = 0; k < Size(); ++k) {
            const Var& v = vars_[static_cast<size_t>(k)];
            if (v.kind != Var::Scale) {
                continue;
            }
            for (size_t row = 0; row < rows_.size(); ++row) {
                j(static_cast<Eigen::Index>(row), k) = -TargetSlope(rows_[row], v.index);
            }
        }
        return true;
    }

    const std::vector<double>& Scales() const { return scale_; }

private:
    struct Var {
        enum Kind { Width, Gap, Scale } kind;
        int index;
        double position;
    };
    struct Row {
        bool even;
        int index;
        double position;
    };

    double& Value(const Var& v)
    {
        const auto u = static_cast<size_t>(v.index);
        return v.kind == Var::Width ? layout_.widths[u] : v.kind == Var::Gap ? layout_.gaps[u] : scale_[u];
    }

    double M(int i) const // coupling between conductor i-1 and i (0-based: wall before the first)
    {
        if ((i == 0 || i == n_) && !walls_) {
            return 0.0;
        }
        return t_.mutual[static_cast<size_t>(i)];
    }
    double R(int i) const { return scale_[static_cast<size_t>(i)]; }

    // Even rows: r_i^2 (S + walls + couplings) less the scaled couplings; mutual rows r_i r_j M.
    double Target(const Row& row) const
    {
        const int i = row.index;
        if (!row.even) {
            return R(i) * R(i + 1) * M(i + 1);
        }
        const double total = t_.self[static_cast<size_t>(i)] + M(i) + M(i + 1);
        double e = R(i) * R(i) * total;
        if (i > 0) {
            e -= R(i) * R(i - 1) * M(i);
        }
        if (i + 1 < n_) {
            e -= R(i) * R(i + 1) * M(i + 1);
        }
        return e;
    }
    // d ln(target) / d ln(scale k).
    double TargetSlope(const Row& row, int k) const
    {
        const int i = row.index;
        if (!row.even) {
            return (k == i ? 1.0 : 0.0) + (k == i + 1 ? 1.0 : 0.0);
        }
        const double left = i > 0 ? R(i) * R(i - 1) * M(i) : 0.0;
        const double right = i + 1 < n_ ? R(i) * R(i + 1) * M(i + 1) : 0.0;
        double d = 0.0;
        if (k == i) {
            d = 2.0 * R(i) * R(i) * (t_.self[static_cast<size_t>(i)] + M(i) + M(i + 1)) - left - right;
        } else if (k == i - 1) {
            d = -left;
        } else if (k == i + 1) {
            d = -right;
        }
        return d / Target(row);
    }

    int Nearest(const std::vector<int>& moved, double position) const
    {
        for (int k : moved) {
            if (std::fabs(vars_[static_cast<size_t>(k)].position - position) <= 1.0) {
                return k;
            }
        }
        return -1;
    }

    RowLayout& layout_;
    const RowTargets& t_;
    int n_;
    double fineness_ = 1.0;
    mutable bool timedOut_ = false;
    bool walls_ = false;
    bool both_ = false;
    std::vector<Var> vars_;
    std::vector<Row> rows_;
    std::vector<double> scale_;
};

} // namespace

namespace {

// Newton steps with Broyden updates from x (residual r, Jacobian j when `jacobianGood`)
// until the residual is within `tolerance`, a limit holds it or the steps run out.
// False when the field had no solution.
bool Newton(RowProblem& problem, Eigen::VectorXd& x, Eigen::VectorXd& r, Eigen::MatrixXd& j, bool& jacobianGood,
            double tolerance, RowFit& fit, int maxSteps = MaxSteps)
{
    for (int step = 0; step < maxSteps && r.lpNorm<Eigen::Infinity>() > tolerance; ++step) {
        if (!jacobianGood && !problem.Jacobian(x, r, j)) {
            fit.limit = RowFit::Limit::NoField;
            return false;
        }
        jacobianGood = true;
        Eigen::VectorXd dx = j.partialPivLu().solve(-r);
        const double largest = dx.lpNorm<Eigen::Infinity>();
        if (!std::isfinite(largest)) {
            break;
        }
        const bool damped = largest > LargestStep;
        if (damped) {
            dx *= LargestStep / largest;
        }
        Eigen::VectorXd xn = x + dx;
        fit.limit = RowFit::Limit::None;
        const bool held = problem.Clamp(xn, fit);
        problem.Set(xn);
        Eigen::VectorXd rn;
        RowCaps caps;
        if (!problem.Residual(rn, caps)) {
            problem.Set(x);
            fit.limit = RowFit::Limit::NoField;
            return false;
        }
        const double before = r.lpNorm<Eigen::Infinity>();
        const double after = rn.lpNorm<Eigen::Infinity>();
        if (held && after > tolerance && after >= before * SlowProgress) {
            // Pressed against a limit and no longer closing in: out of reach.
            x = xn;
            r = rn;
            fit.caps = caps;
            break;
        }
        // Broyden's update keeps the Jacobian between renewals.
        const Eigen::VectorXd dr = rn - r;
        const double dd = dx.squaredNorm();
        if (dd > 0.0) {
            j += (dr - j * dx) * dx.transpose() / dd;
        }
        // A damped step that still gained keeps the updated Jacobian; a full step that
        // gained little, or any step that lost, renews it.
        jacobianGood = after < before * SlowProgress || (damped && after < before);
        x = xn;
        r = rn;
        fit.caps = caps;
    }
    return true;
}

// The first steps on a coarse mesh: x moves close to the answer and j becomes a good
// Jacobian for the working mesh at an eighth of the cost of its solutions. False when
// the coarse field does not get there: x and the layout as they were, or where its
// steps were held at a gap or width limit, held there, so that the working mesh's steps
// judge that limit from where it binds rather than walk the whole way to it again.
bool CoarseApproach(RowProblem& problem, Eigen::VectorXd& x, Eigen::MatrixXd& j, double tolerance)
{
    const Eigen::VectorXd start = x;
    problem.SetFineness(CoarseFineness);
    RowFit coarse;
    Eigen::VectorXd r;
    bool jacobianGood = false;
    const bool reached = problem.Residual(r, coarse.caps) &&
                         Newton(problem, x, r, j, jacobianGood, std::max(tolerance, CoarseTolerance), coarse) &&
                         r.lpNorm<Eigen::Infinity>() <= std::max(tolerance, CoarseTolerance);
    problem.SetFineness(1.0);
    const bool heldAtLimit = coarse.limit == RowFit::Limit::Gap || coarse.limit == RowFit::Limit::Width;
    if (!reached && !heldAtLimit) {
        x = start;
    }
    problem.Set(x);
    return reached;
}

} // namespace

FitPlan& DefaultFitPlan()
{
    static FitPlan plan = FitPlan::CoarseFirst;
    return plan;
}

namespace {

RowFit Fit(RowProblem& problem, double tolerance, FitPlan plan)
{
    RowFit fit;
    Eigen::VectorXd x = problem.Get();
    // A start outside the buildable range only costs: its field is solved on a mesh
    // as wide as the start, and the steps would bring it back in anyway.
    RowFit held;
    if (problem.Clamp(x, held)) {
        problem.Set(x);
    }
    Eigen::MatrixXd j;
    const bool approached = plan == FitPlan::CoarseFirst && CoarseApproach(problem, x, j, tolerance);
    Eigen::VectorXd r;
    if (!problem.Residual(r, fit.caps)) {
        fit.limit = RowFit::Limit::NoField;
        return fit;
    }
    // A start already close on the coarse mesh took no step there and has no Jacobian.
    bool jacobianGood = approached && j.rows() == r.size();
    Newton(problem, x, r, j, jacobianGood, tolerance, fit);
    if (fit.limit == RowFit::Limit::NoField) {
        return fit;
    }
    if (approached && r.lpNorm<Eigen::Infinity>() <= tolerance) {
        // The working mesh was reached from the coarse one's path, not its own: a few
        // more steps bring the answer well inside the tolerance, so that one layout
        // fitted from two starts (a section and its mirror image) comes out the same.
        const Eigen::VectorXd keptX = x;
        const Eigen::VectorXd keptR = r;
        const RowCaps keptCaps = fit.caps;
        RowFit polish;
        polish.caps = fit.caps;
        const bool solved = Newton(problem, x, r, j, jacobianGood, FinishFraction * tolerance, polish, FinishSteps);
        if (solved && r.lpNorm<Eigen::Infinity>() < keptR.lpNorm<Eigen::Infinity>()) {
            fit.caps = polish.caps;
        } else {
            x = keptX;
            r = keptR;
            fit.caps = keptCaps;
        }
    }
    problem.Set(x);
    fit.worst = r.lpNorm<Eigen::Infinity>();
    fit.reached = fit.worst <= tolerance;
    if (fit.reached) {
        fit.limit = RowFit::Limit::None;
    } else if (fit.limit == RowFit::Limit::None) {
        fit.limit = RowFit::Limit::NoField;
    }
    fit.scale = problem.Scales();
    return fit;
}

} // namespace

RowFit FitRow(RowLayout& layout, const RowTargets& targets, double tolerance, FitPlan plan)
{
    RowProblem problem(layout, targets);
    if (!problem.Square()) {
        RowFit fit;
        fit.limit = RowFit::Limit::NoField;
        return fit;
    }
    RowFit fit = Fit(problem, tolerance, plan);
    if (problem.TimedOut()) {
        fit.reached = false;
        fit.limit = RowFit::Limit::Time;
    }
    return fit;
}

std::string FitRangeText(const RowFit& fit, double b, int firstConductor, int firstGap, bool rods)
{
    const double L = DimBlock->LengthFactor;
    const std::string unit = FieldText(DimBlock->LengthUnit);
    switch (fit.limit) {
    case RowFit::Limit::Gap:
        return FormatText("Gap %d: the coupling needs a gap below %.4f %s (%.3f x ground-plane spacing).",
                          firstGap + fit.limitIndex, MinFitGapRatio * b * L, unit.c_str(), MinFitGapRatio);
    case RowFit::Limit::Width:
        return rods ? FormatText("Rod %d: the impedance needs a diameter outside %.4f to %.4f %s.",
                                 firstConductor + fit.limitIndex, MinFitWidthRatio * b * L, MaxRodRatio * b * L,
                                 unit.c_str())
                    : FormatText("Width %d: the impedance needs a width outside %.4f to %.4f %s.",
                                 firstConductor + fit.limitIndex, MinFitWidthRatio * b * L, MaxStripRatio * b * L,
                                 unit.c_str());
    case RowFit::Limit::Time:
        return "The field solution found no cross-section within the time a Calc has.";
    default: return "The field solution finds no cross-section for these impedances.";
    }
}

} // namespace corvane
