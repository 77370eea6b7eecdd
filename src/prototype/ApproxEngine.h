#pragma once
// The approximation engine: a generalised Chebyshev response (equal ripple in the
// pass band) with prescribed transmission zeros at DC, at infinity and at finite
// frequencies, worked in the transformed variable
//     low-pass form  (BandForm 0):  z^2 = 1 - 1/w^2          (w normalised to the pass-band edge)
//     band-pass form (BandForm !0): z^2 = (w^2 - f2^2)/(w^2 - f1^2)   (w in hertz)
// A zero at infinity has z = 1, a zero at DC z = f2/f1.
//
// Evaluation half: loss at a frequency, the loss minimum between two zeros, the
// bookkeeping of those minima against the stop-band mask of PLACEDAT, their listing,
// the frequency at a loss level and the loss table.
// Synthesis half: natural modes (the poles and the polynomials B, D, S in y = z^2)
// and the ladder extraction by zero codes.
//
// Every operation works on an ApproxState the caller owns (one per placer or
// designer run) and on the PLACEDAT block it is handed. Polynomials are arrays of
// coefficients in ascending powers of y; tables are used from index 1.
//
// Calling order for one evaluation of the mask: set ApproxEps2 (and, band-pass,
// ApproxF1Sq/ApproxF2Sq), fill ApproxZeroZ and the mask sentinels; for each gap either
// take its edge directly or call FindStopbandMinimum with its two z values, then
// RecordStopbandMinimum; then ReportStopbandMinima.
//
// Synthesis: fill PLACEDAT's WorkZeros[1..N] (finite zeros twice, DC zeros as 1/W,
// zeros at infinity as 1), FilterOrder, EdgeRatio and Quiet, clear the polynomial and
// pole arrays, call SynthesizeNaturalModes; then hand P = PolyA + PolyScaledNumerator
// (double termination) or PolyA (single), Q = PolyB to SynthesizeLadder.

#include <cstdint>
#include <string>
#include <string_view>

#include "design/PlaceBlock.h"
#include "reports/TextPage.h"

namespace corvane {

inline constexpr int ApproxMaxFiniteZeros = 15;   // ApproxZeroZ[1..15]
inline constexpr int ApproxMaxGaps = 17;          // minima tables [0..17]
inline constexpr int ApproxPolySize = 33;         // PLACEDAT polynomial arrays
inline constexpr int LadderPolySize = 17;         // degree <= 16 in the ladder extraction
inline constexpr double ApproxZeroLoss = 9999.0;  // loss reported exactly on a finite zero

// What both placers say of a press whose processor time ran out (design/PressClock)
// before its search ended: the zeros stay where the search had them, the margins shown
// are theirs.
inline constexpr const char* OptimizeStoppedFormat =
    " Stopped early: one press's time ran out after %d iterations, before the margins were level. The zeros"
    " stand where the last iteration put them. Press Optimize to go on from there.";
inline constexpr const char* AutoSolveStoppedFormat =
    " Stopped early: one press's time ran out with %d finite zeros placed, the worst margin %s dB. Press"
    " Auto Solve to go on from there.";
inline constexpr const char* StoppedEarlyLine = " STOPPED EARLY: out of time";

struct ApproxState {
    int32_t ApproxLineCursor = 0;   // next page line the engine writes
    double ApproxEps2 = 0.0;        // 10^(ripple/10) - 1
    double ApproxF1Sq = 0.0;        // band-pass form: f1^2, f2^2 (Hz^2)
    double ApproxF2Sq = 0.0;
    double ApproxZeroZ[16] = {};    // z of finite zero i (1..nFin); [0] = 0 in the low-pass form
    double ApproxFmin = 0.0;        // current stop-band minimum: frequency, loss (dB),
    double ApproxAmin = 0.0;        // and margin against the mask (dB, negative = violated)
    double ApproxMargin = 0.0;
    // Minima by gap number: frequency, loss, margin; MinimaMargin[0] holds the worst
    // margin after ReportStopbandMinima.
    double MinimaFreq[18] = {};
    double MinimaLoss[18] = {};
    double MinimaMargin[18] = {};
    int32_t LadderDrawConnector = 0; // PrintLadderElement: last element drawn was in the line
};

// ---- Evaluation ----

// Transformed variable z of a stop-band frequency (NaN inside the pass band).
double ApproxZ(const ApproxState& state, const PLACEDAT& place, double w);
// Loss in dB at frequency w (stop band only); ApproxZeroLoss exactly on a finite zero.
double ApproxLossDb(const ApproxState& state, const PLACEDAT& place, double w);
// Half the z-derivative of ln P over z, at t = z^2: zero where the loss between two
// zeros is smallest.
double LossSlope(const ApproxState& state, const PLACEDAT& place, double t);
// Secant search in t = z^2 for the loss minimum between the zeros a < b; sets
// ApproxFmin, ApproxAmin and ApproxMargin. Returns false when the search stopped on
// its step cap or on a value that is not a number (the last good iterate is used).
bool FindStopbandMinimum(ApproxState& state, const PLACEDAT& place, double a, double b);
// The outermost gap, from the finite zero a (its z) out to infinity, whose minimum is
// recorded over the range up to the frequency `far`: the search's minimum, or `far`
// where that minimum lies beyond it or the loss at `far` is less. Without a zero at
// infinity the loss falls all the way out, and the search stops on its clamp.
void FindOuterGapMinimum(ApproxState& state, const PLACEDAT& place, double a, double far);
// Lowers ApproxMargin to the worst of the first nSpec mask points inside fLow..fHigh
// (band-pass: a point where two steps meet answers to the higher of their losses) and
// stores the current minimum as gap n (n - 1 in the low-pass form).
void RecordStopbandMinimum(ApproxState& state, const PLACEDAT& place, int n, int nSpec, double fLow, double fHigh);
// Worst margin into MinimaMargin[0] and its frequency into FiniteZeros[0]; lists the
// minima unless quiet. Returns 1 when two successive margins (the first against 0 dB)
// differ by less than 0.01 dB.
int ReportStopbandMinima(ApproxState& state, PLACEDAT& place, int count, TextPage& page);
// Newton search from `start` for the frequency at which the loss equals `level`;
// 0 when the search enters the pass band, fails to converge or meets a non-number.
double FrequencyAtLoss(const ApproxState& state, const PLACEDAT& place, double level, double start);
// Asks for From, To, Step and writes the loss table into the page.
void TransferFunctionTable(ApproxState& state, const PLACEDAT& place, TextPage& page);

// Shown when the table's step would never reach its end.
inline constexpr const char* TableStepMessage = "Step must be above 0 (or -n for n points, n > 1)!";
// Last line of a table cut at the page's capacity.
inline constexpr const char* TableCutLine = "   -- TABLE CUT: PAGE FULL -- ";

// ---- Natural modes ----

// Natural modes of the zeros in place.WorkZeros[1..FilterOrder] for the ripple
// (dB): poles into PoleRe/PoleIm (magnitudes), the polynomials PolyNumerator (even
// part of the zero polynomial), PolyA (natural-mode even part B), PolyScaledNumerator
// (S, the zero polynomial scaled to agree with B at y = 1) and PolyB (odd part D);
// WorkZeros[1..m] receive the per-factor values R_k. Lists the modes unless quiet.
// Returns the number of quadratic factors m = FilterOrder / 2.
int SynthesizeNaturalModes(PLACEDAT& place, TextPage& page, double rippleDb);
// (z + r1)(z + r2)...(z + rN) into out[0..N], ascending.
void BuildZeroPolynomial(const PLACEDAT& place, double out[ApproxPolySize]);
// One quadratic factor z^2 + p z + q of the monic polynomial a (degree n, descending).
void BairstowQuadraticFactor(int n, const double a[], double& p, double& q);
// Divides a (descending) by z - x in place by composite deflation; n -= 1, x = -x.
void DeflateLinearFactor(int& n, double& x, double a[]);
// Divides a (descending) by z^2 + p z + q in place by composite deflation; n -= 2.
void DeflateQuadraticFactor(int& n, double a[], double p, double q);
// Natural mode (magnitudes of real and imaginary part) of each factor k = 1..m.
void QuadFactorsToPoles(int m, const double p[], const double q[], double re[], double im[], double W);

// ---- Ladder extraction ----

// Extraction codes: 1 series C at DC, 2 shunt L at DC, 3 series L at infinity,
// 4 shunt C at infinity, 5/6 (finite zero below the pass band) and 7/8 (above) an
// element then a resonant section: 5 series C + shunt series-LC, 6 shunt L + series
// parallel-LC, 7 series L + shunt series-LC, 8 shunt C + series parallel-LC.
//
// Reduces P/Q (degree n, both modified) by the codes[1..count], consuming the finite
// zeros zeros[1..] by codes 5 to 8; writes normalised element values by position from
// 1 into inductance[] and capacitance[] (a resonant section fills both at its
// position). The caller clears the two lists. The values do not depend on a code's
// form (1 and 2, 3 and 4, 5 and 6, 7 and 8 give the same numbers): the function holds
// each pole in its impedance or its admittance, and an order whose forms disagree
// with that gets values that do not realise it where the builder puts them.
void SynthesizeLadder(int n, int count, const int codes[], double P[], double Q[], const double zeros[], double W,
                      double inductance[], double capacitance[]);
// K = P(y0)/(G(y0) Q(y0)) with G(y) = alpha y + beta and y0 = z^2; R[0..n-1] receives
// the exact quotient (P - K G Q)/(y - y0). For n = 0 only K is returned.
double ExtractElementAtZero(int n, double alpha, double z, double beta, const double P[], const double Q[], double R[]);
// Checks an order text of code digits against the expected counts of zeros at DC,
// at infinity, below (f-) and above (f+) the pass band; signs holds '+'/'-' per finite
// zero. Returns 0 when good, 1 otherwise (a message unless quiet, else error = 1).
int CheckZeroOrder(int dcCount, int infCount, int belowCount, int aboveCount, int quiet, int& error,
                   std::string_view signs, std::string_view order);
inline constexpr const char* ZeroOrderSignMessage = " Error -> Finite zero order is incorrect. ";
// What an order text's codes name, walked in order, or the first code that breaks a
// rule (position counted from 1 among the codes).
struct ZeroOrderWalk {
    enum Fault { None, Succession, Sign };
    Fault fault = None;
    int position = 0, code = 0, previous = 0;
    int zeroNumber = 0; // the finite zero the last code 5 to 8 removed, from 1
    int dc = 0, inf = 0, below = 0, above = 0;
};
ZeroOrderWalk WalkZeroOrder(std::string_view signs, std::string_view order);
// Why CheckZeroOrder refuses the order text, naming the position and the rule (for
// counts: what the codes name against what the zeros need); empty when it passes.
std::string ZeroOrderFault(int dcCount, int infCount, int belowCount, int aboveCount, std::string_view signs,
                           std::string_view order);
// A code 1 to 4 followed by another code that shares its zero at DC or at infinity
// (same family and form with no change of form between): the extraction takes the
// whole zero at the first, so the later element has none left. The refusal naming
// both positions; empty when there is none.
std::string SharedZeroOrderFault(std::string_view order);
// One ladder element as text lines from page line `line` (advanced): kind 1 R, 2 shunt
// element, 3 series element, 4 resonant branch, 5 resonant section.
void PrintLadderElement(ApproxState& state, TextPage& page, double val1, double val2, double val3, int kind,
                        int& line);
// Stable bubble sort of values[1..n], moving companion[] alongside (may be values).
void SortPairsAscending(int n, double values[], double companion[]);

} // namespace corvane
