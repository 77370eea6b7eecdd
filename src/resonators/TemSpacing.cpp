#include "resonators/TemSpacing.h"

#include <cmath>
#include <optional>

#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "platform/Ui.h"
#include "resonators/CoupledLineModels.h"
#include "resonators/LineModels.h"
#include "resonators/TemFieldFit.h"

namespace corvane {

namespace {

constexpr int FailedCode = 99; // a code above this stops a solver
constexpr double GapWidening = 1.005;
constexpr double SmallestGap = 1e-12;
constexpr double LargestGap = 1e12;
constexpr int LastWidthSlot = 31;
constexpr int LastGapSlot = 30;
constexpr double MinCohnWidth = 0.35;
constexpr const char* TooManySectionsMessage = "Too many coupled sections for the dimension solver: at most %d.";

// The cross-section routines with the medium's parameters bound.
struct CrossSection {
    TEMDAT& tem;
    double er, s, b, t, h, fref;
    // Microstrip sections: the sum of their mean-mode effective constants, and how many.
    mutable double eeffSum = 0.0;
    mutable int eeffCount = 0;

    CrossSection()
        : tem(*TemBlock), er(tem.dielectricConstant), s(std::sqrt(er)), b(tem.groundPlaneSpacing),
          t(tem.metalThickness), h(tem.coverHeight), fref(CircuitBlock->RefFrequency)
    {
    }

    int Medium() const { return tem.medium; }
    double Rod(double z) const { return 1.2732395445689122 * b / std::pow(10.0, z * s * 0.007246376811594203); }
    int StripWidth(double z, double& w) const { return StriplineWidthFromZ(er, t, b, z, w); }
    int MicroWidth(double z, double& w) const
    {
        return MicrostripWidthFromZ(er, t, b, h, z, fref, w, tem.effectiveDielectric);
    }
    // The width routine of the strip media.
    int Width(double z, double& w) const
    {
        return Medium() == TemMedium::Microstrip ? MicroWidth(z, w) : StripWidth(z, w);
    }
    // Half the gap of two rods of diameter `width` with the coupling m (over b).
    int RodChart(double width, double m, double& y) const { return RoundRodChartLookup(width / b, m / s, y); }
    int BarChart(double m, double& y) const { return RectBarChartLookup(t / b, m / s, y); }
    // Each adds half the gap of two strips of width `width` to acc.
    // The field fit follows, so any gap Cohn's search finds is a start.
    int StripGap(double width, double m, double& acc) const { return CoupledStriplineStartGap(er, t, b, width, m, acc); }
    int MicroGap(double width, double m, double& acc) const
    {
        // The microstrip routine adds the whole gap: one call per neighbouring strip
        // adds half of it, as the stripline routine does.
        double whole = 0.0;
        const int code = CoupledMicrostripSpacing(er, t, b, h, width, fref, m, whole);
        if (code <= FailedCode) {
            acc += whole / 2.0;
        }
        return code;
    }
    int Gap(double width, double m, double& acc) const
    {
        return Medium() == TemMedium::Microstrip ? MicroGap(width, m, acc) : StripGap(width, m, acc);
    }
};

// ------------------------------------------------------------ field fit

RowLayout LayoutOf(const CrossSection& x)
{
    RowLayout r;
    r.medium = x.Medium();
    r.b = x.b;
    r.t = x.t;
    r.er = x.er;
    r.cover = x.h;
    return r;
}

// A start the field fit can take: a positive, finite length or a fraction of b.
double StartLength(double v, double b) { return std::isfinite(v) && v > 0.0 ? v : 0.1 * b; }

// The range message of a fit that could not reach its targets.
void ShowOutOfReach(const CrossSection& x, const RowFit& fit, int firstConductor, int firstGap, bool rods)
{
    if (fit.limit == RowFit::Limit::Time) {
        ShowSystemMessage(FitOutOfTimeMessage); // no range was left: the time was
        return;
    }
    ShowSystemMessage(std::string(ParametersOutOfRangeMessage) + "\n" +
                      FitRangeText(fit, x.b, firstConductor, firstGap, rods));
}

bool ResultsFinite(const TEMDAT& tem, int lastWidth, int lastGap)
{
    for (int i = 1; i <= lastWidth; ++i) {
        if (!std::isfinite(tem.width[i])) {
            return false;
        }
    }
    for (int i = 1; i <= lastGap; ++i) {
        if (!std::isfinite(tem.gap[i])) {
            return false;
        }
    }
    return true;
}

int NotANumber()
{
    ShowSystemMessage(NotANumberMessage);
    return 1;
}

// ------------------------------------------------------------ coupled rods

class RodArraySolve {
public:
    RodArraySolve(RodCaps& S, RodCaps& M) : S_(S), M_(M), x_(), n_(x_.tem.rodCount) {}

    int Run()
    {
        if (RefuseRodCountAbove(n_, MaxSolvedRods) != 0) {
            return 1;
        }
        TemSelfCapacitances(S_.data(), M_.data());
        M_[0] = 0.01 * S_[1];
        M_[Un()] = 0.01 * S_[Un()];
        S_[1] -= M_[0];
        S_[Un()] -= M_[Un()];
        bool leftAtWall = false;
        bool settled = false;
        for (int pass = 0; pass < MaxWallPasses && !settled; ++pass) {
            if (x_.tem.equalRods != 0 && EqualRodSolve(S_.data(), M_.data()) != 0) {
                return 1;
            }
            for (int i = 1; i <= n_ + 1; ++i) {
                x_.tem.gap[i] = 0.0;
                x_.tem.errorCode[i] = 0;
            }
            if (2.0 * x_.b < x_.tem.wallDistance) {
                PinWall(0, 1, 1);
                PinWall(n_, n_, n_ + 1);
                leftAtWall = true;
                settled = true;
                break;
            }
            Admittances();
            if (EndGaps() != 0) {
                return 1;
            }
            const bool firstMoved = CorrectWall(0, 1, 1);
            const bool lastMoved = CorrectWall(n_, n_, n_ + 1);
            if (!CapsFinite()) {
                return NotANumber();
            }
            settled = !(firstMoved || lastMoved);
            if (!settled) {
                RestoreInnerRods();
            }
        }
        if (!settled) {
            ShowSystemMessage(WallPassesMessage);
            return 1;
        }
        Admittances();
        if (FinalDimensions(leftAtWall) != 0) {
            return 1;
        }
        if (x_.Medium() == TemMedium::RoundRod || x_.Medium() == TemMedium::RectBar) {
            for (int i = 1; i <= n_ + 1; ++i) {
                x_.tem.gap[i] *= GapWidening;
            }
        }
        if (!(ResultsFinite(x_.tem, n_, n_ + 1) && CapsFinite())) {
            return NotANumber();
        }
        return FieldFit();
    }

private:
    // From the charts' dimensions onto the field: every rod's even and odd mode as the
    // capacitances ask, the end gaps held at the wall distance.
    int FieldFit()
    {
        const int medium = x_.Medium();
        if (medium < TemMedium::RoundRod || medium > TemMedium::Microstrip) {
            return 0;
        }
        RowLayout layout = LayoutOf(x_);
        layout.wall = x_.tem.wallDistance;
        RowTargets targets;
        for (int i = 1; i <= n_; ++i) {
            layout.widths.push_back(StartLength(Width(i), x_.b));
            targets.self.push_back(S_[U(i)]);
        }
        for (int i = 2; i <= n_; ++i) {
            layout.gaps.push_back(StartLength(Gap(i), x_.b));
        }
        for (int i = 0; i <= n_; ++i) {
            targets.mutual.push_back(M_[U(i)]);
        }
        targets.equalWidths = x_.tem.equalRods != 0;
        const SPECDAT& spec = *SpecBlock;
        const bool endsKept = spec.LoadingType == LoadingTransformer || spec.LoadingType == LoadingOpenStub;
        targets.keepScale.assign(static_cast<size_t>(n_), false);
        if (endsKept) {
            targets.keepScale.front() = targets.keepScale.back() = true;
        }
        const RowFit fit = FitRow(layout, targets);
        if (!fit.reached) {
            ShowOutOfReach(x_, fit, 1, 2, medium == TemMedium::RoundRod);
            return 1;
        }
        for (int i = 1; i <= n_; ++i) {
            Width(i) = layout.widths[U(i - 1)];
        }
        for (int i = 2; i <= n_; ++i) {
            Gap(i) = layout.gaps[U(i - 2)];
        }
        Gap(1) = Gap(n_ + 1) = x_.tem.wallDistance;
        // The capacitances the field now has: the model's, each rod under its scale
        // (equal rods), the couplings under both their rods' scales; an end rod keeps
        // its split between self and wall capacitance.
        const std::vector<double>& r = fit.scale;
        const auto scale = [&](int i) { return r[U(i - 1)]; };
        RodCaps s2 = S_, m2 = M_;
        m2[0] = scale(1) * scale(1) * M_[0];
        m2[Un()] = scale(n_) * scale(n_) * M_[Un()];
        for (int i = 1; i < n_; ++i) {
            m2[U(i)] = scale(i) * scale(i + 1) * M_[U(i)];
        }
        for (int i = 1; i <= n_; ++i) {
            s2[U(i)] = scale(i) * scale(i) * (S_[U(i)] + M_[U(i - 1)] + M_[U(i)]) - m2[U(i - 1)] - m2[U(i)];
        }
        S_ = s2;
        M_ = m2;
        if (medium == TemMedium::Microstrip) {
            x_.tem.effectiveDielectric = MeanModeDielectric(fit.caps);
        }
        return ResultsFinite(x_.tem, n_, n_ + 1) && CapsFinite() ? 0 : NotANumber();
    }

    size_t Un() const { return static_cast<size_t>(n_); }
    static size_t U(int i) { return static_cast<size_t>(i); }
    double& Width(int i) { return x_.tem.width[i]; }
    double& Gap(int i) { return x_.tem.gap[i]; }
    int32_t& Code(int i) { return x_.tem.errorCode[i]; }
    double RodZ(int i) const { return 1.0 / Y_[U(i)]; }

    void Admittances() { TemRodAdmittances(S_.data(), M_.data(), Y_.data()); }

    bool CapsFinite() const
    {
        for (int i = 0; i <= n_; ++i) {
            if (!std::isfinite(S_[U(i)]) || !std::isfinite(M_[U(i)])) {
                return false;
            }
        }
        return true;
    }

    // A far wall: 0.1 % of the end rod's capacitance couples to it, the gap is the wall distance.
    void PinWall(int wall, int rod, int gap)
    {
        const double old = M_[U(wall)];
        M_[U(wall)] = 0.001 * S_[U(rod)];
        S_[U(rod)] = S_[U(rod)] - M_[U(wall)] + old;
        Gap(gap) = x_.tem.wallDistance;
    }

    // Scales the wall coupling toward the gap that gives the wall distance; true when
    // another pass is wanted.
    bool CorrectWall(int wall, int rod, int gap)
    {
        const double wd = x_.tem.wallDistance;
        const double e = std::fabs(Gap(gap) - wd) * 100.0 / wd;
        if (!(e > 0.001)) {
            return false;
        }
        const double old = M_[U(wall)];
        bool again = false;
        if (M_[U(wall)] / S_[U(rod)] < 0.001) {
            M_[U(wall)] = 0.001 * S_[U(rod)];
            Gap(gap) = wd;
        } else {
            M_[U(wall)] = M_[U(wall)] * Gap(gap) / wd;
            again = true;
        }
        S_[U(rod)] = S_[U(rod)] - M_[U(wall)] + old;
        return again;
    }

    void RestoreInnerRods()
    {
        const TEMDAT& tem = x_.tem;
        for (int i = 2; i <= n_ - 1; ++i) {
            S_[U(i)] = NormCapOfImpedance(tem.rodSelfZ[i]);
        }
        for (int i = 1; i <= n_ - 1; ++i) {
            M_[U(i)] = NormCapOfImpedance(tem.rodMutualZ[i]);
        }
    }

    // The two wall gaps of this pass; 1 when a gap routine failed.
    int EndGaps()
    {
        switch (x_.Medium()) {
        case TemMedium::RoundRod: {
            for (int i = 1; i <= n_; ++i) {
                Width(i) = x_.Rod(RodZ(i));
            }
            double y = 0.0;
            x_.RodChart(Width(1), M_[0], y);
            Gap(1) = x_.b * y;
            x_.RodChart(Width(n_), M_[Un()], y);
            Gap(n_ + 1) = x_.b * y;
            return 0;
        }
        case TemMedium::RectBar: {
            double y = 0.0;
            x_.BarChart(M_[0], y);
            Gap(1) = x_.b * y;
            x_.BarChart(M_[Un()], y);
            Gap(n_ + 1) = x_.b * y;
            return 0;
        }
        case TemMedium::Stripline:
        case TemMedium::Microstrip: {
            Code(1) = x_.Width(RodZ(1), Width(1));
            Code(1) = x_.Gap(Width(1), M_[0], Gap(1));
            if (Code(1) > FailedCode) {
                return 1;
            }
            Code(n_) = x_.Width(RodZ(n_), Width(n_));
            Code(n_) = x_.Gap(Width(n_), M_[Un()], Gap(n_ + 1));
            return Code(n_) > FailedCode ? 1 : 0;
        }
        default: return 0;
        }
    }

    int FinalDimensions(bool leftAtWall)
    {
        switch (x_.Medium()) {
        case TemMedium::RoundRod:
            if (leftAtWall) {
                for (int i = 1; i <= n_; ++i) {
                    Width(i) = x_.Rod(RodZ(i));
                }
            }
            for (int i = 1; i <= n_ - 1; ++i) {
                double ya = 0.0, yb = 0.0;
                Code(i) = x_.RodChart(Width(i), M_[U(i)], ya) + x_.RodChart(Width(i + 1), M_[U(i)], yb);
                Gap(i + 1) = (ya + yb) * x_.b;
                const double size = std::fabs(Gap(i + 1));
                if (size > LargestGap || size < SmallestGap) {
                    Gap(i + 1) = 0.0;
                    break;
                }
            }
            x_.tem.effectiveDielectric = x_.er;
            return 0;
        case TemMedium::RectBar:
            for (int i = 1; i <= n_; ++i) {
                Code(i) = x_.StripWidth(RodZ(i), Width(i));
            }
            for (int i = 1; i <= n_ - 1; ++i) {
                double y = 0.0;
                Code(i) = x_.BarChart(M_[U(i)], y);
                Gap(i + 1) = y * x_.b;
            }
            x_.tem.effectiveDielectric = x_.er;
            return 0;
        case TemMedium::Stripline:
        case TemMedium::Microstrip:
            for (int i = 1; i <= n_; ++i) {
                Code(i) = x_.Width(RodZ(i), Width(i));
            }
            for (int i = 1; i <= n_ - 1; ++i) {
                Gap(i + 1) = 0.0;
                Code(i + 1) = x_.Gap(Width(i), M_[U(i)], Gap(i + 1));
                if (Code(i + 1) > FailedCode) {
                    return 1;
                }
                Code(i + 1) = x_.Gap(Width(i + 1), M_[U(i)], Gap(i + 1));
                if (Code(i + 1) > FailedCode) {
                    return 1;
                }
            }
            if (x_.Medium() == TemMedium::Stripline) {
                x_.tem.effectiveDielectric = x_.er;
            }
            return 0;
        default: return 0;
        }
    }

    RodCaps& S_;
    RodCaps& M_;
    RodCaps Y_{};
    CrossSection x_;
    int n_;
};

// ------------------------------------------------------------ coupled sections

// One coupled section of two conductors (impedances za into `first`, zb into
// `first + 1`) and its gap for the coupling m; the section's summed range code.
int PairSection(const CrossSection& x, double za, double zb, double m, int first, int gapSlot)
{
    TEMDAT& tem = x.tem;
    double& wa = tem.width[first];
    double& wb = tem.width[first + 1];
    double& gap = tem.gap[gapSlot];
    gap = 0.0;
    switch (x.Medium()) {
    case TemMedium::RoundRod: {
        wa = x.Rod(za);
        wb = x.Rod(zb);
        double ya = 0.0, yb = 0.0;
        const int code = x.RodChart(wa, m, ya) + x.RodChart(wb, m, yb);
        gap = (ya + yb) * x.b;
        return code;
    }
    case TemMedium::RectBar: {
        double y = 0.0;
        const int code = x.StripWidth(za, wa) + x.StripWidth(zb, wb) + x.BarChart(m, y);
        gap = y * x.b;
        return code;
    }
    case TemMedium::Stripline:
    case TemMedium::Microstrip: {
        int code = x.Width(za, wa) + x.Width(zb, wb);
        code += x.Gap(wa, m, gap);
        if (code > FailedCode) {
            return code;
        }
        return code + x.Gap(wb, m, gap);
    }
    default: return 0;
    }
}

// A coupled section as its per-length impedance matrix [[self1, mutual], [mutual, self2]]:
// the open-circuit impedances of the quarter-wave pair are self coth and mutual csch.
// Its inverse is the capacitance matrix; the Maxwell form gives each strip's capacitance
// to ground and the mutual one between the strips.
struct SectionMatrix {
    double self1, mutual, self2;

    double Det() const { return self1 * self2 - mutual * mutual; }
    // The lines of each strip's capacitance to ground alone (its even-mode impedance
    // beside an equal neighbour), and the normalised mutual capacitance.
    double GroundImpedance1() const { return Det() / (self2 - mutual); }
    double GroundImpedance2() const { return Det() / (self1 - mutual); }
    double MutualCap() const { return NormCapOfImpedance(Det() / mutual); }
    // The line of each strip's whole capacitance, ground and mutual together.
    double WholeImpedance1() const { return Det() / self2; }
    double WholeImpedance2() const { return Det() / self1; }
};

bool RealPair(const SectionMatrix& z)
{
    return std::isfinite(z.self1) && std::isfinite(z.self2) && std::isfinite(z.mutual) && z.mutual > 0.0 &&
           z.self1 > z.mutual && z.self2 > z.mutual && z.Det() > 0.0;
}

// End sections hold (self1, mutual, self2), inner ones the equal pair's (Ze, Zo); a pair
// of real lines has a positive definite matrix with a positive mutual impedance.
std::optional<SectionMatrix> ReadSection(const BranchRecord& r)
{
    SectionMatrix z{};
    if (r.Kind == BranchKind::StubLineStub) {
        z = {r.Value1, r.Value2, r.Value3};
    } else if (r.Kind == BranchKind::CoupledLines) {
        z = {(r.Value1 + r.Value2) / 2.0, (r.Value1 - r.Value2) / 2.0, (r.Value1 + r.Value2) / 2.0};
    } else {
        return std::nullopt;
    }
    return RealPair(z) ? std::optional<SectionMatrix>(z) : std::nullopt;
}

// Width of a strip whose even-mode impedance beside its neighbour at gap s is zGround,
// the impedance of its capacitance to ground alone. Cohn's thick-strip even mode is
// 1/Ze linear in w (parallel plates plus fringes fixed by s and t), so two points of
// the line give the width exactly.
int StripForGroundImpedance(const CrossSection& x, double zGround, double s, double guess, double& w)
{
    const auto inverseEven = [&](double width) {
        double zoo = 0.0, zoe = 0.0;
        CoupledStriplineModes(x.er, x.t, x.b, width, s, zoo, zoe);
        return 1.0 / zoe;
    };
    const double w0 = guess > 0.0 ? guess : x.b;
    const double w1 = w0 + x.b;
    const double slope = (inverseEven(w1) - inverseEven(w0)) / (w1 - w0);
    w = w0 + (1.0 / zGround - inverseEven(w0)) / slope;
    if (!(std::isfinite(w) && w > 0.0)) {
        ShowSystemMessage(SpacingRoutineError);
        return LineRange::Failed;
    }
    // Cohn's formulas hold for w/(b - t) >= 0.35; wider than 10 b is off the charts.
    return (w < MinCohnWidth * (x.b - x.t) || w > 10.0 * x.b) ? LineRange::WidthOutOfRange : LineRange::InRange;
}

// A stripline section sized as Cohn's coupled strips: the gap from the mutual
// capacitance, then each strip's width from its own capacitance to ground at that gap.
int StriplineSection(const CrossSection& x, const SectionMatrix& z, int first, int gapSlot)
{
    TEMDAT& tem = x.tem;
    // One start for both strips, so that a mirrored section solves to the mirror image.
    double guess = 0.0;
    x.StripWidth(2.0 * z.Det() / (z.self1 + z.self2), guess);
    double half = 0.0;
    int code = x.StripGap(guess, z.MutualCap(), half);
    if (code > FailedCode) {
        return code;
    }
    const double gap = 2.0 * half;
    tem.gap[gapSlot] = gap;
    code += StripForGroundImpedance(x, z.GroundImpedance1(), gap, guess, tem.width[first]);
    if (code > FailedCode) {
        return code;
    }
    return code + StripForGroundImpedance(x, z.GroundImpedance2(), gap, guess, tem.width[first + 1]);
}

// A coupled section's two conductors into slots `first` and `first + 1` (self1's strip
// first) and its gap into `gapSlot`: stripline by Cohn's coupled strips, the other
// media from each conductor's whole capacitance and the mutual one.
int StartSection(const CrossSection& x, const SectionMatrix& z, int first, int gapSlot)
{
    if (x.Medium() == TemMedium::Stripline) {
        return StriplineSection(x, z, first, gapSlot);
    }
    return PairSection(x, z.WholeImpedance1(), z.WholeImpedance2(), z.MutualCap(), first, gapSlot);
}

// Moves a pair's widths (when `self`) and gap onto the field: each conductor's
// capacitance to ground and the mutual one. `code` is the start's summed range code,
// returned unless the field cannot reach the targets (then Failed after the message).
int FitPair(const CrossSection& x, double ground1, double ground2, double mutual, int first, int gapSlot, bool self,
            double& w1, double& w2, int code)
{
    TEMDAT& tem = x.tem;
    RowLayout layout = LayoutOf(x);
    layout.widths = {StartLength(w1, x.b), StartLength(w2, x.b)};
    layout.gaps = {StartLength(tem.gap[gapSlot], x.b)};
    RowTargets targets;
    targets.self = {ground1, ground2};
    targets.mutual = {0.0, mutual, 0.0};
    targets.fitSelf = self;
    targets.mirroredPair = ground1 == ground2 && layout.widths[0] == layout.widths[1];
    const RowFit fit = FitRow(layout, targets);
    if (!fit.reached) {
        ShowOutOfReach(x, fit, first, gapSlot, x.Medium() == TemMedium::RoundRod);
        return LineRange::Failed;
    }
    w1 = layout.widths[0];
    w2 = layout.widths[1];
    tem.gap[gapSlot] = layout.gaps[0];
    if (x.Medium() == TemMedium::Microstrip && self) {
        x.eeffSum += MeanModeDielectric(fit.caps);
        x.eeffCount += 1;
        tem.effectiveDielectric = x.eeffSum / x.eeffCount;
        tem.sectionDielectric[gapSlot] = QuarterWaveDielectric(fit.caps);
    }
    return code;
}

int SolveSection(const CrossSection& x, const SectionMatrix& z, int first, int gapSlot)
{
    const int code = StartSection(x, z, first, gapSlot);
    if (code > FailedCode) {
        return code;
    }
    TEMDAT& tem = x.tem;
    return FitPair(x, NormCapOfImpedance(z.GroundImpedance1()), NormCapOfImpedance(z.GroundImpedance2()),
                   z.MutualCap(), first, gapSlot, true, tem.width[first], tem.width[first + 1], code);
}

// The fold between a hair-pin's two arms: the arms as their sections size them, the gap
// onto the coupling m.
int FitFold(const CrossSection& x, double wa, double wb, double m, int gapSlot, int code)
{
    if (code > FailedCode) {
        return code;
    }
    return FitPair(x, 1.0, 1.0, m, gapSlot, gapSlot, false, wa, wb, code);
}

} // namespace

double RodDiameterForImpedance(double z, double b, double er)
{
    return 1.2732395445689122 * b / std::pow(10.0, z * std::sqrt(er) * 0.007246376811594203);
}

int TemSpacingSolve(RodCaps& S, RodCaps& M) { return RodArraySolve(S, M).Run(); }

int TemCavityRods()
{
    TEMDAT& tem = *TemBlock;
    if (tem.medium != TemMedium::RoundRod) {
        return 0;
    }
    const int n = tem.rodCount;
    if (RefuseRodCountAbove(n, MaxTemRods) != 0) {
        return 1;
    }
    const double za = SpecBlock->InternalImpedance;
    for (int i = 1; i <= n; ++i) {
        tem.width[i] = RodDiameterForImpedance(za, tem.groundPlaneSpacing, tem.dielectricConstant);
    }
    tem.gap[1] = tem.wallDistance;
    tem.gap[n + 1] = tem.wallDistance;
    tem.errorCode[1] = tem.errorCode[n + 1] = 0;
    for (int i = 2; i <= n; ++i) {
        // Rods stand b + 0.1 inch apart centre to centre.
        tem.gap[i] = tem.groundPlaneSpacing + 0.1 - tem.nominalWidth;
        tem.errorCode[i] = 0;
    }
    return ResultsFinite(tem, n, n + 1) ? 0 : NotANumber();
}

int EdgeCoupledSpacingSolve()
{
    const CrossSection x;
    TEMDAT& tem = x.tem;
    const CIRCUIT& c = *CircuitBlock;
    const int sections = c.BranchCount;
    constexpr int MaxSections = LastWidthSlot / 2;
    if (sections < 2 || sections > MaxSections) {
        ShowSystemMessage(FormatText(TooManySectionsMessage, MaxSections));
        return 1;
    }
    for (int k = 1; k <= sections; ++k) {
        const BranchRecord& r = c.Branch[k];
        const auto z = ReadSection(r);
        if (!z) {
            ShowSystemMessage(NotASectionChainMessage);
            return 1;
        }
        const int code = SolveSection(x, *z, 2 * k - 1, k);
        tem.errorCode[k] = code;
        if (code > FailedCode) {
            return 1;
        }
    }
    return ResultsFinite(tem, 2 * sections, sections) ? 0 : NotANumber();
}

int HairpinSpacingSolve()
{
    const CrossSection x;
    TEMDAT& tem = x.tem;
    const CIRCUIT& c = *CircuitBlock;
    const int branches = c.BranchCount;
    int j = 1;
    int g = 1;
    for (int k = 1; k <= branches; ++k) {
        const BranchRecord& r = c.Branch[k];
        const bool pair = r.Kind == BranchKind::TLine;
        const bool single = r.Kind == BranchKind::StubTriple;
        // A section needs a neighbour on each side.
        if (!(pair || single) || k - 1 < 1 || k + 1 > branches) {
            continue;
        }
        if (g > LastGapSlot || j + (pair ? 1 : 0) > LastWidthSlot) {
            ShowSystemMessage(FormatText(TooManySectionsMessage, LastGapSlot));
            return 1;
        }
        tem.gap[g] = 0.0;
        tem.errorCode[g] = 0;
        const double z12 = r.Value1;
        const bool firstHalf = k < branches / 2;
        const double za = firstHalf ? c.Branch[k - 1].Value1 : c.Branch[k + 1].Value1;
        const double zb = firstHalf ? c.Branch[k + 1].Value1 : c.Branch[k - 1].Value1;
        int code = 0;
        if (pair) {
            // Stub, line, stub: the stubs are the self impedances beyond the mutual one.
            const SectionMatrix zm{zb + z12, z12, za + z12};
            if (!RealPair(zm)) {
                ShowSystemMessage(NotASectionChainMessage);
                return 1;
            }
            code = SolveSection(x, zm, j, g);
            j += 2;
        } else {
            // The fold between the two arms of one resonator.
            const double m = (2.0 * z12 + zb - za) / (((2.0 * z12 + zb) * zb + (2.0 * z12 + za) * za) * NormCapFactor);
            switch (x.Medium()) {
            case TemMedium::RoundRod: {
                const double wa = x.Rod(zb);
                const double wb = x.Rod(za);
                tem.width[j] = x.Rod(zb);
                double ya = 0.0, yb = 0.0;
                code = x.RodChart(wa, m, ya) + x.RodChart(wb, m, yb);
                tem.gap[g] = (ya + yb) * x.b;
                code = FitFold(x, wa, wb, m, g, code);
                break;
            }
            case TemMedium::RectBar: {
                double y = 0.0, wa = 0.0;
                x.StripWidth(zb, wa);
                code = x.StripWidth(za, tem.width[j]) + x.BarChart(m, y);
                tem.gap[g] = y * x.b;
                code = FitFold(x, wa, tem.width[j], m, g, code);
                break;
            }
            case TemMedium::Stripline:
            case TemMedium::Microstrip: {
                double wa = 0.0, wb = 0.0;
                x.Width(zb, wa);
                x.Width(za, wb);
                // The stripline keeps the zB rod's width, the microstrip the zA rod's.
                code = x.Width(x.Medium() == TemMedium::Stripline ? zb : za, tem.width[j]);
                code += x.Gap(wa, m, tem.gap[g]);
                if (code <= FailedCode) {
                    code += x.Gap(wb, m, tem.gap[g]);
                }
                code = FitFold(x, wa, wb, m, g, code);
                break;
            }
            default: break;
            }
            j += 1;
        }
        tem.errorCode[g] = code;
        if (code > FailedCode) {
            return 1;
        }
        g += 1;
    }
    if (j >= 3) {
        std::swap(tem.width[j - 2], tem.width[j - 1]);
    }
    return ResultsFinite(tem, j - 1, g - 1) ? 0 : NotANumber();
}

} // namespace corvane
