#include "synthesis/BandpassLC.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "circuit/BranchEdit.h"
#include "circuit/BranchTransforms.h"
#include "circuit/ForceValues.h"
#include "circuit/NetworkTransforms.h"
#include "platform/Ui.h"
#include "synthesis/LadderSynthesis.h"

namespace corvane {

namespace {

constexpr double TwoPi = 6.283185308;
constexpr int LumpedBandpassType = 12;

bool IsSeries(const BranchRecord& b) { return b.Series == 1; }

// The zero section at i becomes records i and i+1 of its own kind, resonating at x f0
// and y f0 = f0 / x: the pole pair of the transformed section's reactance.
void SplitZeroSection(CIRCUIT* circuit, int i, double w0, double wb, double z, double f0, double bw)
{
    const BranchRecord& rec = circuit->Branch[i];
    const double c = rec.Value1 * wb * z;
    const double l = rec.Value2 * wb / z;
    const double q = f0 / bw;
    const double d = 1.0 / (2.0 * q * std::sqrt(c * l));
    const double y = std::sqrt(d * d + 1.0) - d;
    const double x = std::sqrt(d * d + 1.0) + d;

    InsertBranch(i, circuit->Branch[i], circuit);
    BranchRecord& a = circuit->Branch[i];
    BranchRecord& b = circuit->Branch[i + 1];
    const double w02 = w0 * w0;
    if (a.Kind == BranchKind::PLC) {
        a.Value1 = q * c * (y * y + 1.0) / (w0 * z);
        b.Value1 = q * c * (x * x + 1.0) / (w0 * z);
        a.Value2 = 1.0 / (w02 * b.Value1);
        b.Value2 = 1.0 / (w02 * a.Value1);
    } else {
        a.Value2 = q * l * (y * y + 1.0) * z / w0;
        b.Value2 = q * l * (x * x + 1.0) * z / w0;
        a.Value1 = 1.0 / (w02 * b.Value2);
        b.Value1 = 1.0 / (w02 * a.Value2);
    }
}

void TransformRecord(CIRCUIT* circuit, int i, double w0, double wb, double z, double f0, double bw)
{
    const double w02 = w0 * w0;
    switch (circuit->Branch[i].Kind) {
    case BranchKind::C: {
        InsertBranch(i, circuit->Branch[i], circuit);
        BranchRecord& l = circuit->Branch[i + 1];
        l.Kind = BranchKind::L;
        l.Value1 = 1.0 / (circuit->Branch[i].Value1 * w02);
        break;
    }
    case BranchKind::L: {
        InsertBranch(i - 1, circuit->Branch[i], circuit);
        BranchRecord& c = circuit->Branch[i];
        c.Kind = BranchKind::C;
        c.Value1 = 1.0 / (circuit->Branch[i + 1].Value1 * w02);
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
    if (i + 1 <= circuit->BranchCount) {
        circuit->Branch[i + 1].RefFrequency = f0;
    }
}

bool NonNegative(double v) { return v >= 0.0; } // false for NaN too

// Shows NegativeValuesMessage and returns false when any record holds a negative or
// undefined first or second value.
bool ValuesAccepted(const CIRCUIT* circuit)
{
    for (int k = 1; k <= circuit->BranchCount; ++k) {
        const BranchRecord& b = circuit->Branch[k];
        if (!NonNegative(b.Value1) || !NonNegative(b.Value2)) {
            ShowSystemMessage(NegativeValuesMessage);
            return false;
        }
    }
    return true;
}

bool ZeroSection(const BranchRecord& b) { return b.Kind == BranchKind::PLC || b.Kind == BranchKind::SLC; }

// Smallest capacitance of the zero-section resonators in their usual places.
double SmallestZeroSectionCapacitance(const CIRCUIT* circuit)
{
    double cmin = 1000.0;
    for (int k = 1; k <= circuit->BranchCount; ++k) {
        const BranchRecord& b = circuit->Branch[k];
        const bool usual = (b.Kind == BranchKind::PLC && b.Series == 1) || (b.Kind == BranchKind::SLC && b.Series == 0);
        if (usual && b.Value1 < cmin) {
            cmin = b.Value1;
        }
    }
    return cmin;
}

// The parasitic capacitance in farads; 0 for none, a blank or a cancelled box.
double AskParasiticCapacitance(const CIRCUIT* circuit)
{
    const double factor = DimBlock->CapacitanceFactor;
    const char* unit = DimBlock->CapacitanceUnit;
    char prompt[96];
    std::snprintf(prompt, sizeof prompt, "Parasitic Cap ( <%5.3g %.*s ; 0=none):",
                  0.25 * SmallestZeroSectionCapacitance(circuit) * factor,
                  static_cast<int>(strnlen(unit, sizeof DimBlock->CapacitanceUnit)), unit);
    double typed = 0.0;
    std::sscanf(AskValue("Define Shunt Cap", prompt), "%lf", &typed);
    return factor != 0.0 ? typed / factor : 0.0;
}

// The dual about R0 = Re(Termination[2]) works between the dual terminations R0^2 / Z:
// the branch-1 end keeps R0, the far end's termination is dualled with the branches so
// that the response stays when the two ends differ (as after a Norton section).
void DualWholeCircuit(CIRCUIT* circuit)
{
    const double r0 = circuit->Termination[2].real();
    DualBranches(1, circuit->BranchCount, circuit);
    OrderLCPairs(circuit);
    Complex& far = circuit->Termination[1];
    if (far != Complex(0.0, 0.0)) {
        far = r0 * r0 / far;
    }
}

} // namespace

int SynthesizeBandpassLC(CIRCUIT* circuit, SPECDAT* spec, double bw, double f0)
{
    if (!LadderOrderAccepted(*spec)) {
        return 1;
    }
    SynthesizeLowpassLadder(circuit, spec, bw);
    circuit->RefFrequency = f0;

    const double w0 = TwoPi * f0;
    const double wb = TwoPi * bw;
    const double z = spec->InternalImpedance;
    for (int i = circuit->BranchCount; i >= 1; --i) {
        TransformRecord(circuit, i, w0, wb, z, f0, bw);
    }

    if (spec->DesignType != LumpedBandpassType) {
        return 0;
    }
    const int transfer = spec->TransferType;
    if (transfer >= TransferChebyshev && transfer <= TransferUserKQ) {
        return EqualizeInductors(circuit);
    }
    if (transfer == TransferElliptic || transfer == TransferPolePlaced) {
        if (AbsorbParasiticCapacitance(circuit) != 0 || !ValuesAccepted(circuit)) {
            return 1;
        }
        RunForceValDialog();
        if (!ValuesAccepted(circuit)) {
            return 1;
        }
    }
    return 0;
}

int AbsorbParasiticCapacitance(CIRCUIT* circuit)
{
    bool dual = false;
    bool first = true;
    double cp = 0.0;
    for (int i = circuit->BranchCount - 1; i >= 2; --i) {
        const BranchRecord& a = circuit->Branch[i];
        const BranchRecord& b = circuit->Branch[i + 1];
        if (!ZeroSection(a) || a.Kind != b.Kind) {
            continue;
        }
        if (a.Kind == BranchKind::SLC) {
            // Work on series parallel LCs; the dual turns the pair into those.
            dual = true;
            DualWholeCircuit(circuit);
        }
        if (first) {
            first = false;
            cp = AskParasiticCapacitance(circuit);
            if (cp == 0.0) {
                if (dual) {
                    DualWholeCircuit(circuit);
                }
                return 0;
            }
        }
        const double c = circuit->Branch[i].Value1;
        const double k = c / (c - cp);
        if (!std::isfinite(k) || !(k > 0.0)) {
            // A capacitance at or above the resonator's own has no Norton equivalent.
            ShowSystemMessage(NegativeValuesMessage);
            if (dual) {
                DualWholeCircuit(circuit);
            }
            return 1;
        }
        NortonTransform(i, k, circuit);
        CombineBranches(i - 1, i + 1, circuit);
        CombineBranches(i - 2, i, circuit);
        if (dual) {
            dual = false;
            DualWholeCircuit(circuit);
        }
    }
    return 0;
}

namespace {

// Every lumped part a positive value, as a shop can build it.
bool EveryLumpedPartPositive(const CIRCUIT& circuit)
{
    for (int i = 1; i <= circuit.BranchCount; ++i) {
        const BranchRecord& b = circuit.Branch[i];
        const bool pair = b.Kind == BranchKind::PLC || b.Kind == BranchKind::SLC;
        if ((b.Kind == BranchKind::C || b.Kind == BranchKind::L || pair) && !(b.Value1 > 0.0)) {
            return false;
        }
        if (pair && !(b.Value2 > 0.0)) {
            return false;
        }
    }
    return true;
}

void EqualizeInductorsInPlace(CIRCUIT* circuit);

} // namespace

int EqualizeInductors(CIRCUIT* circuit)
{
    if (AskYesNo("Equal Inductors?") != IdYes) {
        return 0;
    }
    // Far-apart inductors (a band near twice the centre, a high order) leave a Norton
    // section's negative capacitor larger than the positive one it merges into.
    const auto designed = std::make_unique<CIRCUIT>(*circuit);
    EqualizeInductorsInPlace(circuit);
    if (!EveryLumpedPartPositive(*circuit)) {
        *circuit = *designed;
        ShowSystemMessage(EqualInductorsNeedNegativeMessage);
    }
    return 0;
}

namespace {

void EqualizeInductorsInPlace(CIRCUIT* circuit)
{
    // Centre the series capacitors of the inner series resonators: C, L, C.
    for (int i = circuit->BranchCount - 2; i >= 2; --i) {
        const BranchRecord& b = circuit->Branch[i];
        if (IsSeries(b) && b.Kind != BranchKind::L) {
            SplitBranch(i, 0.5, circuit);
            SwapBranches(i + 1, i + 2, circuit);
        }
    }
    SwapBranches(1, 2, circuit);

    for (int i = circuit->BranchCount - 1; i >= 2; --i) {
        const BranchRecord& b = circuit->Branch[i];
        if (!IsSeries(b) || b.Kind == BranchKind::L) {
            continue;
        }
        if (circuit->Branch[i + 1].Kind == BranchKind::L) {
            if (circuit->Branch[i - 1].Kind != BranchKind::L) {
                SwapBranches(i - 2, i - 1, circuit);
            }
            const double k = circuit->Branch[i + 1].Value1 / circuit->Branch[i - 1].Value1;
            if (k == 1.0) {
                continue; // already equal: the Norton section would be the branch itself
            }
            NortonTransform(i, k, circuit);
            CombineBranches(i - 2, i, circuit);
        } else {
            const double k = circuit->Branch[i + 2].Value1 / circuit->Branch[i - 1].Value1;
            if (k == 1.0) {
                continue;
            }
            NortonTransform(i, k, circuit);
            CombineBranches(i + 2, i + 3, circuit);
        }
    }
}

} // namespace

} // namespace corvane
