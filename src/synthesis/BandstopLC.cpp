/*
 * Builds a high-pass ladder at the stop-band width, then rewrites its records in place so that
 * each reactance p becomes s + w0^2/s. Single elements gain a partner tuned to f0 and keep their
 * own value, while zero sections split into two resonators placed symmetrically around f0.
 */
#include "synthesis/BandstopLC.h"

#include <cmath>

#include "circuit/BranchEdit.h"
#include "synthesis/LadderSynthesis.h"

namespace corvane {

namespace {

constexpr double TwoPi = 6.283185308;

struct ZeroSplit {
    double c;  // normalised capacitance, C wb Zint
    double l;  // normalised inductance, L wb / Zint
    double q;  // f0 / bw
    double x;  // upper resonance over f0
    double y;  // lower resonance over f0, 1 / x
};

ZeroSplit SplitFactors(const BranchRecord& rec, double wb, double z, double f0, double bw)
{
    ZeroSplit s{};
    s.c = rec.Value1 * wb * z;
    s.l = rec.Value2 * wb / z;
    s.q = f0 / bw;
    // Needs c and l positive. The roots give x - y = 2d and x y = 1: with q sqrt(c l) = 2/3, d =
    // 0.75, y = 0.5 and x = 2.
    const double d = 1.0 / (2.0 * s.q * std::sqrt(s.c * s.l));
    s.y = std::sqrt(d * d + 1.0) - d;
    s.x = std::sqrt(d * d + 1.0) + d;
    return s;
}

// The zero section at i becomes records i and i+1 of its own kind.
void SplitZeroSection(CIRCUIT* circuit, int i, double w0, double wb, double z, double f0, double bw)
{
    const ZeroSplit s = SplitFactors(circuit->Branch[i], wb, z, f0, bw);
    InsertBranch(i, circuit->Branch[i], circuit);
    BranchRecord& a = circuit->Branch[i];
    BranchRecord& b = circuit->Branch[i + 1];
    const double w02 = w0 * w0;
    if (a.Kind == BranchKind::PLC) {
        a.Value1 = s.q * s.c * (s.y * s.y + 1.0) / (w0 * z);
        b.Value1 = s.q * s.c * (s.x * s.x + 1.0) / (w0 * z);
        // Each inductance comes from the other record's capacitance, so both capacitances must be
        // set first; a then resonates at x f0 and b at y f0.
        a.Value2 = 1.0 / (w02 * b.Value1);
        b.Value2 = 1.0 / (w02 * a.Value1);
    } else {
        // Here the order is reversed: a resonates at y f0, b at x f0.
        a.Value2 = s.q * s.l * (s.x * s.x + 1.0) * z / w0;
        b.Value2 = s.q * s.l * (s.y * s.y + 1.0) * z / w0;
        a.Value1 = 1.0 / (w02 * b.Value2);
        b.Value1 = 1.0 / (w02 * a.Value2);
    }
    b.RefFrequency = f0;
}

} // namespace

void SynthesizeBandstopLC(CIRCUIT* circuit, SPECDAT* spec, double bw, double f0)
{
    if (!LadderOrderAccepted(*spec))
        return;
    SynthesizeHighpassLadder(circuit, spec, bw);
    circuit->RefFrequency = f0;

    const double w0 = TwoPi * f0;
    const double wb = TwoPi * bw;
    const double z = spec->InternalImpedance;
    // Runs downwards because a split inserts a record at i + 1, which an upward pass would
    // transform again.
    for (int i = circuit->BranchCount; i >= 1; --i) {
        BranchRecord& rec = circuit->Branch[i];
        switch (rec.Kind) {
        case BranchKind::C:
            rec.Kind = BranchKind::PLC;
            rec.Value2 = 1.0 / (rec.Value1 * w0 * w0);
            break;
        case BranchKind::L: {
            // Saved first, since an SLC holds its capacitance in Value1, where the inductance was.
            const double l = rec.Value1;
            rec.Kind = BranchKind::SLC;
            rec.Value1 = 1.0 / (l * w0 * w0);
            rec.Value2 = l;
            break;
        }
        case BranchKind::PLC:
        case BranchKind::SLC:
            SplitZeroSection(circuit, i, w0, wb, z, f0, bw);
            break;
        default:
            break;
        }
        circuit->Branch[i].RefFrequency = f0;
    }
}

} // namespace corvane
