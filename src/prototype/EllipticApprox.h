#pragma once
// Elliptic low-pass prototype: finite transmission zeros placed so that every
// stop-band loss minimum equals the required attenuation from the shape-factor
// frequency on, the pass-band ripple adjusted until they do, then natural modes and
// ladder extraction on the approximation engine. The result is the prototype in
// SPECDAT (g-values, the second value of each resonator that makes a finite zero,
// K and Q values, both normalised edges and the ripple found), scaled so that the
// cut-off level falls at the normalised frequency 1.

#include "design/Blocks.h"
#include "prototype/ApproxEngine.h"

namespace corvane {

inline constexpr int EllipticMaxFiniteZeros = 9; // so at most order 20

inline constexpr const char* EllipticShapeCaption = "Enter Elliptic Shape Factor";
inline constexpr const char* EllipticShapePrompt = "Shape Factor, Atten(dB) = (use comma)";
inline constexpr const char* EllipticOverSpecifiedMessage = "Number of poles, Filter over specified!";
inline constexpr const char* EllipticRippleMessage = "Ripple greater then 10 dB, increase filter order!";
inline constexpr const char* EllipticTooManyZerosMessage = "Too many finite zeros!";
inline constexpr const char* EllipticInputMessage = "Shape factor must be above 1 and attenuation above 0 dB!";
inline constexpr const char* EllipticNoConvergenceMessage = "Elliptic iteration did not converge, check the shape factor and attenuation!";
inline constexpr const char* EllipticNotRealisedMessage = "Elliptic ladder values could not be computed, change the shape factor or attenuation!";
inline constexpr const char* EllipticNegativeMessage = " ** Negative Values ** ";

inline constexpr int EllipticFailed = 99;

enum class EllipticOutcome { Converged, Restart, OverSpecified, RippleTooLarge, TooManyZeros, NoConvergence };

// Asks for the shape factor and the stop-band attenuation (a usable answer lands in
// SpecBlock even when the design fails), then designs into SpecBlock/PlaceBlock. An
// answer that is no usable pair is refused with EllipticInputMessage and asked for
// again, shown in the box; the same answer again returns 1, Cancel EllipticCancelled.
// Returns 0 when the prototype was written, 1 when the design failed: the prototype
// fields of SpecBlock are then as they were before the call. Cancel designs with the
// shown values; where they cannot be designed with it returns EllipticCancelled,
// having changed nothing and said nothing.
inline constexpr int EllipticCancelled = -3;
int EllipticDesign();

// The design alone on explicit blocks, no question: 0 done, 1 failed (after its message).
int EllipticDesign(ApproxState& state, SPECDAT& spec, PLACEDAT& place);

// Zero placement and ripple iteration for spec.Order, ShapeFactor (stop-band edge on
// the ripple-edge scale) and StopbandDb. 0 when converged (zeros in
// place.FiniteZeros[1..nz] and their z values in place.WorkZeros), EllipticFailed
// after the message otherwise.
int EllipticOrder(ApproxState& state, SPECDAT& spec, PLACEDAT& place);
// One run of the iteration until one of its outcomes.
EllipticOutcome EllipticZeroIteration(ApproxState& state, SPECDAT& spec, PLACEDAT& place);
// Extraction order of the zeros and the natural modes into PLACEDAT.
int EllipticNaturalModes(const SPECDAT& spec, PLACEDAT& place);
// Ladder extraction into the g-values of spec.
int EllipticLadderValues(SPECDAT& spec, PLACEDAT& place);

// Extraction order of nz zeros as indices: nz, nz-2, ... down to 1 or 2, then the
// others upward (4 gives 4,2,1,3; 5 gives 5,3,1,2,4). order[1..nz].
void EllipticZeroOrder(int nz, int order[]);

} // namespace corvane
