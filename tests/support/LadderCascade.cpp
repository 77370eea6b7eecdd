/*
 * Computes the response of a ladder circuit by multiplying the chain matrices of its branches, as
 * a reference for tests. BranchAbcd turns one branch into a matrix, CascadeAbcd multiplies them in
 * branch order, and CascadeResponse adds the terminations to get scattering values. SetLadder and
 * MakeBranch build circuits in the form these functions read. Branch 1 lies at the port 2 end and
 * the last branch at port 1.
 */
#include "support/LadderCascade.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

#include "support/DesignSetup.h"

namespace corvane::testing {

namespace {

using C = std::complex<double>;
constexpr C j{0.0, 1.0};

// The order matters: x is the section nearer the branch-1 end.
Abcd Times(const Abcd& x, const Abcd& y)
{
    return {x.A * y.A + x.B * y.C, x.A * y.B + x.B * y.D, x.C * y.A + x.D * y.C, x.C * y.B + x.D * y.D};
}

Abcd SeriesZ(C z) { return {1.0, z, 0.0, 1.0}; }
Abcd ShuntY(C y) { return {1.0, 0.0, y, 1.0}; }
// Takes an impedance in both cases; a shunt element is inverted here, so callers never pass an
// admittance.
Abcd Connected(C z, int series) { return series != 0 ? SeriesZ(z) : ShuntY(1.0 / z); }

C Zc(double c, double w) { return 1.0 / (j * w * c); }
C Zl(double l, double w) { return j * w * l; }
// Two lossless reactances that cancel make the sum zero, so test frequencies should stay off an
// exact resonance.
C Parallel(C a, C b) { return a * b / (a + b); }

// Electrical length in radians at the analysis frequency.
double Theta(double degrees, double f, double fRef) { return degrees * std::numbers::pi / 180.0 * f / fRef; }

} // namespace

Abcd BranchAbcd(const CIRCUIT& circuit, int k, double f)
{
    const BranchRecord& b = circuit.Branch[k];
    const double w = 2.0 * std::numbers::pi * f;
    // A branch's own reference frequency wins; zero means the circuit's applies.
    const double fRef = b.RefFrequency != 0.0 ? b.RefFrequency : circuit.RefFrequency;
    switch (b.Kind) {
    case BranchKind::R:
        return Connected(b.Value1, b.Series);
    case BranchKind::C:
        return Connected(Zc(b.Value1, w), b.Series);
    case BranchKind::L:
        return Connected(Zl(b.Value1, w), b.Series);
    case BranchKind::PLC:
        return Connected(Parallel(Zc(b.Value1, w), Zl(b.Value2, w)), b.Series);
    case BranchKind::SLC:
        return Connected(Zc(b.Value1, w) + Zl(b.Value2, w), b.Series);
    case BranchKind::TLine: {
        // The angle grows with frequency: 45 degrees at 1 GHz is 90 degrees at 2 GHz, where the
        // cosines vanish and the line inverts impedance.
        const double t = Theta(b.Value2, f, fRef);
        return {std::cos(t), j * b.Value1 * std::sin(t), j * std::sin(t) / b.Value1, std::cos(t)};
    }
    case BranchKind::ShortStub:
        return Connected(j * b.Value1 * std::tan(Theta(b.Value2, f, fRef)), b.Series);
    case BranchKind::OpenStub:
        return Connected(-j * b.Value1 / std::tan(Theta(b.Value2, f, fRef)), b.Series);
    case BranchKind::Xformer:
        // A load at the far side appears multiplied by Value1 squared: with 2, 50 ohms looks like
        // 200 from the branch-1 side.
        return {b.Value1, 0.0, 0.0, 1.0 / b.Value1};
    case BranchKind::CLC:
        return SeriesZ(Parallel(Zc(b.Value1, w), Zc(b.Value2, w) + Zl(b.Value3, w)));
    case BranchKind::CLL:
        return SeriesZ(Parallel(Zl(b.Value1, w), Zc(b.Value2, w) + Zl(b.Value3, w)));
    case BranchKind::LCL:
        return ShuntY(1.0 / (Zl(b.Value1, w) + Parallel(Zc(b.Value2, w), Zl(b.Value3, w))));
    case BranchKind::CCL:
        return ShuntY(1.0 / (Zc(b.Value1, w) + Parallel(Zc(b.Value2, w), Zl(b.Value3, w))));
    default:
        ADD_FAILURE() << "LadderCascade: branch " << k << " has kind " << b.Kind << " it does not model";
        return {};
    }
}

Abcd CascadeAbcd(const CIRCUIT& circuit, double f)
{
    // The default Abcd has to be the identity for the product to hold; it is also the result for a
    // circuit without branches.
    Abcd total;
    for (int k = 1; k <= circuit.BranchCount; ++k) {
        total = Times(total, BranchAbcd(circuit, k, f));
    }
    return total;
}

LadderResponse CascadeResponse(const CIRCUIT& circuit, double f)
{
    const Abcd m = CascadeAbcd(circuit, f);
    const C z2 = circuit.Termination[2]; // branch-1 end
    const C z1 = circuit.Termination[1]; // branch-n end
    const C denominator = m.A * z1 + m.B + m.C * z2 * z1 + m.D * z2;
    // Impedance seen into each end with the other end terminated.
    const C in2 = (m.A * z1 + m.B) / (m.C * z1 + m.D);
    // Looking back from the last branch swaps the roles of A and D.
    const C in1 = (m.D * z2 + m.B) / (m.C * z2 + m.A);
    LadderResponse r;
    // A direct connection between 50-ohm ends gives 2 * 50 / 100 = 1. Direction does not matter,
    // as each modelled branch matrix has determinant 1.
    r.S21 = 2.0 * std::sqrt(z1.real() * z2.real()) / denominator;
    // The conjugate makes reflection zero at a conjugate match, also for complex terminations.
    r.S11 = (in1 - std::conj(z1)) / (in1 + z1);
    r.S22 = (in2 - std::conj(z2)) / (in2 + z2);
    return r;
}

// The largest change in linear magnitude of S11 or S21 over the frequencies; phase and S22 are not
// compared, and an empty list gives 0.
double ResponseChange(const CIRCUIT& before, const CIRCUIT& after, std::initializer_list<double> frequenciesHz)
{
    double change = 0.0;
    for (const double f : frequenciesHz) {
        const LadderResponse a = CascadeResponse(before, f);
        const LadderResponse b = CascadeResponse(after, f);
        change = std::max({change, std::abs(std::abs(a.S11) - std::abs(b.S11)),
                           std::abs(std::abs(a.S21) - std::abs(b.S21))});
    }
    return change;
}

BranchRecord MakeBranch(int kind, int series, double value1, double value2, double value3)
{
    BranchRecord b;
    b.Kind = kind;
    b.Series = series;
    b.Value1 = value1;
    b.Value2 = value2;
    b.Value3 = value3;
    return b;
}

void SetLadder(CIRCUIT& circuit, std::initializer_list<BranchRecord> branches, double refFrequencyHz,
               std::complex<double> term1, std::complex<double> term2)
{
    SetTwoPort(circuit);
    circuit.BranchCount = 0;
    for (const BranchRecord& b : branches) {
        // Checked before storing, so a list that is too long fails the test without writing past
        // the last record.
        if (circuit.BranchCount == MaxBranches) {
            ADD_FAILURE() << "SetLadder: more than " << MaxBranches << " branches";
            break;
        }
        // Incremented first, so the first branch lands at index 1, where CascadeAbcd starts.
        circuit.Branch[++circuit.BranchCount] = b;
    }
    circuit.RefFrequency = refFrequencyHz;
    circuit.Termination[1] = term1;
    circuit.Termination[2] = term2;
}

} // namespace corvane::testing
