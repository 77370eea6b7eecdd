#pragma once
// TEM cross-sections sized on the field solution: a row of rods, bars or strips
// between ground planes (or covered microstrip) whose field-solved capacitances are
// brought onto the coupled-line model's self and mutual capacitances by Newton steps
// on the diameters or widths and the gaps, starting from the chart or closed-form
// dimensions.
//
// Capacitances here are normalised as the coupled-line model keeps them: a line of Z
// ohms is 1/(0.002655 Z). Lengths in inches (any one unit).

#include <limits>
#include <string>
#include <vector>

namespace corvane {

struct RowLayout {
    int medium = 15;      // TemMedium: round rods, bars, stripline, microstrip
    double b = 1.0;       // ground-plane spacing; microstrip: substrate height
    double t = 0.0;       // bar or metal thickness
    double er = 1.0;
    double cover = 0.0;   // microstrip: cover height above the ground plane
    double wall = std::numeric_limits<double>::infinity(); // end conductors to the side walls, edge to edge
    std::vector<double> widths; // diameters or widths, left to right
    std::vector<double> gaps;   // edge to edge, one fewer than widths
};

// The row's field, in the coupled-line model's terms.
struct RowCaps {
    bool ok = false;
    bool outOfTime = false;
    // Each conductor's capacitance with every conductor at one potential (its even
    // mode: the self capacitance S, plus the wall coupling of an end conductor) ...
    std::vector<double> even;
    // ... of which this part ends on the side walls.
    std::vector<double> wall;
    // Couplings of neighbours, chained so that even + 2 (left + right) is each
    // conductor's capacitance with neighbours at opposite potentials (its odd mode).
    std::vector<double> mutual;
    // Microstrip: effective dielectric constant of the even and odd modes of each conductor.
    std::vector<double> eeffEven;
    std::vector<double> eeffOdd;
};

struct FieldCrossSection;
// The row as the field solver sees it.
FieldCrossSection CrossSectionOf(const RowLayout& layout);

// `fineness` 1 is the working discretisation; tests check at 2.
// `withinPress`: as SolveCrossSection's; a solution the press had no time for is not
// ok and outOfTime.
RowCaps SolveRowCaps(const RowLayout& layout, double fineness = 1.0, bool withinPress = false);

// Effective dielectric constant of a row for its length: the mean phase constant of
// the conductors' even and odd modes.
double MeanModeDielectric(const RowCaps& caps);

// Effective dielectric constant a coupled pair's quarter wave is cut on: the length at
// which each strip's open-circuit self impedance, Ze cot(theta_e) + Zo cot(theta_o) over
// -2j, vanishes (the section's image phase is then 90 degrees), averaged over the two
// strips. With equal mode speeds it is the medium's constant; with unequal ones it
// leans towards the mode of the higher impedance.
double QuarterWaveDielectric(const RowCaps& caps);

struct RowTargets {
    std::vector<double> self;   // S_i, one per conductor
    std::vector<double> mutual; // M_0 .. M_n: the side walls at the ends, ignored without walls
    // One diameter or width for every conductor: each conductor's capacitances take a
    // scale of their own instead (the couplings the product of both scales), except
    // those marked here, which keep their scale and size.
    bool equalWidths = false;
    std::vector<bool> keepScale;
    bool fitSelf = true; // false: the widths stay, only the gaps move onto the couplings
    // A pair of equal conductors with equal targets: one width for both, so that the
    // pair stays its own mirror image.
    bool mirroredPair = false;
};

struct RowFit {
    enum class Limit { None, Gap, Width, NoField, Time };
    bool reached = false;
    Limit limit = Limit::None; // when not reached: what would leave its range ...
    int limitIndex = 0;        // ... (0-based conductor, or gap after that conductor)
    RowCaps caps;            // the field of the final layout
    std::vector<double> scale; // equal widths: each conductor's scale
    double worst = 0.0;      // largest relative miss of a capacitance
};

inline constexpr double FieldFitTolerance = 1e-3;

// How a fit spends its field solutions: the first steps on a coarse mesh, or every
// step on the working one (the plain way, kept as the benchmarks' floor).
enum class FitPlan { CoarseFirst, WorkingMeshOnly };

// The plan of fits that are not told one (benchmarks set the plain one for their floor).
FitPlan& DefaultFitPlan();

// Moves layout.widths and layout.gaps until the field meets the targets within
// `tolerance` (relative), or until a gap or width would leave the buildable range, or
// (Limit::Time) the running press has no time left (design/PressClock). The start is
// first brought into that range: a width far outside it has a field too large to solve.
RowFit FitRow(RowLayout& layout, const RowTargets& targets, double tolerance, FitPlan plan);
inline RowFit FitRow(RowLayout& layout, const RowTargets& targets, double tolerance = FieldFitTolerance)
{
    return FitRow(layout, targets, tolerance, DefaultFitPlan());
}

// What a fit that missed its targets would have needed, in display lengths: conductor
// k of the fit is numbered firstConductor + k, the gap after it firstGap + k.
std::string FitRangeText(const RowFit& fit, double b, int firstConductor, int firstGap, bool rods);

// Smallest gap and largest conductor the fit will go to, over b.
inline constexpr double MinFitGapRatio = 0.002;
inline constexpr double MinFitWidthRatio = 1e-4; // a wire: end rods of some interdigital designs
inline constexpr double MaxRodRatio = 0.95;
inline constexpr double MaxStripRatio = 20.0;

} // namespace corvane
