#pragma once
// The one rule for what part a kept circuit may hold. A capacitor below half a
// femtofarad is lost in the strays of its own connections; an inductor whose reactance
// at f0 is above a million times the system impedance, or any capacitor or inductor
// whose reactance is below a millionth of it, is an open or a short, not a part; a line
// below 1 ohm or above 1000 ohm has no conductor spacing a shop can hold, and one longer
// than a wave at f0 is no filter element. Stubs and lines standing in for lumped parts
// are judged alike; the lines a coupled-rod network is modelled by stand for a gap, not
// a conductor, and are judged by the rods of the TEM tables instead.

#include <optional>
#include <string>
#include <vector>

#include "design/Netlist.h"
#include "design/TemBlock.h"

namespace corvane {

inline constexpr double LeastCapacitance = 0.5e-15;    // F
inline constexpr double MostReactanceRatio = 1e6;      // over the system impedance
inline constexpr double LeastReactanceRatio = 1e-6;
inline constexpr double LeastLineOhms = 1.0;
inline constexpr double MostLineOhms = 1000.0;
inline constexpr double LongestLineDeg = 360.0;

// A field's value named where a kept part does not build: its edge found to a part in
// 1e5 and printed to four figures, so that every search meeting the same edge of one
// field names the same value.
inline constexpr double PartFieldResolution = 1e-5;
inline constexpr int PartFieldDigits = 4;

enum class PartFault { NotFinite, SmallCapacitor, LargeReactance, SmallReactance, LowLine, HighLine, LongLine };

struct UnbuildablePart {
    int branch = 0; // in the circuit, from 1; 0 for a rod
    int rod = 0;    // in the TEM tables, from 1; 0 for a branch
    PartFault fault = PartFault::NotFinite;
    bool capacitor = false; // else an inductor, or a line for the line faults
    double value = 0.0;     // F, H, ohms or degrees at f0
    // A shunt capacitor or inductor whose reactance is an open where it stands: leaving
    // it out may change nothing.
    bool open = false;
};

// Whose lines are judged: every line of the circuit; or only their lengths, the
// impedances taken from a coupled-rod network's TEM tables, or (a tubular filter) held
// by the tube's frame, whose slug sleeves and gaps the tube's own shop limits judge.
enum class LineModel { Physical, RodEquivalents, TubeFrame };

// Every part of the circuit that breaks the rule, in branch order (rods after), at the
// circuit's reference frequency f0 with the system impedance zsys (ohms).
std::vector<UnbuildablePart> UnbuildableParts(const CIRCUIT& c, double zsys, LineModel lines = LineModel::Physical,
                                              const TEMDAT* rods = nullptr);
std::optional<UnbuildablePart> FirstUnbuildablePart(const CIRCUIT& c, double zsys,
                                                    LineModel lines = LineModel::Physical,
                                                    const TEMDAT* rods = nullptr);

// The part and why it cannot be built, in the display units of DimBlock ("branch 3, a
// capacitor of 0.00014 pF, is below the 0.0005 pF any capacitor can be made to").
std::string UnbuildablePartText(const UnbuildablePart& part);

// A refusal: the part, then what to change ("Bandwidth (MHz) must be at least 0.2").
inline constexpr const char* UnbuildablePartMessage = "Element values out of range: %s; %s!";
// Where the construction itself needs the part whatever is typed.
inline constexpr const char* UnbuildableByConstructionMessage =
    "Element values out of range: %s; this construction needs it at these values, change the design!";

} // namespace corvane
