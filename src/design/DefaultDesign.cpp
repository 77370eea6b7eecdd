/*
 * Loads a starting design into the allocated blocks: a fifth-order band-pass at 1.88 GHz with its
 * display units, ladder circuit, mask counts and sweep settings. Nothing is synthesised here, so
 * the specification and the circuit are separate constants that have to be kept in agreement by
 * hand. Apart from the branch records, which are cleared first, fields not named here keep what
 * they held.
 */
#include "design/DefaultDesign.h"

#include <array>

#include "design/Blocks.h"

namespace corvane {
namespace {

void LoadDefaultUnits(DIMSET& dims)
{
    // With these factors 1.88e9 Hz is divided by 1e6 and shown as 1880 MHz, while 6.21529e-11 F is
    // multiplied by 1e12 and shown as 62.1529 pF.
    dims.ImpedanceFactor = 1;
    dims.CapacitanceFactor = 1e12;
    dims.InductanceFactor = 1e9;
    dims.FrequencyFactor = 1e6;
    dims.LengthFactor = 1000;
    dims.TimeFactor = 1e9;
    CopyText(dims.ImpedanceUnit, "Ohm");
    CopyText(dims.CapacitanceUnit, "pF");
    CopyText(dims.InductanceUnit, "nH");
    CopyText(dims.FrequencyUnit, "MHz");
    CopyText(dims.LengthUnit, "mil");
    CopyText(dims.TimeUnit, "nSec");
}

void LoadDefaultSpecification(SPECDAT& spec)
{
    CopyText(spec.Title, "Lowpass -> BandPass");
    spec.GValue[1] = 0; // no prototype yet
    spec.FilterClass = 'B';
    spec.DesignType = 12;
    spec.Order = 5;
    spec.CenterFrequency = 1.88e9;
    spec.Bandwidth = 5e7;
    // Must stay above 0 for a Chebyshev response, since TransferChebyshev with zero ripple means
    // Butterworth.
    spec.RippleDb = 0.01;
    spec.BandwidthLevelDb = 3;
    spec.FirstElement = 'P';
    spec.InternalImpedance = 50;
    spec.SystemImpedance = 50;
    spec.TerminationRatio = 1;
    spec.TransferType = TransferChebyshev;
    spec.CoaxTab = 0;
    spec.ResonatorLengthDeg = 89.9;
    spec.CeramicEr = 20;
    spec.CeramicTolerance = 0.01;
    spec.CeramicSizeMm = 6;
    spec.PuckDiameter = 1.5;
    spec.PuckHeight = 0.5;
    spec.PuckHoleDiameter = 0.4;
    spec.PuckMountEr = 1;
    spec.ModesToSearch = 16;
    spec.CavityDiameter = 5;
    spec.CavityHeight = 4;
    spec.PuckFloorHeight = 1;
    spec.PuckTuningGap = 2.5;
    spec.PuckCoreEr = 1;
    spec.CoreHeight = 0;
    spec.CoreOffset = 0;
    spec.FinishOrCoupling = 3;
    spec.PuckShape = 1;
}

void LoadDefaultTem(TEMDAT& tem)
{
    tem.dielectricConstant = 1.0;
    tem.groundPlaneSpacing = 0;
    tem.width[1] = 0; // no TEM dimensions yet
}

// One row of the ladder table. Shunt elements have node2 and series at 0; series elements join two
// numbered nodes, so nodes 2 and 4 are the midpoints of the series L-C pairs.
struct LadderElement {
    int32_t kind;
    int32_t node1;
    int32_t node2;
    int32_t series;
    double value;
};

// Shunt resonator, series resonator, shunt, series, shunt: each L-C pair tuned to
// 1.88 GHz.
constexpr std::array<LadderElement, 10> DefaultLadder{{
    {BranchKind::C, 1, 0, 0, 6.21529e-11},
    {BranchKind::L, 1, 0, 0, 1.15329e-10},
    {BranchKind::C, 1, 2, 1, 2.6738e-14},
    {BranchKind::L, 2, 3, 1, 2.68085e-07},
    {BranchKind::C, 3, 0, 0, 1.29618e-10},
    {BranchKind::L, 3, 0, 0, 5.53015e-11},
    {BranchKind::C, 3, 4, 1, 2.6738e-14},
    {BranchKind::L, 4, 5, 1, 2.68085e-07},
    {BranchKind::C, 5, 0, 0, 6.21529e-11},
    {BranchKind::L, 5, 0, 0, 1.15329e-10},
}};

// Repeats the CenterFrequency literal of the specification, so change both together, and the
// ladder values with them: 6.21529e-11 F with 1.15329e-10 H gives 1 / (2 pi sqrt(LC)), about
// 1.88e9 Hz.
constexpr double DefaultCenterHz = 1.88e9;

void LoadDefaultCircuit(CIRCUIT& circuit)
{
    circuit.Form = CircuitForm::TwoPort;
    circuit.NetworkCount = 1;
    circuit.PortCount = 2;
    // Port 1 at the source end, port 2 at the load end, as the designed circuits have them.
    circuit.NetworkInPort[1] = 1;
    circuit.NetworkOutPort[1] = 2;
    circuit.BranchCount = static_cast<int32_t>(DefaultLadder.size());
    // Unlike BranchCount this does not follow the table; a ladder with more nodes needs it raised.
    circuit.HighestNode = 5;
    circuit.RefFrequency = DefaultCenterHz;
    circuit.Termination[1] = Complex(50, 0);
    circuit.Termination[2] = Complex(50, 0);
    for (size_t i = 0; i < DefaultLadder.size(); ++i) {
        const LadderElement& e = DefaultLadder[i];
        // Branches count from 1: table row 0 goes to Branch[1] and row 9 to Branch[10], matching
        // BranchCount.
        BranchRecord& b = circuit.Branch[i + 1];
        // Clears values left by an earlier circuit, as only Value1 is set below.
        b = BranchRecord{};
        b.Kind = e.kind;
        b.Node1 = e.node1;
        b.Node2 = e.node2;
        b.Series = e.series;
        b.Value1 = e.value;
        b.RefFrequency = DefaultCenterHz;
    }
}

void LoadDefaultPlacement(PLACEDAT& place)
{
    place.MaskPointsBelow = 1;
    place.MaskPointsAbove = 1;
}

void LoadDefaultAnalysis(ANAPARAM& ana)
{
    // The sweep reaches 100 MHz to each side of the centre, four times the 50 MHz bandwidth in
    // total, in 200 steps of 1 MHz.
    ana.StartFreq = 1.78e9;
    ana.StopFreq = 1.98e9;
    ana.StepFreq = 1e6;
    ana.CapQ = 2500;
    ana.IndQ = 650;
    ana.TLineQ = 650;
    ana.DelayMethod = 'S';
    ana.AnalysisValid = 0;
    ana.DefaultTraces = 1; // the first sweep builds the traces
    // The three arrays are parallel: index 5, for example, pairs reference 0 with 45 per division
    // and domain 1. The loop runs to the size of gridRef, so keep their lengths equal.
    constexpr std::array<double, 9> gridRef{0, -1, 0, 0, 0, 0, 0, 0, 0};
    constexpr std::array<double, 9> gridPerDiv{5, 10, 0, 0, 0, 45, 1, 0, 0};
    constexpr std::array<int32_t, 9> gridDomain{0, 0, 1, 2, 3, 1, 0, 0, 0};
    for (size_t i = 0; i < gridRef.size(); ++i) {
        ana.GridRef[i] = gridRef[i];
        ana.GridPerDiv[i] = gridPerDiv[i];
        ana.GridDomain[i] = gridDomain[i];
    }
}

} // namespace

// Needs AllocateDesignBlocks to have run. Each loader writes only its own block, so their order is
// free; the pulse and power blocks are left alone.
void LoadDefaultDesign()
{
    LoadDefaultUnits(*DimBlock);
    LoadDefaultSpecification(*SpecBlock);
    LoadDefaultTem(*TemBlock);
    LoadDefaultCircuit(*CircuitBlock);
    LoadDefaultPlacement(*PlaceBlock);
    LoadDefaultAnalysis(*AnaBlock);
}

} // namespace corvane
