/*
 * Dispatches on the design type in SpecBlock to the ladder or transform builder that fills
 * CircuitBlock, and reports 0 or 1. The band-pass route takes its status from its builder and may
 * go on to match the ends; the other builders' status comes from the order check.
 */
#include "synthesis/SynthesizeLC.h"

#include <cmath>

#include "design/Blocks.h"
#include "prototype/Prototype.h"
#include "circuit/TwoPort.h"
#include "synthesis/BandpassLC.h"
#include "synthesis/BandstopLC.h"
#include "synthesis/EndMatch.h"
#include "synthesis/LadderSynthesis.h"

namespace corvane {

namespace {

// These values are compared with the stored DesignType, so they must not be renumbered.
enum LumpedType : int {
    BandpassByTransform = 12,
    LadderLowpass = 20,
    CoaxLowpass = 21,
    LadderHighpass = 24,
    BandstopByTransform = 27,
};

// The ladder builders refuse an order outside the tables with their own message.
bool OrderFits(const SPECDAT& spec) { return spec.Order >= MinPrototypeOrder && spec.Order <= MaxPrototypeOrder; }

// Geometric centre of the band f0 +- bw/2.
double GeometricCentre(const SPECDAT& spec)
{
    // Centre 100 and width 20 give sqrt(90 * 110), about 99.5. The width must stay below twice the
    // centre, or the product is no longer positive.
    const double half = spec.Bandwidth / 2.0;
    return std::sqrt((spec.CenterFrequency - half) * (spec.CenterFrequency + half));
}

// Distance in the complex plane, so a reactive part counts as mismatch even when the resistance
// equals r.
double Distance(Complex z, double r) { return Magnitude(z.real() - r, z.imag()); }

} // namespace

int SynthesizeLC()
{
    SPECDAT* spec = SpecBlock;
    CIRCUIT* circuit = CircuitBlock;
    const bool fits = OrderFits(*spec);
    switch (spec->DesignType) {
    case LadderLowpass:
    case CoaxLowpass:
        // Set before the builder runs, since it receives this same spec.
        spec->InternalImpedance = spec->SystemImpedance;
        SynthesizeLowpassLadder(circuit, spec, spec->CenterFrequency);
        return fits ? 0 : 1;
    case LadderHighpass:
        spec->InternalImpedance = spec->SystemImpedance;
        SynthesizeHighpassLadder(circuit, spec, spec->CenterFrequency);
        return fits ? 0 : 1;
    case BandpassByTransform: {
        if (SynthesizeBandpassLC(circuit, spec, spec->Bandwidth, GeometricCentre(*spec)) != 0) {
            return 1;
        }
        const double zsys = spec->SystemImpedance;
        // One end off the system impedance by more than the tolerance is enough; a termination
        // ratio of 0 skips the matching regardless.
        const bool mismatched = Distance(circuit->Termination[1], zsys) > MatchTolerance ||
                                Distance(circuit->Termination[2], zsys) > MatchTolerance;
        if (spec->TerminationRatio != 0.0 && mismatched) {
            MatchTerminations(circuit, spec);
        }
        return 0;
    }
    case BandstopByTransform:
        spec->InternalImpedance = spec->SystemImpedance;
        SynthesizeBandstopLC(circuit, spec, spec->Bandwidth, GeometricCentre(*spec));
        return fits ? 0 : 1;
    default:
        return 0;
    }
}

} // namespace corvane
