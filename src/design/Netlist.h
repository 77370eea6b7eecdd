#pragma once
// The netlist of a design: up to 200 branches forming a ladder in the order 1..n,
// grouped into sub-networks, with the port terminations and the reference frequency.
// Branch lists change only through the branch-editing operations.

#include <complex>
#include <cstdint>

namespace corvane {

using Complex = std::complex<double>;

inline constexpr int MaxBranches = 200;
inline constexpr int MaxNetworks = 12;

// Element kind codes of BranchRecord::Kind.
namespace BranchKind {
enum : int32_t {
    R = 1,
    C = 2,
    L = 3,
    PLC = 4,          // L and C in parallel: Value1 C, Value2 L
    SLC = 5,          // L and C in series: Value1 C, Value2 L
    TLine = 6,        // Value1 Z0, Value2 length in degrees
    ShortStub = 7,
    OpenStub = 8,
    TLineC = 9,       // Value1 Z0, Value2 C, Value3 length
    Xformer = 10,     // Value1 turns ratio
    AllPass1 = 11,
    AllPass2Lo = 12,
    AllPass2Hi = 13,
    AmpSeries = 14,
    AmpShunt = 15,
    AmpCombo = 16,
    CLC = 18,
    LCL = 19,
    CLL = 20,
    CCL = 21,
    NotchStub = 22,
    CoupledLines = 24,
    StubLineStub = 25,
    StubTriple = 26,
    InverterPi = 27,
    InverterTee = 28,
    NetSeparator = 51,
    MuxJunction = 52,
    CrossCoupling = 53,
};
} // namespace BranchKind

// CIRCUIT::Form codes.
namespace CircuitForm {
enum : int32_t { TwoPort = 100, MultiPort = 150 };
}

struct BranchRecord {
    int32_t Kind = 0;
    int32_t Node1 = 0;   // CrossCoupling: first coupled branch
    int32_t Node2 = 0;   // 0 = ground; CrossCoupling: second coupled branch
    int32_t Node3 = 0;
    int32_t Node4 = 0;
    int32_t Series = 0;  // 1 series (node m to m+1), 0 shunt (node m to ground)
    double Value1 = 0, Value2 = 0, Value3 = 0, Value4 = 0, Value5 = 0, Value6 = 0, Value7 = 0;
    double RefFrequency = 0; // Hz; 0 = the circuit's RefFrequency
    double LineQ = 0;        // below 1e-12 the analysis' TLineQ applies
};

struct CIRCUIT {
    int32_t Form;
    int32_t NetworkCount;
    int32_t PortCount;
    int32_t NetworkInPort[13];   // from 1
    int32_t NetworkOutPort[13];  // from 1
    int32_t PortNode[26];        // [0] number of ports, [p] node of port p
    int32_t BranchCount;
    int32_t HighestNode;
    BranchRecord Branch[201];    // from 1; [0] is scratch
    Complex Termination[26];     // from 1; the branch-1 end is terminated by [2], the branch-n end by [1]
    double RefFrequency;
};

// One two-port network from port 1 to port 2; the branch list is not touched.
inline void WriteTwoPortHeader(CIRCUIT& circuit)
{
    circuit.Form = CircuitForm::TwoPort;
    circuit.NetworkCount = 1;
    circuit.PortCount = 2;
    circuit.NetworkInPort[1] = 1;
    circuit.NetworkOutPort[1] = 2;
}

} // namespace corvane
