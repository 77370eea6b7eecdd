#pragma once
// Rod tables of the coupled-rod band-passes: from the low-pass prototype, the self and
// mutual impedances of every rod, the loading capacitors and the tap angles of the
// combline (type 7) and interdigital (type 8) arrays, then their network.

namespace corvane {

// Iterations allowed to the interdigital scale factor before the design is refused.
inline constexpr int MaxScaleIterations = 200;
inline constexpr const char* ScaleNotFoundMessage = "Line impedances do not converge, change the design!";
inline constexpr const char* ImpedanceOutOfRangeMessage = "Line impedances out of range, change the design!";
inline constexpr const char* TapOutOfRangeMessage = "Tap point can not be found, change the design!";

// Tuned: the network the formulas give is finished by the shared tuner against its own
// sweep (taps or end couplings, the resonators' loading, the couplings), and the rod
// tables take the tuned values. FormulasOnly keeps the formulas' tables as they are.
enum class RodFinish { Tuned, FormulasOnly };

// Each writes the TEMDAT tables, the CIRCUIT reference frequency and the network.
// 0 built; 1 refused after a message (a tap or a line impedance that does not exist),
// the blocks then hold no half-built design of the kind.
int BuildComblineLines(RodFinish finish = RodFinish::Tuned);
int BuildInterdigitalLines(RodFinish finish = RodFinish::Tuned);

} // namespace corvane
