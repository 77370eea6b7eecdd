#pragma once
// Chain matrix of every branch kind at one analysis frequency, with losses from the
// unloaded Q's of the analysis block (AnaBlock->CapQ, IndQ, TLineQ, read at each call).
// Every model writes its whole output matrix first argument and allocates nothing.
// Frequencies in Hz, C in farads, L in henries, R and Z in ohms, lengths in degrees
// at fRef. A series flag builds the series form for any non-zero value, else the shunt.

#include <cstdint>

#include "design/Netlist.h"
#include "circuit/TwoPort.h"

namespace corvane {

// The constants the models are reproduced with.
inline constexpr double ModelPi = 3.141592654;
inline constexpr double ModelTwoPi = 6.283185308;
inline constexpr double ModelDegreesToRadians = 0.017453292522222223; // ModelPi / 180

// ---- Network walk entry points ------------------------------------------------------

// Frequency at which a branch states its Q's and lengths: its own RefFrequency, or the
// circuit's when the branch's is exactly 0.
inline double BranchQFrequency(const BranchRecord& r, double circuitRefFrequency)
{
    return r.RefFrequency == 0.0 ? circuitRefFrequency : r.RefFrequency;
}

// Chain matrix of branch r at f, fq its Q frequency (BranchQFrequency). Returns true
// when out holds an element matrix to cascade. NetSeparator, MuxJunction and
// CrossCoupling records return false with out = identity: the walk handles them (see
// CrossCouplingPathMatrix). Codes without a model (0, 17, 23, 29..50) give the
// identity, a through connection, and true.
bool BranchChainMatrix(TwoPortMatrix& out, const BranchRecord& r, double f, double fq);

// Cascades the records branch[first..last] onto chain (chain = chain x element), up to
// the first record the walk handles itself (NetSeparator, MuxJunction, CrossCoupling).
// Returns that record's index, or last + 1. The same products as BranchChainMatrix and
// MultiplyTwoPort, but series and shunt arms change only the two entries they touch.
int CascadeElementRun(TwoPortMatrix& chain, const BranchRecord* branch, int first, int last, double f,
                      double circuitRefFrequency);

// Coupling path of a CrossCoupling record: series capacitor Value1, line of Value2 ohms
// and Value3 degrees with Q 250 (whatever LineQ holds), series capacitor Value1.
void CrossCouplingPathMatrix(TwoPortMatrix& out, const BranchRecord& r, double f, double fq);

// ---- Lumped elements ----------------------------------------------------------------
// Every capacitor has X = -1/(2 pi f C) (-1e9 for C = 0) and every inductor
// X = 2 pi f L (1e-9 for L = 0), each with the loss resistance |X|/Q x fRef/f
// (Q = CapQ or IndQ): exactly the set Q at fRef, growing in proportion to f elsewhere.
Complex LossyCapacitorImpedance(double c, double f, double fRef);
Complex LossyInductorImpedance(double l, double f, double fRef);

// Series arm of impedance z: A = 1, B = z, C = 0, D = 1.
inline void SeriesArm(TwoPortMatrix& out, Complex z)
{
    out = IdentityTwoPort();
    out.M12 = z;
}
// Shunt arm of admittance y: A = 1, B = 0, C = y, D = 1.
inline void ShuntArm(TwoPortMatrix& out, Complex y)
{
    out = IdentityTwoPort();
    out.M21 = y;
}
// Series form of z for a non-zero flag, shunt form (admittance 1/z) for 0.
inline void ImpedanceArm(TwoPortMatrix& out, Complex z, int32_t series)
{
    if (series != 0)
        SeriesArm(out, z);
    else
        ShuntArm(out, ComplexQuotient(Complex(1.0, 0.0), z));
}

void RMatrix(TwoPortMatrix& out, double r, int32_t series);
void CMatrix(TwoPortMatrix& out, double c, double f, double fRef, int32_t series);
void LMatrix(TwoPortMatrix& out, double l, double f, double fRef, int32_t series);
void PLCMatrix(TwoPortMatrix& out, double c, double l, double f, double fRef, int32_t series);
void SLCMatrix(TwoPortMatrix& out, double c, double l, double f, double fRef, int32_t series);
void CLCMatrix(TwoPortMatrix& out, double c1, double c2, double l, double f, double fRef); // series
void CLLMatrix(TwoPortMatrix& out, double l1, double c, double l2, double f, double fRef); // series
void LCLMatrix(TwoPortMatrix& out, double l1, double c, double l2, double f, double fRef); // shunt
void CCLMatrix(TwoPortMatrix& out, double c1, double c2, double l, double f, double fRef); // shunt
void XformerMatrix(TwoPortMatrix& out, double n);

// Impedance inverters of three lossy reactances, K = Value1: K > 0 inductive (henries),
// K <= 0 capacitive (farads, stored negative).
void InverterPiMatrix(TwoPortMatrix& out, double k, double f, double fRef);
void InverterTeeMatrix(TwoPortMatrix& out, double k, double f, double fRef);

// Cascade of three element matrices, left to right.
inline void CascadeThree(TwoPortMatrix& out, const TwoPortMatrix& a, const TwoPortMatrix& b, const TwoPortMatrix& c)
{
    MultiplyTwoPort(out, a, b);
    MultiplyTwoPort(out, out, c);
}

// ---- Lines, stubs and coupled sections ----------------------------------------------

// Propagation a + jb of a line `length` degrees long at fRef, at f. Q <= 1e-12 is
// replaced by TLineQ.
void LossyLinePropagation(Complex& out, double fRef, double f, double length, double q);

void TLineMatrix(TwoPortMatrix& out, double z0, double length, double f, double fRef, double q);
void ShortStubMatrix(TwoPortMatrix& out, double z0, double length, double f, double fRef, double q,
                     int32_t series);
void OpenStubMatrix(TwoPortMatrix& out, double z0, double length, double f, double fRef, double q,
                    int32_t series);
// The line is 90 degrees at fRef whatever `length` holds.
void TLineCMatrix(TwoPortMatrix& out, double z0, double length, double c, double f, double fRef, double q,
                  int32_t series);
// Always shunt; the stub follows TLineQ.
void NotchStubMatrix(TwoPortMatrix& out, double c1, double c2, double z0, double length, double f,
                     double fRef);
void CoupledLinesMatrix(TwoPortMatrix& out, double zoe, double zoo, double length, double f, double fRef,
                        double q);
void StubLineStubMatrix(TwoPortMatrix& out, double z1, double z12, double z2, double length, double f,
                        double fRef, double q);
// fr is the frequency at which `length` holds (the record's Value5).
void StubTripleMatrix(TwoPortMatrix& out, double zFold, double length, double f, double fr, double q);

// ---- All-pass and amplitude sections ------------------------------------------------
// Loss |X|/Q at every frequency (Q frequency = f). Each returns out.

TwoPortMatrix& AllPass1Matrix(TwoPortMatrix& out, double c, double l, double f);
TwoPortMatrix& AllPass2LoMatrix(TwoPortMatrix& out, double c1, double l1, double c2, double l2, double f);
TwoPortMatrix& AllPass2HiMatrix(TwoPortMatrix& out, double c1, double l1, double c2, double l2, double f);
TwoPortMatrix& AmpSeriesMatrix(TwoPortMatrix& out, double c, double l, double r, double f);
TwoPortMatrix& AmpShuntMatrix(TwoPortMatrix& out, double c, double l, double r, double f);
TwoPortMatrix& AmpComboMatrix(TwoPortMatrix& out, double c1, double l1, double r1, double c2, double l2,
                              double r2, double r3, double f);

} // namespace corvane
