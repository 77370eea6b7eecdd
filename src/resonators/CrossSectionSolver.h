#pragma once
// Electrostatic field solution of a TEM cross-section: N conductors (round rods,
// rectangular bars, strips of any thickness) between two grounded planes, with
// optional grounded side walls and an optional dielectric slab on the lower plane
// (covered microstrip). Boundary elements with a piecewise-constant charge on each
// panel, the parallel-plate Green's function (the planes enter as images) and
// collocation at panel midpoints; a dielectric slab carries its own polarisation
// charge on its surface.
//
// Lengths are in any one unit; capacitances per unit length in units of eps0.

#include <cstddef>
#include <limits>
#include <vector>

namespace corvane {

inline constexpr double FreeSpaceWaveImpedance = 376.730313668; // ohms, mu0 c

struct FieldConductor {
    enum class Shape { Round, Rectangle };
    Shape shape = Shape::Round;
    double x = 0.0;      // centre
    double y = 0.0;
    double width = 0.0;  // diameter of a round rod
    double height = 0.0; // rectangle only; 0 is a strip of no thickness

    static FieldConductor Rod(double x, double y, double diameter) { return {Shape::Round, x, y, diameter, diameter}; }
    static FieldConductor Bar(double x, double y, double width, double height)
    {
        return {Shape::Rectangle, x, y, width, height};
    }
};

struct FieldCrossSection {
    double planeSpacing = 1.0; // grounded planes at y = 0 and y = planeSpacing
    double leftWall = -std::numeric_limits<double>::infinity(); // grounded side walls at these x
    double rightWall = std::numeric_limits<double>::infinity();
    double substrateHeight = 0.0; // dielectric between y = 0 and this height; none when 0
    double substrateEr = 1.0;
    std::vector<FieldConductor> conductors;
};

// Symmetric Maxwell matrix, row-major.
struct CapMatrix {
    int n = 0;
    std::vector<double> c;
    double operator()(int i, int j) const { return c[static_cast<std::size_t>(i * n + j)]; }
    double& operator()(int i, int j) { return c[static_cast<std::size_t>(i * n + j)]; }
};

struct FieldSolution {
    CapMatrix capacitance;    // with the dielectric
    CapMatrix airCapacitance; // the same cross-section in air (equal when there is no slab)
    // Charge drawn onto each side wall by conductor j at 1 V with the others at 0
    // (positive: the wall coupling), with the dielectric.
    std::vector<double> leftWallCoupling;
    std::vector<double> rightWallCoupling;
    bool ok = false; // false when the geometry overlaps or leaves the planes
    bool outOfTime = false; // not ok: the running press had no time for the solution
};

// `fineness` scales every panel count (1 the working discretisation, 2 and up finer).
// `withinPress`: the assembly goes on, and each factorisation begins, only while the
// running press (design/PressClock) has time for it; else the solution ends at once,
// not ok and outOfTime. A large cross-section takes seconds: it is a step a press must
// be able to stop.
FieldSolution SolveCrossSection(const FieldCrossSection& x, double fineness = 1.0, bool withinPress = false);

// Even- and odd-mode impedances of conductors i and j driven alone (the others at
// ground), from a solution of a homogeneous medium of relative constant er (er is
// ignored when the solution has its own slab: the modes then use the air solution).
struct ModeImpedances {
    double even = 0.0;
    double odd = 0.0;
};
ModeImpedances PairModeImpedances(const FieldSolution& s, int i, int j, double er = 1.0);
// Impedance of conductor i alone (the others grounded).
double LineImpedance(const FieldSolution& s, int i, double er = 1.0);

} // namespace corvane
