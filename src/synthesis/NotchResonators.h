#pragma once
// Band-stop filters whose resonators hang off a through line: the LC band-stop ladder
// with every series arm turned into a shunt resonator, 90-degree lines between them
// (of the system impedance between equal ends; between unequal ends of one end's
// impedance up to one resonator and of the other's after it), and each resonator
// rebuilt as a tapped inductor (hybrid notch), a capacitor-loaded TEM line or a
// ceramic coaxial resonator.

#include <optional>
#include <string>

#include "design/Blocks.h"

namespace corvane {

inline constexpr const char* CeramicTransformErrorMessage = "Transformation Error!\nUse shorter Resonators";
inline constexpr const char* TapTransformErrorMessage = "Transformation Error! <* Any Key *>";
// The hybrid's resonators kept as the ladder's LCs, by why: their own quadratic has no
// root, or its root needs a part that cannot be built (a capacitor not above zero, a
// value under a millionth of the system impedance, a slope beyond the bound). Each:
// "s" or "", their numbers in circuit order, " a series LC" or " series LCs".
inline constexpr const char* UntappedResonatorsMessage =
    "Transformation Error! Resonator%s %s kept as%s: the desired inductor has no tap with the LC's reactance at the "
    "upper edge!";
inline constexpr const char* UnbuildableTapsMessage =
    "Resonator%s %s kept as%s: the desired inductor's tap with the LC's reactance at the upper edge needs a part that "
    "cannot be built!";
inline constexpr const char* HybridUnbuildableMessage =
    "No tap of the Desired Inductor builds every resonator within ten times (or a tenth) of its LC's "
    "reactance slope at this stop band!";
// Filled with what a tuned notch still misses (edges, ripple, stop band).
inline constexpr const char* NotchTuningMissMessage = "The tuned notch misses the asked response: %s!";

// Impedance of a ceramic coaxial resonator line times the root of its dielectric constant.
inline constexpr double CeramicResonatorZFactor = 68.77;

// The three designs work on SpecBlock, CircuitBlock and TemBlock; fg is the geometric
// centre of the stop band (Hz). A tapped resonator resonates with its LC and has the
// LC's rise of reactance across the stop band, and the taps together are tuned on the
// design's own sweep until it meets the asked response (AskedResponse: the stop band's
// edges at the cut-off level and, for an equal ripple, each resonator on its own to the
// ripple beside it and the skirt). The construction's own tap formula is judged the
// same way and kept where it comes closer. A notch left outside the limits is kept
// after NotchTuningMissMessage saying what it misses; one whose sweep cannot be
// measured is refused after it. No tap is built with a part below a millionth of the
// system impedance.
// Each returns 0 when a circuit was built and 1 when refused, the circuit as it was
// before the call. Every resonator's reactance slope stays within ten times (or a tenth
// of) that of the LC the band-stop ladder gives it. The hybrid keeps a resonator its own
// quadratic does not tap in parts that can be built as the ladder's series LC (moved
// within that bound) and names it in its one message, "Transformation Error!" only where
// the quadratic has no root; the line notches refuse such a design after one message.
int DesignLcDistributedHybrid(double fg);
int DesignCapLoadedStub(double fg);
int DesignCeramicCoaxBandStop(double fg);

// A shorted line is inductive, and so can be tapped, only below a quarter wave.
inline constexpr double MaxLoadedLineDeg = 90.0;
inline constexpr const char* LoadedLineTooLongMessage =
    "Resonator Length (degs) must be at most %s at this stop band: a longer line is more inductance than "
    "its taps can resonate with the notch's reactance slope!";
inline constexpr const char* LoadedLineTooShortMessage =
    "Resonator Length (degs) must be at least %s at this stop band: a shorter line leaves a resonator no tap can "
    "realise!";
// Filled with "shorter" or "longer": the typed length has no tap, and the search for the
// nearest length at which the Calc keeps a notch that builds ran out before it found one.
inline constexpr const char* LoadedLineLengthNotFoundMessage =
    "Resonator Length (degs): no tap realises a line of this length at this stop band, and no %s line at which the "
    "notch builds was found within the time a Calc has: type a %s line!";
// Where the loaded line's lengths that some tap realises end, nearest SpecBlock's length
// where that one is tapped by no way of building: the longest below it, else the
// shortest above it (NamedLimit: typed back it taps, a hundredth beyond does not).
// Nothing where the typed length taps, or none does. CircuitBlock is left as it was.
struct LineLengthBound {
    bool atLeast = false;
    double degrees = 0.0;
    std::string text;
};
std::optional<LineLengthBound> TappedLineLengthBound(double fg);
// Whether some tap realises SpecBlock's loaded line at its own length (shorter lines
// need not all: the taps' limit is not monotonic in the length everywhere).
bool LoadedLineTapped(double fg);
// Whether SpecBlock's loaded line builds as the construction's own network, every line
// at the first end's impedance, in parts that can be made: the Calc keeps that network
// whatever the far end's impedance. False for other designs; CircuitBlock is left as it was.
bool LoadedLineOwnNetworkBuilds(double fg);

// The ceramic and loaded-line notches tap their resonators only between ends not too
// far apart: SpecBlock's termination ratio when some way of building its notch taps
// every resonator; else the ratio nearest it towards 1 that does (four significant
// digits, rounded towards 1), or 0 when not even equal ends do. SpecBlock (prototype
// included) and CircuitBlock are left as they were; other designs return the ratio.
double NearestTappedRatio(double fg);
// SpecBlock's prototype made again for the trial of other ends or another band, no window
// opened: one the user typed (g-values, or K and Q values) stays as typed, as the Calc
// took it (its ends are its own g-values'). 0 when made, as MakeLowpassPrototype.
int TrialPrototype();

// Whether some way of building SpecBlock's line notch taps every resonator at its ratio
// or between equal ends (where NearestTappedRatio names a ratio or accepts the typed
// one); true for other designs. The blocks are left as they were.
bool TappedAtTypedOrEqualEnds(double fg);

// Whether some way of spacing SpecBlock's line notch (its prototype made) has every
// spacing line one that can be made; true for other designs. CircuitBlock is left as
// it was.
bool LineNotchSpacingBuilds(double fg);

// Whether SpecBlock's hybrid notch (its prototype made) has a step of its spacing lines,
// from one end's impedance to the other's at a shunt arm, at which every line can be
// made, as its tuned notch steps them; true for other designs. CircuitBlock is left as
// it was.
bool HybridSpacingBuilds(double fg);

// Whether SpecBlock's line notch has spacing lines that build and taps at its ratio or
// between equal ends, or (a loaded line) at some length: the dialog's ratio and length
// checks then pass or name what to type. True for other designs.
bool LineNotchTapsAtSomeRatioOrLength(double fg);

// SpecBlock's notch as its construction stands before the tuning resonator by
// resonator, left in CircuitBlock: the tuner's start on lines stepped at the first
// shunt arm (Start), that start with its resonators moved together until its edges
// are the asked ones (OnAskedEdges), or the construction's own formulas on lines of the
// system impedance (Own). False when a resonator has no tap that can be built.
enum class UntunedNotch { Start, OnAskedEdges, Own };
bool BuildUntunedNotch(double fg, UntunedNotch which);

// SpecBlock's notch as the nearest of those untuned networks that holds its asked stop
// band and its centre, left in CircuitBlock: the network the kept notch gives way to
// where it does not hold that band. False when none does.
bool BuildHeldUntunedNotch(double fg);

// A shunt series LC (C in Value1, L in Value2) rebuilt around the inductance lt: a
// capacitor Ca in series with Cb parallel to lt, resonant where the LC is and with its
// reactance slope there. Without a realisable pair the record comes back unchanged
// after TapTransformErrorMessage.
BranchRecord TransformLcToTappedResonator(const BranchRecord& lc, double lt);

} // namespace corvane
