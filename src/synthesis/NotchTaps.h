#pragma once
// What the notches built on the spaced band-stop ladder share: the ladder and its
// spacing lines, the plan of what each resonator becomes, the taps that realise it
// within the slope bound, and the construction's own network. CircuitBlock is the
// working circuit throughout.

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "design/Blocks.h"

namespace corvane::notch {

inline constexpr int HybridNotchType = 29;
inline constexpr int CeramicNotchType = 30;
inline constexpr int LoadedLineNotchType = 31;

// The sixth value of a spacing line tells the outline which construction it belongs to.
inline constexpr double LumpedSpacingTag = 2.1;
inline constexpr double CeramicSpacingTag = 4.3;
inline constexpr double LoadedLineTag = 1.0;
inline constexpr double CeramicResonatorDeg = 60.0;

struct TapCapacitors {
    double ca;
    double cb;
};

double ResonanceHz(const BranchRecord& lc);

// The shunt resonator record (kind 21 or 22), nodes left to the renumbering.
BranchRecord ResonatorRecord(int32_t kind, const TapCapacitors& tap, double v3, double v4, double qFrequency);

// The band-stop ladder of the prototype at the system impedance; the internal-
// impedance field keeps its value.
void BuildBandstopLadder(SPECDAT& s, CIRCUIT* c, double fg);

// Every series parallel-LC becomes its dual, a shunt series-LC, between 90-degree
// lines. A line of impedance K inverts what lies beyond it, so a turned arm stands
// between two lines of one impedance K, scaled by K^2, and an end arm turned with
// K equal to its termination keeps that termination. Between equal ends every line
// has their impedance. Between unequal ends the lines before the shunt arm `stepAt`
// (1-based, of the ladder) take the first end's impedance and those after it the
// last end's: away from the stop band, where the resonators let everything through,
// the ends then meet at one impedance step and the loss is the flat mismatch of the
// ends at every frequency, as in the ladder; lines of one impedance between unequal
// ends stand on a standing wave whose phase the lines' dispersion moves, which
// lifts the loss beside the stop band by tenths of a dB.
void SpaceResonators(CIRCUIT* c, double tag, int stepAt);

// Whether every line spacing the ladder's resonators, their impedance stepped at arm
// stepAt, is one that can be made (zsys the system impedance). CircuitBlock is left spaced.
bool SpacingLinesBuild(const CIRCUIT& ladder, double tag, int stepAt, double zsys);

// The shunt arms of the ladder, 1-based, where the lines may change impedance.
std::vector<int> ShuntArms(const CIRCUIT& ladder);

bool EqualEnds(const CIRCUIT& c);

char FirstElementFor(int order);

// What each series LC of the spaced ladder becomes: itself, a tapped inductor (kind
// 21) or a tapped shorted line `degrees` long at f0 (kind 22).
struct ResonatorPlan {
    enum class Element { None, Inductor, Line };
    Element element = Element::None;
    double lx = 0.0;      // H
    double zr = 0.0;      // ohms
    double degrees = 0.0; // at f0
    double f0 = 0.0;
    double f1 = 0.0, f2 = 0.0; // the stop band's edges, Hz
    double tag = 0.0;     // sixth value of a line resonator
    // A resonator without a tap: shown, then the design refused (lines) or the LC kept.
    const char* failure = nullptr;
    bool keepUntapped = false;
    // The tap's rule: the LC's rise of reactance across the stop band (the tuner's
    // start), or the construction's own formula, the LC's reactance at the upper edge
    // with the element taken as the inductance it shows at resonance.
    enum class Rule { Secant, UpperEdge };
    Rule rule = Rule::Secant;
    // No element with a reactance at resonance below this (ohms), nor a line of a lower
    // impedance: a thousandth of a milliohm in a 50-ohm system is no part one can make.
    double floorOhms = 0.0;
};

ResonatorPlan WithRule(ResonatorPlan plan, ResonatorPlan::Rule rule);

// The plan for SpecBlock's asked stop band: its edges and the least part.
ResonatorPlan WithBand(ResonatorPlan plan, const SPECDAT& s);

// Whether the construction's own quadratic for the tap of the inductance lt on the LC
// (its reactance at the upper edge f2) has a root. With positive values it always has:
// a tap the construction gives can still need a negative capacitor.
bool OwnQuadraticHasRoot(const BranchRecord& lc, double lt, double f2);

// A move of an LC: its resonance by the factor 1 + shift, its reactance slope by
// 1 + slope.
struct LcMove {
    double shift = 0.0;
    double slope = 0.0;
};

// The ladder's LC moved and rebuilt by the plan. Where the construction's own quadratic
// has no root for an LC that can be built, the hybrid keeps that LC untapped, moved within the slope bound
// as the taps are; nothing where the move leaves no resonator that can be built.
std::optional<BranchRecord> BuiltResonator(const BranchRecord& ladderLc, const LcMove& move, const ResonatorPlan& plan,
                                           bool& untapped);

// CircuitBlock := the spaced ladder with every series LC, moved, rebuilt by the plan:
// one move for all, or one for each LC in circuit order. False when a resonator has no
// tap that can be built (BuiltResonator).
bool RebuildResonators(const CIRCUIT& spaced, const ResonatorPlan& plan, std::span<const LcMove> moves);

// The network the construction's own formulas build: every line of the first end's
// impedance (the system impedance), each resonator tapped by the formula (its LC's
// reactance at the upper edge), no move, the input end g(N+1) times the system
// impedance unless the ends are equal. Nothing when a resonator has no such tap.
std::unique_ptr<CIRCUIT> OwnConstruction(const SPECDAT& s, const CIRCUIT& ladder, const ResonatorPlan& plan,
                                         double tag);

// Half a notch of line resonators is not the filter that was asked: a design that
// fails puts the circuit back as it was.
class CircuitKeeper {
public:
    CircuitKeeper() : kept_(std::make_unique<CIRCUIT>(*CircuitBlock)) {}
    void Restore() const { *CircuitBlock = *kept_; }
    int Failed() const
    {
        Restore();
        return 1;
    }

private:
    std::unique_ptr<CIRCUIT> kept_;
};

} // namespace corvane::notch
