/*
 * Turns the state a solver run leaves behind into text for the user. The heading goes out through
 * the solver's own line cursor, and the reason for unequal margins is read from the flags and the
 * held zero that Iterate sets. That reason therefore holds only after a series or a refused step,
 * until StartSeries clears the flags. The check of part values at the end stands apart and works
 * from its arguments alone.
 */
#include "prototype/BandpassPlacer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "design/TextFormat.h"
#include "prototype/BandpassPlacerShared.h"

// Report: the texts the placer shows of its search (the solver heading, why margins
// stay unequal), the console page and the parts no one can buy.

namespace corvane {

using namespace bandpass_placer;

void BandpassPlacerRun::WriteSolverHeading(TextPage& page)
{
    // A reference, so the solver's next Put carries on below the heading.
    int32_t& cursor = approx_.ApproxLineCursor;
    Put(page, cursor, " Zeros:  DC = %d   Inf.= %d ", place_.ZerosAtDc, place_.ZerosAtInfinity);
    Put(page, cursor, " %4.3f dB Passband: %5.3f - %5.3f (%s)", spec_.RippleDb, Shown(place_.PassbandLow),
        Shown(place_.PassbandHigh), Unit().c_str());
    Put(page, cursor, " ");
}

std::string BandpassPlacerRun::UnequalMarginsReason() const
{
    // Tested first: on a vanished pivot Iterate returns without touching heldZero_, which may
    // still name a zero from an earlier step.
    if (noPivot_)
        return "two gaps share one loss minimum, so their margins move together.";
    if (stuck_ && heldZero_ == 0)
        return "no step of the zeros brings them closer from here. Type the zeros elsewhere, add a zero or change"
               " the mask.";
    const PLACEDAT& p = place_;
    if (heldZero_ < 1 || heldZero_ > p.FiniteZeroCount)
        return {};
    const double f = p.FiniteZeros[heldZero_];
    // The zone's limits are in z, like heldTarget_, while f is a frequency. For a pass band of 100
    // to 200, z is 2 at DC and about 2.24 at 50, so low is the DC end there. Above the pass band
    // low is the inner end. A zero inside the pass band has no zone and gets no reason.
    double low = 0.0, high = 0.0;
    if (!ZoneOf(f, low, high))
        return {};
    // With no mask points below, this is entry 0, which SolverEnter sets to 0 Hz.
    const double fA = p.MaskFrequency[p.MaskPointsBelow];
    const double fB = p.MaskFrequency[p.MaskPointsBelow + 1];
    const double far = 10.0 * p.MaskFrequency[MaskCount(p)];
    const bool below = f < p.PassbandLow;
    // Below the pass band z falls from DC towards the edge; above it rises from the edge.
    const bool outwards = below ? heldTarget_ <= low : heldTarget_ >= high;
    // The full step ends inside the zone, so StepMisfit can only have refused it for landing
    // within 1e-5 of another zero.
    if (heldTarget_ > low && heldTarget_ < high)
        return FormatText("zero %d at %s would have to meet another zero. Type one of them elsewhere or"
                          " remove it.",
                          heldZero_, NamedFrequency(f).c_str());
    // Inwards, a zero in the stop band meets its edge; one between the edge and the pass
    // band only goes on towards the pass band, and levels nothing until it crosses the edge.
    const bool between = below ? p.MaskPointsBelow > 0 && f > fA : f < fB;
    if (!outwards && between)
        return FormatText("zero %d at %s would have to move on towards the pass band at %s. Type it %s the"
                          " %s stop-band edge at %s, add a zero or change the mask.",
                          heldZero_, NamedFrequency(f).c_str(),
                          NamedFrequency(below ? p.PassbandLow : p.PassbandHigh).c_str(), below ? "below" : "above",
                          below ? "lower" : "upper", NamedFrequency(below ? fA : fB).c_str());
    // From ten times the highest mask point on, ZoneOf puts the upper limit at z = 1, which is
    // infinity.
    if (!below && outwards && f >= far)
        return FormatText("zero %d at %s stands beyond %s, ten times the highest mask point, and would have to"
                          " move on to infinity. Add a zero at infinity, type it elsewhere or change the mask.",
                          heldZero_, NamedFrequency(f).c_str(), NamedFrequency(far).c_str());
    std::string where;
    if (below)
        where = outwards ? std::string("to DC")
                         : "past the lower stop-band edge at " + NamedFrequency(fA);
    else if (outwards)
        where = "beyond " + NamedFrequency(far) + ", ten times the highest mask point";
    else
        where = "past the upper stop-band edge at " + NamedFrequency(fB);
    return FormatText("zero %d at %s would have to move %s. Type it elsewhere, add a zero or change the mask.",
                      heldZero_, NamedFrequency(f).c_str(), where.c_str());
}

// The last index is inclusive, so callers pass their cursor less one; a negative one leaves the
// console empty.
void BandpassPlacerRun::ShowPage(const TextPage& page, int last)
{
    console_.clear();
    for (int i = 0; i <= std::min(last, TextPageLines - 1); ++i)
        console_.emplace_back(page.Line[i]);
}
} // namespace corvane

namespace corvane {

// Gathers every complaint into one message; an empty string means there is none.
std::string PartlessValues(const CIRCUIT& circuit, double systemImpedance, double load)
{
    struct Spread {
        double least = std::numeric_limits<double>::infinity();
        double most = 0.0;
        void Add(double v)
        {
            // Zero, negative and NaN values are left out: 2, 0 and 500 give a ratio of 250.
            if (v > 0.0) {
                least = std::min(least, v);
                most = std::max(most, v);
            }
        }
        double Ratio() const { return most > 0.0 ? most / least : 1.0; }
    };
    Spread inductors, capacitors;
    // Branches count from 1, and the clamp keeps a bad count inside the array.
    const int last = std::clamp(circuit.BranchCount, 0, MaxBranches);
    for (int i = 1; i <= last; ++i) {
        const BranchRecord& b = circuit.Branch[i];
        if (b.Kind == BranchKind::L) {
            inductors.Add(b.Value1);
        } else if (b.Kind == BranchKind::C) {
            capacitors.Add(b.Value1);
        } else if (b.Kind == BranchKind::PLC || b.Kind == BranchKind::SLC) {
            capacitors.Add(b.Value1);
            inductors.Add(b.Value2);
        }
    }
    std::string message;
    if (inductors.Ratio() > PartSpreadLimit)
        message += FormatText(PartSpreadFormat, "inductors", inductors.Ratio());
    if (capacitors.Ratio() > PartSpreadLimit)
        message += FormatText(PartSpreadFormat, "capacitors", capacitors.Ratio());
    if (load > 0.0 && systemImpedance > 0.0) {
        // Impedance goes with the square of the turns, and the larger quotient serves both
        // directions: loads of 200 and 12.5 on 50 each give 2.
        const double turns = std::sqrt(std::max(load / systemImpedance, systemImpedance / load));
        if (turns > TransformerTurnsLimit)
            message += FormatText(TransformerTurnsFormat, load, systemImpedance, turns);
    }
    return message;
}

} // namespace corvane
