#pragma once
// Pieces shared by the cavity and coupled-rod network builders: the constants they
// work with, appending a branch, the 3-dB fractional bandwidth and the series-capacitor
// match of both ends.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "design/Blocks.h"
#include "synthesis/AskedResponse.h"
#include "synthesis/ResponseTuner.h"

namespace corvane {

inline constexpr double TwoPi = 6.283185308;
inline constexpr double DegToRad = 0.017453292522222223;
inline constexpr double RadToDeg = 57.29577950560105;
// Normalised capacitance (units of 376.65 per ohm) to admittance and back.
inline constexpr double NormCapToAdmittance = 0.002655;
inline constexpr double FreeSpaceEta = 376.7;
inline constexpr int MaxCouplingSlots = 27;

BranchRecord MakeBranch(int32_t kind, int32_t series, double v1, double v2, double v3, double qFrequency);
// Appends after the last branch (InsertBranch renumbers the nodes).
void AppendBranch(CIRCUIT* c, int32_t kind, int32_t series, double v1, double v2, double v3, double qFrequency);

// Fractional bandwidth f0 (f2 - f1) / (f1 f2) of the band given at the cut-off level:
// the prototype's edge 1 lies at that level, so its g-values scale with this band (not
// with the wider 3-dB band, which would widen the filter by the ratio of the edges).
double BandFraction(const SPECDAT& s);

// Output load (ohms) of the open-stub interdigital array. Its end transformers have one
// ratio, so rod N-1 sees the load as rod 2 sees the source only when the load is
// Zs g0 g(N-1) / (g2 g(N+1)): Zs for an equal-ripple prototype of either parity, where an
// even order's g(N+1) != 1 is the ripple at f0, not a second port impedance. Unequal
// asked ends keep the load Zs g(N+1) the user asked for.
double OpenStubLoadImpedance(const SPECDAT& s);

// Tuned: the network the formulas give is finished by the shared tuner against its own
// sweep, and the better of the two by the asked response is kept. FormulasOnly keeps
// the formulas' network as it is. ClassicFormulas builds, quietly and unjudged, the
// construction's classic textbook network where the formulas here were corrected (the
// cavity's band taken at 3 dB, the interdigital end sections and open-stub load): the
// floor a tuned design must not fall below. A refused classic build leaves the blocks
// as they were and says nothing.
enum class RodFinish { Tuned, FormulasOnly, ClassicFormulas };

// What the user reads when the kept design misses the asked response (the construction
// and what it misses), and when its sweep shows nothing to measure (a refusal).
inline constexpr const char* TunedMissMessage = "The tuned %s misses the asked response: %s!";
inline constexpr const char* TunedUnmeasuredMessage =
    "The tuned %s shows no pass band at the asked edges, change the design!";

// Judges the design the blocks hold (the formulas' start) and the one `tune` leaves,
// each on CircuitBlock's lossless sweep against the asked response, and keeps the
// better (CircuitBlock and TemBlock restored when the start wins). A kept design
// outside the limits (the skirt's beyond what the formulas' own lines give) is named to
// the user with what it misses; 1 when neither could
// be measured (after its message: the caller refuses the design), else 0. Designs with
// no equal-ripple response to aim at (Bessel, Gaussian, the user's tables) are tuned
// and kept unjudged.
// buildClassic, where given, builds the construction's classic network in place of the
// start (RodFinish::ClassicFormulas); it is judged beside the two and kept when nearer.
int TuneAndKeepTheBetter(const SPECDAT& s, const char* construction, const MissLimits& limits,
                         const std::function<void()>& tune, const std::function<void()>& buildClassic = {});

// What the user reads when a design kept as the formulas give it (no ripple to tune
// to) misses the asked response, and when its sweep shows nothing to measure.
inline constexpr const char* FormulasMissMessage = "The %s misses the asked response: %s!";
inline constexpr const char* FormulasUnmeasuredMessage =
    "The %s shows no pass band at the asked edges, change the design!";

// A maximally flat response asked (Chebyshev with no ripple): the tuner has no equal
// ripple to aim at.
bool MaximallyFlatAsked(const SPECDAT& s);
// Judges the formulas' network CircuitBlock holds, as it stands, against the asked
// response (the skirt is the lines' own and not judged): outside the limits the user
// reads what it misses; 1 when it cannot be measured or has an element below the floor
// (after its message: the caller refuses the design), else 0. buildClassic as above.
int JudgeTheFormulas(const SPECDAT& s, const char* construction, const MissLimits& limits,
                     const std::function<void()>& buildClassic = {});

// The series-capacitor match of the shunt-first ends, first one end then the other.
void MatchBothEnds(CIRCUIT* c, SPECDAT* s);

// One tuned quantity of a built band-pass: values multiplied by the knob's factor, or a
// tap moved along its rod (the stub to the short takes tap x factor degrees, the line
// beyond it the rest of the rod's length).
struct ValueRef {
    int branch;
    int value; // 1 or 2: Value1 or Value2
};
struct NetworkKnob {
    std::vector<ValueRef> scaled;
    int tapStub = 0;      // branch of the stub to the short, 0 for none
    int tapLine = 0;      // branch of the line beyond the tap
    double rodDeg = 0.0;  // the rod's whole length
};

// The knobs over the resonators of the circuit between branches first and last, in this
// order: the first and the last shunt capacitor (the end resonators' tuning), every other
// shunt capacitor together (the centre), then the series coupling elements in `groups`
// runs of neighbours (the width and the ripple's shape between unequal ends). A knob
// with nothing to move is empty.
inline constexpr std::size_t ResonatorCapKnobs = 3;
std::vector<NetworkKnob> ResonatorKnobs(const CIRCUIT& c, int first, int last, std::size_t groups);
// The run of coupling k (0-based) of `count` when they are split into `groups` runs.
std::size_t CouplingGroup(std::size_t k, std::size_t count, std::size_t groups);

// As many coupling runs as the tuner takes beside `others` knobs, at most one a coupling.
std::size_t CouplingGroups(std::size_t couplings, std::size_t others);

// Moves the knobs of the band-pass CircuitBlock holds until its lossless sweep between
// its own ends shows the asked equal-ripple band: the ripple-level edges of the width the
// prototype gives, the ripple, and the flat loss the ends imply. CircuitBlock is left
// holding the best network found (never a worse one than it held). Only Chebyshev
// designs with a ripple are tuned; others keep their formulas' values (met stays false).
// mirror[k]: the knob that does at the far end what knob k does at the near one (k
// itself in the middle); a design whose prototype mirrors moves both with one factor, so
// it stays symmetric. The knobs are laid out as MirroredKnobs describes; where moving the
// centre capacitors together leaves the band short, each then moves on its own (their
// values stand in CircuitBlock only). factors: the knobs' factors reached (1 where the
// formulas' value stayed; the centre capacitors' knob keeps its common factor).
TuneResult TuneBandpassKnobs(const SPECDAT& s, std::span<const NetworkKnob> knobs,
                             std::span<const std::size_t> mirror, std::vector<double>& factors);
// The mirror of the knobs [near end, far end, ResonatorKnobs(..., groups)] built on
// `couplings` coupling elements.
std::vector<std::size_t> MirroredKnobs(std::size_t couplings, std::size_t groups);

} // namespace corvane
