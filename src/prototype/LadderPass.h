#pragma once
// One extraction of the natural-mode polynomials of PLACEDAT by element codes, and
// the load-to-source ratio that a second extraction from the other end gives.
// Shared by the elliptic prototype and the band-pass placer.

#include <array>
#include <cmath>

#include "design/SingleTermination.h"
#include "prototype/ApproxEngine.h"

namespace corvane {

using LadderElementList = std::array<double, ApproxPolySize + 2>;

struct LadderPass {
    LadderElementList inductance{};
    LadderElementList capacitance{};
};

// Extracts on copies (P = PolyA, plus PolyScaledNumerator when doubly terminated;
// Q = PolyB), so that both passes start from the same polynomials. W is the
// band-pass edge ratio, 0 for the low-pass form.
LadderPass ExtractLadder(const PLACEDAT& place, bool doubleTermination, const int codes[], int count, double W);

// Ratio of the far-end termination to the near one: the last position n of the
// first pass against position 1 (or 2, behind a first element of the other kind)
// of the pass from the other end. Wrong when the last code shares its zero at DC or
// infinity with an earlier code: from the far end that zero is one merged pole.
double LoadTermination(const LadderPass& first, const LadderPass& second, int n);

// Ratio of the far-end resistance to the near one at which the ladder one pass built
// presents at position 1 the function's own input, (E + F)/(E - F) with E = B + Y D
// and F = S (an admittance behind a shunt first element), matched at the pass-band
// centre. Holds for every order the extraction realises, shared zeros included.
double MatchedLoadTermination(const PLACEDAT& place, const LadderPass& pass, const int codes[], int count, double W);

// The ideal far end of a singly terminated ladder: open after a shunt last element,
// shorted after a series one.
IdealEnd IdealFarEnd(const int codes[], int count);
// The impedance the ladder one pass built shows at its far end (in system impedances,
// a unit source at position 1) that an ideal end of kind `end` must stand beyond: its
// largest magnitude over the pass band behind an open end, its smallest behind a short.
double FarEndLevel(const LadderPass& pass, const int codes[], int count, double W, IdealEnd end);

// Largest insertion loss (dB, refined between the samples) in the pass band of the ladder one pass built, between
// a unit source at position 1 and `loadRatio` at the far end, from the element values
// alone (frequency normalised to the upper pass-band edge, the lower at W). A ladder
// that realises its equal-ripple function stays within the ripple; an extraction that
// failed for the code order shows here.
double LadderPassbandLossDb(const LadderPass& pass, const int codes[], int count, double loadRatio, double W);

// The ripple (dB, largest less least loss, each refined between the samples) in the
// pass band of the ladder one pass built, into `loadRatio` at the far end: a singly
// terminated ladder into its ideal end delivers no power, so only its shape is the
// function's, which ripples by exactly the asked ripple.
double LadderPassbandRippleDb(const LadderPass& pass, const int codes[], int count, double loadRatio, double W);

// How far a realised ladder's pass band may stand off the asked ripple, as a part of
// it. The extraction works in doubles; the ladders that realise their function keep
// the ripple to 0.12 % of it over the whole-range sample (251 ladders, 0.001 to 92 dB),
// so a hundredth is that round-off with room to spare. Further off, the extraction
// lost its digits (a wide band, a tiny ripple, many zeros at its ends) or the order
// does not fit the function.
inline constexpr double RealisedRippleFraction = 0.01;

// True when a ladder's pass band (its largest loss, doubly terminated; its ripple,
// singly, where the stand-in for the ideal end may move either extreme) keeps the
// asked ripple.
inline bool RippleRealised(double ladderDb, double askedDb, bool single)
{
    const double tolerance = RealisedRippleFraction * askedDb + (single ? 2.0 * IdealEndShiftDb() : 0.0);
    return single ? std::fabs(ladderDb - askedDb) <= tolerance : ladderDb <= askedDb + tolerance;
}

// Shown instead of a ladder whose element values do not realise the function.
inline constexpr const char* UnrealisedCodesFormat =
    " These codes cannot realise this set of zeros: the ladder extracted in this order loses %s dB in the"
    " pass band against the %s dB ripple.";
// The same for a single termination, whose ladder ripples by other than the ripple.
inline constexpr const char* UnrealisedSingleCodesFormat =
    " These codes cannot realise this set of zeros: the ladder extracted in this order ripples %s dB in the"
    " pass band against the %s dB ripple.";

} // namespace corvane
