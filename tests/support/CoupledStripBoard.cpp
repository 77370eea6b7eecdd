/*
 * Computes the loss of a cascade of coupled two-strip sections from their capacitance matrices.
 * The builders read widths, gaps and lengths from TEMDAT, have the field solver produce the
 * matrices, and return an empty board if one section has no solution. For each frequency the
 * matrices are split into two modes, the modes give open-circuit impedances, these become a chain
 * matrix, and the product of the chain matrices gives the loss between the end resistances. The
 * reactance functions take the same modal path for one section.
 */
#include "support/CoupledStripBoard.h"

#include <cmath>
#include <complex>
#include <optional>

#include "resonators/CrossSectionSolver.h"
#include "resonators/TemFieldFit.h"

namespace corvane::testing {

namespace {

using Complex = std::complex<double>;
using Matrix = std::array<double, 4>; // row-major 2 x 2

constexpr double InchesPerSecond = 299792458.0 * 39.37007874015748;
constexpr double Pi = 3.14159265358979323846;

Matrix Product(const Matrix& a, const Matrix& b)
{
    return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
            a[2] * b[1] + a[3] * b[3]};
}

// The determinant must not be zero; no check is made here.
Matrix Inverse(const Matrix& a)
{
    const double det = a[0] * a[3] - a[1] * a[2];
    return {a[3] / det, -a[1] / det, -a[2] / det, a[0] / det};
}

struct Modes {
    // Row-major, so the vector of mode k sits at [k] and [2 + k].
    Matrix tv;                   // eigenvectors in the columns
    std::array<double, 2> eeff;  // eigenvalues of Cair^-1 C
};

// Cair^-1 C has real positive eigenvalues (the two modes' effective constants).
Modes ModesOf(const BoardSection& s)
{
    const Matrix a = Product(Inverse(s.air), s.full);
    const double half = 0.5 * (a[0] + a[3]);
    // Rounding can bring the discriminant of two nearly equal modes slightly below zero, and its
    // square root would then be NaN. For a = {3, 0.5, 0.5, 3}, half is 3 and root is 0.5, which
    // gives constants of 3.5 and 2.5.
    const double root = std::sqrt(std::max(0.0, half * half - (a[0] * a[3] - a[1] * a[2])));
    Modes m;
    m.eeff = {half + root, half - root};
    m.tv = {1.0, 0.0, 0.0, 1.0};
    // Equal speeds (a homogeneous medium): any pair of vectors are the modes.
    if (root <= 1e-12 * half)
        return m;
    for (int k = 0; k < 2; ++k) {
        // (a - lambda) v = 0: take whichever row is the better conditioned.
        const double lambda = m.eeff[static_cast<size_t>(k)];
        // The first row gives the vector (a[1], lambda - a[0]), which vanishes when the matrix is
        // diagonal and lambda is a[0]. For {4, 0, 0, 2} and lambda 4 it is (0, 0), and the second
        // row then gives (2, 0).
        double v0 = a[1], v1 = lambda - a[0];
        if (std::abs(v0) + std::abs(v1) < 1e-12 * (std::abs(a[0]) + std::abs(a[3]))) {
            v0 = lambda - a[3];
            v1 = a[2];
        }
        m.tv[static_cast<size_t>(k)] = v0;
        m.tv[static_cast<size_t>(2 + k)] = v1;
    }
    return m;
}

// Tv diag(g_m) Tv^-1 eta0 Cair^-1: the section's open-circuit impedances over -j.
Matrix ModalImpedance(const Modes& m, const Matrix& air, const std::array<double, 2>& g)
{
    const Matrix diag{g[0], 0.0, 0.0, g[1]};
    // The eigenvectors need no normalising, as their lengths cancel between Tv and its inverse.
    Matrix z = Product(Product(m.tv, diag), Product(Inverse(m.tv), Inverse(air)));
    for (double& v : z)
        v *= FreeSpaceWaveImpedance;
    return z;
}

struct Abcd {
    Complex a, b, c, d;
};

// The product does not commute: x is the part nearer the input.
Abcd Cascade(const Abcd& x, const Abcd& y)
{
    return {x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c, x.c * y.b + x.d * y.d};
}

// With the two unused ends open, the section is a two-port from strip 1's near end to strip 2's
// far end. Its own-port terms come from the cotangents and its transfer terms from the cosecants.
// The sines and z21 must not vanish, which excludes f = 0, a mode a whole number of half waves
// long, and strips without coupling.
Abcd SectionAbcd(const BoardSection& s, double f)
{
    const Modes m = ModesOf(s);
    std::array<double, 2> cot{}, csc{};
    for (size_t k = 0; k < 2; ++k) {
        const double root = std::sqrt(m.eeff[k]);
        const double theta = 2.0 * Pi * f * s.length * root / InchesPerSecond;
        // The division by root belongs to the mode's impedance, which falls with the square root
        // of its effective constant; the angle has already taken the same root for the speed.
        cot[k] = 1.0 / (std::tan(theta) * root);
        csc[k] = 1.0 / (std::sin(theta) * root);
    }
    const Matrix near = ModalImpedance(m, s.air, cot);
    const Matrix far = ModalImpedance(m, s.air, csc);
    const Complex minusJ(0.0, -1.0);
    const Complex z11 = minusJ * near[0], z22 = minusJ * near[3];
    const Complex z12 = minusJ * far[1], z21 = minusJ * far[2];
    // The usual conversion from impedance to chain parameters, dividing throughout by z21.
    return {z11 / z21, (z11 * z22 - z12 * z21) / z21, 1.0 / z21, z22 / z21};
}

} // namespace

double SelfReactance(const BoardSection& s, int strip, double f)
{
    const Modes m = ModesOf(s);
    std::array<double, 2> cot{};
    for (size_t k = 0; k < 2; ++k) {
        const double root = std::sqrt(m.eeff[k]);
        cot[k] = 1.0 / (std::tan(2.0 * Pi * f * s.length * root / InchesPerSecond) * root);
    }
    // Index 3 * strip picks the diagonal element, 0 or 3, so strip must be 0 or 1. The impedance
    // is -j times the element, hence the minus sign of the reactance.
    return -ModalImpedance(m, s.air, cot)[static_cast<size_t>(3 * strip)];
}

double TransferReactance(const BoardSection& s, double f)
{
    const Modes m = ModesOf(s);
    std::array<double, 2> csc{};
    for (size_t k = 0; k < 2; ++k) {
        const double root = std::sqrt(m.eeff[k]);
        csc[k] = 1.0 / (std::sin(2.0 * Pi * f * s.length * root / InchesPerSecond) * root);
    }
    return -ModalImpedance(m, s.air, csc)[1];
}

// An empty board leaves the identity chain, which is a direct connection: 0 dB between equal ends,
// and about 1.94 dB between 50 and 200 ohm. Since the builders return an empty board on failure, a
// caller has to test for that before reading the loss.
double BoardLossDb(const std::vector<BoardSection>& board, double f, double rs, double rl)
{
    Abcd chain{1.0, 0.0, 0.0, 1.0};
    for (const BoardSection& s : board)
        chain = Cascade(chain, SectionAbcd(s, f));
    const Complex s21 = 2.0 * std::sqrt(rs * rl) / (chain.a * rl + chain.b + chain.c * rs * rl + chain.d * rs);
    return -10.0 * std::log10(std::norm(s21));
}

namespace {

// One two-strip microstrip section of TEMDAT's cross-section, solved at `fineness`:
// strip 1 of width w1 faces the input. Nothing when the field has no solution.
std::optional<BoardSection> MicrostripSection(const TEMDAT& t, double w1, double gap, double w2, double length,
                                              double fineness)
{
    RowLayout r;
    r.medium = TemMedium::Microstrip;
    r.b = t.groundPlaneSpacing;
    r.t = t.metalThickness;
    r.er = t.dielectricConstant;
    r.cover = t.coverHeight;
    r.widths = {w1, w2};
    r.gaps = {gap};
    const FieldSolution x = SolveCrossSection(CrossSectionOf(r), fineness);
    if (!x.ok)
        return std::nullopt;
    BoardSection s;
    s.air = {x.airCapacitance(0, 0), x.airCapacitance(0, 1), x.airCapacitance(1, 0), x.airCapacitance(1, 1)};
    s.full = {x.capacitance(0, 0), x.capacitance(0, 1), x.capacitance(1, 0), x.capacitance(1, 1)};
    s.length = length;
    return s;
}

// A slot without a positive length of its own takes the common resonator length.
double LengthOf(const TEMDAT& t, int slot)
{
    return t.sectionLength[slot] > 0.0 ? t.sectionLength[slot] : t.resonatorLength;
}

} // namespace

std::vector<BoardSection> EdgeCoupledMicrostripBoard(const TEMDAT& t, int sections, double fineness)
{
    std::vector<BoardSection> board;
    for (int k = 1; k <= sections; ++k) {
        // The arrays count from 1 and each section owns two widths: section 3 takes width[5],
        // gap[3] and width[6].
        const auto s = MicrostripSection(t, t.width[2 * k - 1], t.gap[k], t.width[2 * k], LengthOf(t, k), fineness);
        if (!s)
            return {};
        board.push_back(*s);
    }
    return board;
}

std::vector<BoardSection> HairpinMicrostripBoard(const TEMDAT& t, const CIRCUIT& c, double fineness)
{
    std::vector<BoardSection> board;
    // Row and strip follow the listing while the branches are walked. A triple uses up one row and
    // one strip without making a section, a line makes a section from one row and two strips, and
    // other kinds move neither. For line, triple, line the sections use gap[1] with strips 1 and
    // 2, then gap[3] with strips 4 and 5.
    int row = 1, strip = 1;
    for (int b = 1; b <= c.BranchCount; ++b) {
        const int32_t kind = c.Branch[b].Kind;
        if (kind == BranchKind::StubTriple) {
            row += 1;
            strip += 1;
        } else if (kind == BranchKind::TLine) {
            const auto s =
                MicrostripSection(t, t.width[strip + 1], t.gap[row], t.width[strip], LengthOf(t, row), fineness);
            if (!s)
                return {};
            board.push_back(*s);
            row += 1;
            strip += 2;
        }
    }
    return board;
}

BoardSection AirSection(double z1, double z12, double z2, double f0)
{
    BoardSection s;
    // This undoes ModalImpedance, which multiplies the inverse of the air matrix by the wave
    // impedance. With z1 = z2 = 100 and z12 = 50, TransferReactance at f0 gives -50 ohm, the
    // cosecant of a quarter wave being 1.
    s.air = Inverse({z1, z12, z12, z2});
    for (double& v : s.air)
        v *= FreeSpaceWaveImpedance;
    // Equal matrices give both modes an effective constant of 1, so the length below is a quarter
    // wave for both: about 2.95 inches at 1 GHz.
    s.full = s.air;
    s.length = InchesPerSecond / (4.0 * f0);
    return s;
}

} // namespace corvane::testing
