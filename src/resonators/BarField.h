#pragma once
// Bars and strips thicker than the thick-strip synthesis serves (Wheeler's formula
// misses the field by 7 % at t/b 0.4 and by half at 0.5 b and more), sized on the field
// solution of their cross-section: the width whose field-solved impedance is the asked
// one. Lengths in inches (any one unit), impedance in ohms.

namespace corvane {

// Metal thickness over the ground-plane spacing up to which the formula's width meets
// the field within 0.7 % at every width it builds; thicker metal is sized here.
inline constexpr double FormulaThicknessRatio = 0.15;

// The thickest bar (of b) sized here, the thickest the bar's limits state: a bar that
// nearly fills its planes is no line anyone builds, and its field takes ever more panels.
inline constexpr double ThickestFieldRatio = 0.75;

// Widths (of b) a field-sized bar takes: a thin plate of a hundredth of the spacing up to
// the ten spacings where the formula's range ends too.
inline constexpr double NarrowestBarRatio = 0.01;
inline constexpr double WidestBarRatio = 10.0;

// Impedance of one bar of width w and thickness t centred between planes b apart in a
// dielectric er, as the field solver gives it; NaN where the section does not solve.
// `fineness` 1 is the working discretisation.
double BarFieldImpedance(double w, double b, double t, double er, double fineness = 1.0);

// The impedances such a bar reaches: from the widest bar's `low` to the narrowest's
// `high`; none (NaN) for a bar thicker than the thickest sized here.
struct BarFieldReach {
    double low = 0.0;
    double high = 0.0;
    bool Holds(double z) const { return z >= low && z <= high; }
};
BarFieldReach BarReach(double b, double t, double er);

// The width of impedance z (to a part in 1e5 of the impedance), searched from
// `startWidth` (the formula's, where it gives one); NaN beyond the widths it reaches.
double BarFieldWidth(double z, double b, double t, double er, double startWidth = 0.0);

// The thickest bar between `thinnest` and `thickest` whose narrowest width still reaches
// impedance z (`thickest` when that one does); NaN when even the thinnest does not.
double ThickestBarReaching(double z, double b, double er, double thinnest, double thickest);

} // namespace corvane
