// Branch handlers of the power walk: each moves the rail voltage V or the series
// current I past its branch, lists the branch, adds its loss to the running total
// and returns the element's voltage, current and dissipation.

#include <algorithm>
#include <cmath>

#include "design/Blocks.h"
#include "circuit/ElementModels.h"
#include "circuit/TwoPort.h"
#include "power/CoupledPairProfile.h"
#include "power/ListingLine.h"
#include "power/PowerEngine.h"

namespace corvane {
namespace {

// Moves the voltage and current phasors of a ladder filter one branch further from the load
// towards the source and lists what each element carries. Simple parts use the shared pair
// ElementStep and MovePast, the multi-element sections solve their own small network, and lines
// and coupled lines go through hyperbolic functions or chain matrices. Each handler starts from
// the v and i the previous one left, so calls must follow the ladder in order. Losses collect in
// the total kept in PowerBlock, and the factors in DimBlock scale listed numbers only, not the
// phasors.
constexpr double TwoPi = ModelTwoPi;
constexpr double Pi = ModelPi;

// The formats fix the number, order and type of the arguments: an int for the branch, strings for
// symbol and unit, doubles for the rest. PartFormat starts with four blanks where the others print
// the branch number, so the columns of a branch with several lines stay aligned.
constexpr const char* PartFormat = "    %s %6.4g %-s           %10.6g    %10.6g    %-8.6g ";
constexpr const char* LineFormat = "%-3d %s %5.4g %s %4.3g Degs %10.6g    %10.6g    %-8.6g ";
constexpr const char* SingleFormat = "%-3d %s           %6.4g %-s %10.6g    %10.6g    %-8.6g ";

double Abs(Complex z) { return Magnitude(z.real(), z.imag()); }
// |z|^2 without a square root. Multiplied by a resistance it is already the dissipation, because
// the phasors are RMS.
double Squared(Complex z) { return z.real() * z.real() + z.imag() * z.imag(); }
Complex Mul(Complex a, Complex b) { return ComplexProduct(a, b); }
Complex Div(Complex a, Complex b) { return ComplexQuotient(a, b); }

// The total is a complex number whose real part alone grows here. Nothing in these handlers resets
// it, so it covers every walk since it was last cleared.
void AddDissipation(double p) { PowerBlock->DissipatedTotal += Complex(p, 0.0); }

// A capacitor or inductor with its loss: Q grows with frequency and equals the
// sweep's Q at the reference frequency.
struct LossyPart {
    // z is the whole impedance at f and sets currents and voltages; r is its real part, held apart
    // because only that part turns current into heat.
    Complex z;
    double r;
};

// The same lossy elements the analysis uses, with their loss resistance apart.
LossyPart LossyCapacitor(double f, double c, double fRef)
{
    const Complex z = LossyCapacitorImpedance(c, f, fRef);
    return {z, z.real()};
}

LossyPart LossyInductor(double f, double l, double fRef)
{
    const Complex z = LossyInductorImpedance(l, f, fRef);
    return {z, z.real()};
}

// Resonance in display units; an LC without a finite resonance shows 0.
double ShownResonance(double c, double l)
{
    // The negated test also turns away a negative product or a NaN, which would otherwise reach
    // the square root. With c = 1e-12, l = 1e-9 and a frequency factor of 1e9 the result is 1 /
    // (1e9 * 2 * Pi * 3.162e-11), about 5.03.
    const double product = c * l;
    if (!(product > 0))
        return 0;
    return 1.0 / (DimBlock->FrequencyFactor * 2 * Pi * std::sqrt(product));
}

// Capacitance and inductance are multiplied by their factor, while impedance is divided by its
// own: a factor of 1e12 shows 2e-12 as 2, and an impedance factor of 1000 shows 50 as 0.05.
double ShownC(double c) { return c * DimBlock->CapacitanceFactor; }
double ShownL(double l) { return l * DimBlock->InductanceFactor; }
double ShownZ(double z) { return z / DimBlock->ImpedanceFactor; }
const char* CUnit() { return DimBlock->CapacitanceUnit; }
const char* LUnit() { return DimBlock->InductanceUnit; }
const char* ZUnit() { return DimBlock->ImpedanceUnit; }
const char* FUnit() { return DimBlock->FrequencyUnit; }

// The shunt and series rule: fills the result; the caller lists it and then moves on.
void ElementStep(Complex z, double r, bool series, Complex v, Complex i, ElementResult& out)
{
    // A series element knows its current and gets its voltage from z; a shunt element knows its
    // voltage and gets its current. For example, 10 V across a shunt 50 ohm resistor gives 0.2 A
    // and 0.04 * 50 = 2 W. v and i are copies, so the rail does not move yet.
    if (series) {
        out.Voltage = Mul(z, i);
        out.Current = i;
        out.Power = Squared(i) * r;
    } else {
        out.Current = Div(v, z);
        out.Voltage = v;
        out.Power = Squared(out.Current) * r;
    }
}

// Needs the result ElementStep filled with the same series flag. A series element adds its drop to
// the voltage and leaves the current alone; a shunt element adds its current and leaves the
// voltage alone.
void MovePast(bool series, Complex& v, Complex& i, const ElementResult& out)
{
    if (series)
        v += out.Voltage;
    else
        i += out.Current;
    AddDissipation(out.Power);
}

// The role decides which number is printed: outer parts of an inverter show none, the middle part
// shows the coupling impedance, and a single element shows its own value and unit. Only the
// default case reads shownValue and unit.
void WriteRoleLine(TextPage& page, int branch, int role, const char* symbol, double shownValue, const char* unit,
                   double shownImpedance, const ElementResult& out)
{
    const double v = Abs(out.Voltage), c = Abs(out.Current);
    switch (role) {
    case DrawFirst:
    case DrawLast:
        WriteListingLine(page, "%-3d %s                   %10.6g    %10.6g    %-8.6g ", branch, symbol, v, c,
                         out.Power);
        break;
    case DrawPiMiddle:
    case DrawTeeMiddle:
        WriteListingLine(page, "%-3d %s          %6.4g %-s %10.6g    %10.6g    %-8.6g ", branch, symbol, shownImpedance,
                         ZUnit(), v, c, out.Power);
        break;
    default: WriteListingLine(page, SingleFormat, branch, symbol, shownValue, unit, v, c, out.Power); break;
    }
}

const char* CapacitorSymbol(int role, bool series)
{
    // Only a single capacitor looks at the series flag; the inverter shapes are the same for both
    // inverter types, unlike the inductor's outer shapes.
    switch (role) {
    case DrawFirst: return "|     /----\\";
    case DrawLast: return "|     \\----/";
    case DrawPiMiddle:
    case DrawTeeMiddle: return "|      |Coup|";
    default: return series ? "|        C" : "|-- C ---|";
    }
}

const char* InductorSymbol(int role, bool series)
{
    switch (role) {
    case DrawFirst: return series ? "|    /----\\" : "|     /----\\";
    case DrawLast: return series ? "|    \\----/" : "|     \\----/";
    case DrawPiMiddle: return "|     |Coup|";
    case DrawTeeMiddle: return "|    |Coup|";
    default: return series ? "|        L" : "|-- L ---|";
    }
}

// Line propagation gamma*l at f of a line theta degrees long at fRef, with the sweep's line Q.
struct LineFunctions {
    Complex ch, sh, th;
};

// Splits cosh and sinh of a + jb into real and imaginary parts. For a lossless line a is 0, so ch
// is cos b, sh is j sin b and th is j tan b.
LineFunctions LineAt(double f, double fRef, double theta, double q)
{
    Complex gamma;
    // The reference frequency comes before f here, the reverse of the capacitor and inductor
    // models. Both are doubles, so a swap would compile silently.
    LossyLinePropagation(gamma, fRef, f, theta, q);
    const double a = gamma.real(), b = gamma.imag();
    LineFunctions line;
    line.ch = Complex(std::cosh(a) * std::cos(b), std::sinh(a) * std::sin(b));
    line.sh = Complex(std::sinh(a) * std::cos(b), std::cosh(a) * std::sin(b));
    line.th = Div(line.sh, line.ch);
    // A line of no length keeps a finite stub impedance: nearly a short or an open.
    if (IsZero(line.th))
        line.th = Complex(1e-12, 0.0);
    return line;
}

// The frequency at which the branch's Q's hold, as the network analysis takes it.
double QFrequency(const CIRCUIT& circuit, int branch)
{
    return BranchQFrequency(circuit.Branch[branch], circuit.RefFrequency);
}

// Pick helpers: the first argument wins a tie.
Complex Larger(Complex first, Complex second) { return Abs(first) >= Abs(second) ? first : second; }

// The two elements of a shunt or series section with the part of the larger size.
struct SectionParts {
    // p1 has the size in Value1 and may be either kind; p2 is the capacitor of Value2 and p3 the
    // inductor of Value3. The listing and the loss sums rely on this order.
    LossyPart p1, p2, p3;
};

SectionParts SectionAt(double f, const BranchRecord& br, double fRef, bool firstIsCapacitor)
{
    SectionParts s;
    s.p1 = firstIsCapacitor ? LossyCapacitor(f, br.Value1, fRef) : LossyInductor(f, br.Value1, fRef);
    s.p2 = LossyCapacitor(f, br.Value2, fRef);
    s.p3 = LossyInductor(f, br.Value3, fRef);
    return s;
}

// Solves p1 in series with the parallel pair p2, p3, the whole lying across the rails. With v = 10
// and z1 = -j50, z2 = -j100, z3 = j50, the pair is j100 and the total j50, so it = -j0.2 and v1 =
// -10. That leaves 20 V on the pair: an inner element can see more than the rail does.
void ShuntSection(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                  ElementResult& out, bool firstIsCapacitor)
{
    const BranchRecord& br = circuit.Branch[branch];
    const SectionParts s = SectionAt(f, br, QFrequency(circuit, branch), firstIsCapacitor);
    const Complex zp = Div(Mul(s.p2.z, s.p3.z), s.p2.z + s.p3.z);
    const Complex zt = s.p1.z + zp;
    const Complex it = Div(v, zt);
    const Complex v1 = Mul(s.p1.z, it);
    // Taking the pair's voltage as the remainder makes v1 and vp add up to the rail voltage. In
    // the example above i2 = j0.2 and i3 = -j0.4, which add up to it.
    const Complex vp = v - v1;
    const Complex i2 = Div(vp, s.p2.z);
    const Complex i3 = Div(vp, s.p3.z);
    const double p1 = Squared(it) * s.p1.r, p2 = Squared(i2) * s.p2.r, p3 = Squared(i3) * s.p3.r;

    WriteListingLine(page, PartFormat, "|- C \\   |", ShownC(br.Value2), CUnit(), Abs(vp), Abs(i2), p2);
    if (firstIsCapacitor)
        WriteListingLine(page, "%-3d |    |-C-| %6.4g %s           %10.6g    %10.6g    %-8.6g ", branch,
                         ShownC(br.Value1), CUnit(), Abs(v1), Abs(it), p1);
    else
        WriteListingLine(page, "%-3d |    |-L-| %6.4g %s           %10.6g    %10.6g    %-8.6g ", branch,
                         ShownL(br.Value1), LUnit(), Abs(v1), Abs(it), p1);
    WriteListingLine(page, PartFormat, "|- L /   |", ShownL(br.Value3), LUnit(), Abs(vp), Abs(i3), p3);

    // Voltage, current and power are picked separately, so the three figures returned for the
    // branch may belong to different elements.
    out.Voltage = Larger(vp, v1);
    out.Current = Larger(it, Larger(i3, i2));
    out.Power = std::max({p1, p2, p3});
    // Only the total current joins the rail. i2 and i3 are shares of it, and adding them too would
    // count the same current twice.
    i += it;
    AddDissipation(p1 + p2 + p3);
}

// Solves p1 in parallel with the chain p2 + p3, the whole lying in the series path. With i = 1 and
// z1 = j50, z2 = -j100, z3 = j25, zs is j150 and the drop j150 V. Then i1 = 3 and i23 = -2: they
// add up to the 1 A of the rail, yet each element carries more than that.
void SeriesSection(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                   ElementResult& out, bool firstIsCapacitor)
{
    const BranchRecord& br = circuit.Branch[branch];
    const SectionParts s = SectionAt(f, br, QFrequency(circuit, branch), firstIsCapacitor);
    const Complex z23 = s.p2.z + s.p3.z;
    const Complex zs = Div(Mul(s.p1.z, z23), s.p1.z + s.p2.z + s.p3.z);
    const Complex vs = Mul(i, zs);
    const Complex i1 = Div(vs, s.p1.z);
    const Complex i23 = Div(vs, z23);
    // Both parts of the chain carry i23, and their voltages add up to vs: j200 and -j50 make j150
    // in the example above. This is why v2 and v3 compete with vs for the largest voltage.
    const Complex v2 = Mul(i23, s.p2.z);
    const Complex v3 = Mul(i23, s.p3.z);
    const double p1 = Squared(i1) * s.p1.r, p2 = Squared(i23) * s.p2.r, p3 = Squared(i23) * s.p3.r;

    WriteListingLine(page, "    |       /--\\");
    WriteListingLine(page, "    |       C  | %6.4g %s         %10.6g    %10.6g    %-8.6g ", ShownC(br.Value2), CUnit(),
                     Abs(v2), Abs(i23), p2);
    if (firstIsCapacitor)
        WriteListingLine(page, "%-3d |       |  C %6.4g %s         %10.6g    %10.6g    %-8.6g ", branch,
                         ShownC(br.Value1), CUnit(), Abs(vs), Abs(i1), p1);
    else
        WriteListingLine(page, "%-3d |       |  L %6.4g %-s         %10.6g    %10.6g    %-8.6g ", branch,
                         ShownL(br.Value1), LUnit(), Abs(vs), Abs(i1), p1);
    WriteListingLine(page, "    |       L  | %6.4g %s         %10.6g    %10.6g    %-8.6g ", ShownL(br.Value3), LUnit(),
                     Abs(v3), Abs(i23), p3);
    WriteListingLine(page, "    |       \\--/");

    out.Current = Larger(i23, i1);
    out.Voltage = Larger(vs, Larger(v3, v2));
    out.Power = std::max({p1, p2, p3});
    // The rail takes the drop across the whole section, not the larger inner voltage reported in
    // out.
    v += vs;
    AddDissipation(p1 + p2 + p3);
}

// Shorted or open stub, across the rails or in the series path.
void Stub(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch, ElementResult& out,
          bool shorted)
{
    const BranchRecord& br = circuit.Branch[branch];
    const double z0 = br.Value1, theta = br.Value2;
    const LineFunctions line = LineAt(f, QFrequency(circuit, branch), theta, br.LineQ);
    // Input impedance of the stub: z0 * th when its end is shorted, z0 / th when open. A lossless
    // 50 ohm stub of 45 degrees at its reference frequency has th = j, so it shows j50 shorted and
    // -j50 open.
    const Complex z = shorted ? Mul(Complex(z0, 0.0), line.th) : Div(Complex(z0, 0.0), line.th);
    if (br.Series != 0) {
        const Complex ve = Mul(i, z);
        const double p = Squared(i) * z.real();
        WriteListingLine(page, LineFormat, branch, shorted ? "|       TS" : "|       TO", ShownZ(z0), ZUnit(), theta,
                         Abs(ve), Abs(i), p);
        // out has to take ve and i before the rail moves on. i itself stays as it was, since a
        // series element does not change it.
        out = {ve, i, p};
        v += ve;
    } else {
        // Across the rails a stub is a resonator's line (a rod of a combline or
        // interdigital filter): it lists the largest voltage and current along it.
        const Complex ie = Div(v, z);
        // The real part of the input impedance stands for the loss of the whole stub, so the power
        // comes from the input current ie and not from the largest current along the line.
        const double p = Squared(ie) * z.real();
        Complex gl;
        // LineAt hands back only the hyperbolic functions, while the search along the line needs
        // the propagation itself, so it is worked out again with the same arguments.
        LossyLinePropagation(gl, QFrequency(circuit, branch), f, theta, br.LineQ);
        const LargestAlong largest = LargestAlongLine(z0, gl, v, ie);
        WriteListingLine(page, LineFormat, branch, shorted ? "|-- TS --|" : "|-- TO --|", ShownZ(z0), ZUnit(), theta,
                         largest.voltage, largest.current, p);
        // These are magnitudes found somewhere along the line, stored with zero phase. They must
        // not be used to move the rail, which takes the phasor ie at the input.
        out = {Complex(largest.voltage, 0.0), Complex(largest.current, 0.0), p};
        i += ie;
    }
    AddDissipation(out.Power);
}

} // namespace

void WalkResistor(TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch, ElementResult& out)
{
    const BranchRecord& br = circuit.Branch[branch];
    const bool series = br.Series != 0;
    // A shunt short has no defined current; it is taken as a very small resistance.
    const double r = (!series && br.Value1 == 0) ? 1e-9 : br.Value1;
    ElementStep(Complex(r, 0.0), r, series, v, i, out);
    WriteListingLine(page, SingleFormat, branch, series ? "|        R" : "|-- R ---|", ShownZ(br.Value1), ZUnit(),
                     Abs(out.Voltage), Abs(out.Current), out.Power);
    MovePast(series, v, i, out);
}

// Takes the value and reference frequency directly instead of a branch record, so that an inverter
// can pass its three sub-elements, negative ones included, through the same code as a real
// capacitor.
void WalkCapacitor(double f, TextPage& page, Complex& v, Complex& i, double c, double fRef, int32_t series,
                   int branch, ElementResult& out, int role)
{
    const LossyPart part = LossyCapacitor(f, c, fRef);
    const bool inSeries = series != 0;
    ElementStep(part.z, part.r, inSeries, v, i, out);
    // Reactance at fRef, not at f, so the coupling shown for an inverter stays the same over a
    // sweep. 1e-12 F at 1e9 Hz gives about 159.2 ohm with a factor of 1; a capacitance of 0 shows
    // 0 instead of dividing by zero.
    const double impedance = c == 0 ? 0 : 1.0 / (TwoPi * fRef * c * DimBlock->ImpedanceFactor);
    WriteRoleLine(page, branch, role, CapacitorSymbol(role, inSeries), ShownC(c), CUnit(), impedance, out);
    MovePast(inSeries, v, i, out);
}

void WalkInductor(double f, TextPage& page, Complex& v, Complex& i, double l, double fRef, int32_t series,
                  int branch, ElementResult& out, int role)
{
    const LossyPart part = LossyInductor(f, l, fRef);
    const bool inSeries = series != 0;
    ElementStep(part.z, part.r, inSeries, v, i, out);
    // The counterpart of the capacitor's figure, also at fRef: 1e-9 H at 1e9 Hz gives about 6.283
    // ohm with a factor of 1. No zero test is needed, as l is not a divisor.
    const double impedance = 2.0 * Pi * l * fRef / DimBlock->ImpedanceFactor;
    WriteRoleLine(page, branch, role, InductorSymbol(role, inSeries), ShownL(l), LUnit(), impedance, out);
    MovePast(inSeries, v, i, out);
}

namespace {

// Three sub-elements: inductors -K, K, -K for K > 0, else capacitors K, -K, K.
void Inverter(double f, TextPage& page, Complex& v, Complex& i, double k, double fRef, int branch,
              ElementResult& out, bool pi)
{
    // A pi has shunt outer parts around a series middle, a tee the reverse. The flags are 0 for
    // shunt and 1 for series, as in the branch records.
    const int32_t outer = pi ? 0 : 1;
    const int32_t middle = pi ? 1 : 0;
    const int middleRole = pi ? DrawPiMiddle : DrawTeeMiddle;
    // Either way the middle element comes out positive, or zero for k = 0, and the outer ones
    // negative. Lossless pi with reactance 50, from v = 100, i = 1: the first shunt gives i = 1 +
    // j2, the series part v = j50, the last shunt i = j2. So 100 ohm has become 25 ohm, which is
    // 50 squared over 100.
    if (k > 0) {
        // Each call moves v and i, and the next one starts from the moved values, so the three
        // must run in this order.
        WalkInductor(f, page, v, i, -k, fRef, outer, branch, out, DrawFirst);
        WalkInductor(f, page, v, i, k, fRef, middle, branch, out, middleRole);
        WalkInductor(f, page, v, i, -k, fRef, outer, branch, out, DrawLast);
    } else {
        WalkCapacitor(f, page, v, i, k, fRef, outer, branch, out, DrawFirst);
        WalkCapacitor(f, page, v, i, -k, fRef, middle, branch, out, middleRole);
        WalkCapacitor(f, page, v, i, k, fRef, outer, branch, out, DrawLast);
    }
}

} // namespace

void WalkPiInverter(double f, TextPage& page, Complex& v, Complex& i, double k, double fRef, int branch,
                    ElementResult& out)
{
    Inverter(f, page, v, i, k, fRef, branch, out, true);
}

void WalkTeeInverter(double f, TextPage& page, Complex& v, Complex& i, double k, double fRef, int branch,
                     ElementResult& out)
{
    Inverter(f, page, v, i, k, fRef, branch, out, false);
}

void WalkShuntSectionC(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                       ElementResult& out)
{
    ShuntSection(f, page, v, i, circuit, branch, out, true);
}

void WalkShuntSectionL(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                       ElementResult& out)
{
    ShuntSection(f, page, v, i, circuit, branch, out, false);
}

void WalkSeriesSectionC(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                        ElementResult& out)
{
    SeriesSection(f, page, v, i, circuit, branch, out, true);
}

void WalkSeriesSectionL(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                        ElementResult& out)
{
    SeriesSection(f, page, v, i, circuit, branch, out, false);
}

void WalkParallelLC(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                    ElementResult& out)
{
    const BranchRecord& br = circuit.Branch[branch];
    const double c = br.Value1, l = br.Value2;
    const LossyPart pc = LossyCapacitor(f, c, QFrequency(circuit, branch));
    const LossyPart pl = LossyInductor(f, l, QFrequency(circuit, branch));
    const double res = ShownResonance(c, l);
    const bool series = br.Series != 0;
    const Complex one(1.0, 0.0);
    // In the series path the pair sees the drop of the running current across it.
    const Complex across = series ? Mul(i, Div(one, Div(one, pl.z) + Div(one, pc.z))) : v;
    // Both elements share one voltage. In the series path with i = 1, zl = j50 and zc = -j100, the
    // pair is j100, so il = 2 and ic = -1: a circulating current above that of the rail.
    const Complex il = Div(across, pl.z);
    const Complex ic = Div(across, pc.z);
    const double powerL = Squared(il) * pl.r, powerC = Squared(ic) * pc.r;
    if (series) {
        WriteListingLine(page, "    |      /--\\");
        WriteListingLine(page, "    |      L  | %6.4g %s          %10.6g    %10.6g    %-8.6g ", ShownL(l), LUnit(),
                         Abs(across), Abs(il), powerL);
        // The resonance follows from the two values alone and does not depend on f. Its line
        // carries the branch number for the whole pair.
        WriteListingLine(page, "%-3d |      |  | Res: %6.4g %s ", branch, res, FUnit());
        WriteListingLine(page, "    |      |  C %6.4g %s          %10.6g    %10.6g    %-8.6g ", ShownC(c), CUnit(),
                         Abs(across), Abs(ic), powerC);
        WriteListingLine(page, "    |      \\--/");
        v += across;
    } else {
        WriteListingLine(page, PartFormat, "|--- L --|", ShownL(l), LUnit(), Abs(v), Abs(il), powerL);
        WriteListingLine(page, "%-3d |        | Res: %6.4g %s ", branch, res, FUnit());
        WriteListingLine(page, PartFormat, "|-- C ---|", ShownC(c), CUnit(), Abs(v), Abs(ic), powerC);
        i += il + ic;
    }
    out.Voltage = across;
    out.Current = Larger(il, ic);
    // out reports the hotter of the two elements, while the running total takes the loss of both.
    out.Power = powerL > powerC ? powerL : powerC;
    AddDissipation(powerC + powerL);
}

void WalkSeriesLC(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                  ElementResult& out)
{
    const BranchRecord& br = circuit.Branch[branch];
    const double c = br.Value1, l = br.Value2;
    const LossyPart pc = LossyCapacitor(f, c, QFrequency(circuit, branch));
    const LossyPart pl = LossyInductor(f, l, QFrequency(circuit, branch));
    const double res = ShownResonance(c, l);
    const bool series = br.Series != 0;
    // In the series path the running current flows through both; across the rails
    // the element's own current does.
    const Complex ie = series ? i : Div(v, pl.z + pc.z);
    // Near resonance the two voltages almost cancel. With ie = 2, zl = j100 and zc = -j90 they are
    // j200 and -j180, so a series pair moves the rail by only j20 while the branch reports 200 V.
    const Complex vl = Mul(ie, pl.z), vc = Mul(ie, pc.z);
    const double powerL = Squared(ie) * pl.r, powerC = Squared(ie) * pc.r;
    if (series) {
        WriteListingLine(page, PartFormat, "|        L", ShownL(l), LUnit(), Abs(vl), Abs(ie), powerL);
        WriteListingLine(page, "%-3d |          |  Res: %-6g %s ", branch, res, FUnit());
        WriteListingLine(page, PartFormat, "|        C", ShownC(c), CUnit(), Abs(vc), Abs(ie), powerC);
        v += vl + vc;
    } else {
        WriteListingLine(page, PartFormat, "|- L--   |", ShownL(l), LUnit(), Abs(vl), Abs(ie), powerL);
        WriteListingLine(page, "%-3d |    |      Res: %6.4g %s ", branch, res, FUnit());
        WriteListingLine(page, PartFormat, "|    |-C-|", ShownC(c), CUnit(), Abs(vc), Abs(ie), powerC);
        i += ie;
    }
    out.Voltage = Larger(vl, vc);
    out.Current = ie;
    out.Power = powerL > powerC ? powerL : powerC;
    AddDissipation(powerC + powerL);
}

// Carries both phasors through the line at once. For a lossless quarter wave of 50 ohm with v =
// 100 and i = 1, ch is 0 and sh is j, so vFar = j50 and iFar = j2.
void WalkLine(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
              ElementResult& out)
{
    const BranchRecord& br = circuit.Branch[branch];
    const double z0 = br.Value1, theta = br.Value2;
    Complex gamma;
    LossyLinePropagation(gamma, QFrequency(circuit, branch), f, theta, br.LineQ);
    const double a = gamma.real(), b = gamma.imag();
    const Complex ch(std::cosh(a) * std::cos(b), std::sinh(a) * std::sin(b));
    const Complex sh(std::sinh(a) * std::cos(b), std::cosh(a) * std::sin(b));
    const Complex zc(z0, 0.0);
    const Complex vFar = Mul(ch, v) + Mul(Mul(zc, sh), i);
    const Complex iFar = Mul(ch, i) + Mul(Div(sh, zc), v);
    // The loss is the power entering at the source side less the power leaving at the load side.
    // In the quarter-wave example both are 100 W, so a lossless line shows 0 apart from rounding.
    const double p = Mul(vFar, std::conj(iFar)).real() - Mul(v, std::conj(i)).real();
    // A line has no single element voltage, so the listing gives the change of voltage and current
    // between its two ends, not the level on the rails.
    WriteListingLine(page, LineFormat, branch, "|       TL", ShownZ(z0), ZUnit(), theta, Abs(vFar - v), Abs(iFar - i),
                     p);
    out = {v - vFar, i - iFar, p};
    AddDissipation(p);
    // Both far values are ready before either is stored, because each of them depends on the old v
    // and the old i.
    v = vFar;
    i = iFar;
}

void WalkShortedStub(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                     ElementResult& out)
{
    Stub(f, page, v, i, circuit, branch, out, true);
}

void WalkOpenStub(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                  ElementResult& out)
{
    Stub(f, page, v, i, circuit, branch, out, false);
}

// The branch as the analysis models it (TLineCMatrix): in series the open stub alone,
// across the rails the open stub in parallel with the capacitor. Value3 is the length
// the schematic shows; the model does not use it.
void WalkLineWithC(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                   ElementResult& out)
{
    const BranchRecord& br = circuit.Branch[branch];
    const double z0 = br.Value1, c = br.Value2, theta = br.Value3;
    const double fq = QFrequency(circuit, branch);
    TwoPortMatrix model;
    TLineCMatrix(model, z0, theta, c, f, fq, br.LineQ, br.Series);
    if (br.Series != 0) {
        // In the chain matrix of a series element M12 is its impedance, so the drop and the loss
        // follow from it directly.
        const Complex z = model.M12;
        const Complex ve = Mul(i, z);
        const double p = Squared(i) * z.real();
        WriteListingLine(page, LineFormat, branch, "|      TOC", ShownZ(z0), ZUnit(), theta, Abs(ve), Abs(i), p);
        WriteListingLine(page, "%-3d |        |  %-6.4g %s", branch, ShownC(c), CUnit());
        out = {ve, i, p};
        v += ve;
        AddDissipation(p);
        return;
    }
    const LossyPart cap = LossyCapacitor(f, c, fq);
    const Complex capCurrent = Div(v, cap.z);
    // M21 is the admittance of stub and capacitor together. Taking the capacitor's current away
    // leaves the stub's share, so the two currents add up again to v * M21 when they join the
    // rail.
    const Complex stubCurrent = Mul(v, model.M21) - capCurrent;
    const double capPower = Squared(capCurrent) * cap.r;
    // The stub's impedance is not at hand by itself here, so its loss is the real power v delivers
    // into its current.
    const double stubPower = Mul(v, std::conj(stubCurrent)).real();
    WriteListingLine(page, LineFormat, branch, "|-- TOC -|", ShownZ(z0), ZUnit(), theta, Abs(v), Abs(stubCurrent),
                     stubPower);
    WriteListingLine(page, PartFormat, "|-- C ---|", ShownC(c), CUnit(), Abs(v), Abs(capCurrent), capPower);
    out.Voltage = v;
    out.Current = Larger(stubCurrent, capCurrent);
    out.Power = std::max(stubPower, capPower);
    i += stubCurrent + capCurrent;
    AddDissipation(stubPower + capPower);
}

void WalkTransformer(TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch, ElementResult& out)
{
    const double shownN = circuit.Branch[branch].Value1;
    // A ratio of 0 has no far side; it is passed as a plain connection.
    const double n = shownN == 0 ? 1.0 : shownN;
    // n is the voltage ratio from the source side to the load side, where the walk comes from.
    const Complex vFar = v * n, iFar = i / n;
    // The near side is listed before the transformation and the far side after it. With n = 2, 10
    // V and 1 A become 20 V and 0.5 A, so 10 ohm is seen as 40 ohm.
    WriteListingLine(page, "    |----|---|                     %10.6g    %10.6g ", Abs(v), Abs(i));
    WriteListingLine(page, "%-3d      N     n=%6.4g ", branch, shownN);
    WriteListingLine(page, "    |----|---|                     %10.6g    %10.6g ", Abs(vFar), Abs(iFar));
    out.Voltage = Larger(vFar, v);
    out.Current = Larger(iFar, i);
    // n is real and multiplies the voltage as it divides the current, so the power is the same on
    // both sides and nothing is added to the running total.
    out.Power = 0;
    v = vFar;
    i = iFar;
}

void WalkNotch(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
               ElementResult& out)
{
    const BranchRecord& br = circuit.Branch[branch];
    const double c1 = br.Value1, c2 = br.Value2, z0 = br.Value3, theta = br.Value4;
    const double fq = QFrequency(circuit, branch);
    const LossyPart p1c = LossyCapacitor(f, c1, fq);
    const LossyPart p2c = LossyCapacitor(f, c2, fq);
    // The notch's stub takes the analysis' line Q, whatever the record holds.
    const LineFunctions line = LineAt(f, fq, theta, 0.0);
    // The stub is taken as shorted at its far end, z0 * th. It lies in parallel with c2, and c1
    // joins that pair to the rail.
    const Complex zs = Mul(Complex(z0, 0.0), line.th);
    const Complex zp = Div(Mul(p2c.z, zs), p2c.z + zs);
    const Complex z = p1c.z + zp;
    const Complex it = Div(v, z);
    // The same division as in ShuntSection: c1 takes its drop from the total current, and c2 and
    // the stub share what remains of v.
    const Complex v1 = Mul(it, p1c.z);
    const Complex vp = v - v1;
    const Complex i2 = Div(vp, p2c.z);
    const Complex is = Div(vp, zs);
    const double p1 = Squared(it) * p1c.r, p2 = Squared(i2) * p2c.r, ps = Squared(is) * zs.real();
    // Moving the rail before the listing does no harm here, since the lines below print local
    // values and none of them reads i.
    i += it;
    WriteListingLine(page, PartFormat, "|- C \\   |", ShownC(c2), CUnit(), Abs(vp), Abs(i2), p2);
    WriteListingLine(page, "%-3d %s           %6.4g %-s %10.6g    %10.6g    %-8.6g ", branch, "|    |-C-|", ShownC(c1),
                     CUnit(), Abs(v1), Abs(it), p1);
    WriteListingLine(page, "    |- TL/   | %5.4g %s %4.3g Degs %10.6g    %10.6g    %-8.6g ", ShownZ(z0), ZUnit(), theta,
                     Abs(vp), Abs(is), ps);
    out.Voltage = Larger(vp, v1);
    out.Current = Larger(it, Larger(is, i2));
    double p = p2;
    if (p1 > p)
        p = p1;
    if (ps > p)
        p = ps;
    out.Power = p;
    AddDissipation(p2);
    AddDissipation(p1);
    AddDissipation(ps);
}

namespace {

constexpr int HairpinDesignType = 10;

// Brings both record layouts to self and mutual impedances. CoupledLines holds the even and odd
// mode impedances: 70 and 40 give self 55 and mutual 15, and 55 + 15 and 55 - 15 lead back to
// them. The other kind holds self, mutual, self as they are. The line Q also sits in a different
// field, Value5 or Value6.
CoupledPair PairOfRecord(const BranchRecord& br, double f, double fq)
{
    CoupledPair pair;
    double q = 0;
    if (br.Kind == BranchKind::CoupledLines) {
        pair.self1 = pair.self2 = (br.Value1 + br.Value2) / 2.0;
        pair.mutual = (br.Value1 - br.Value2) / 2.0;
        q = br.Value5;
    } else {
        pair.self1 = br.Value1;
        pair.mutual = br.Value2;
        pair.self2 = br.Value3;
        q = br.Value6;
    }
    LossyLinePropagation(pair.gl, fq, f, br.Value4, q);
    return pair;
}

// The pair's ports as the walk meets them: the far (source) side on line 1, the near
// (load) side on line 2, whose current flows out of the section towards the load.
LargestAlong LargestOfSection(const CoupledPair& pair, Complex v, Complex i, Complex vFar, Complex iFar)
{
    return LargestAlongPair(pair, {vFar, iFar}, {v, -i});
}

} // namespace

// A coupled-line section (kinds 24, 25) or a hair-pin fold (26), carried through the
// chain matrix the analysis uses for it. A coupled section lists the largest voltage
// and current at any point of its two lines (the open ends, where the resonators'
// voltage peaks); a fold, a series element, the voltage across it and its current.
void WalkCoupledSection(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                        ElementResult& out)
{
    const BranchRecord& br = circuit.Branch[branch];
    const double fq = QFrequency(circuit, branch);
    TwoPortMatrix m;
    // The matrix turns the load-side pair v, i into the source-side pair. M11 and M12 give the
    // voltage, M21 and M22 the current.
    BranchChainMatrix(m, br, f, fq);
    const Complex vFar = Mul(m.M11, v) + Mul(m.M12, i);
    const Complex iFar = Mul(m.M21, v) + Mul(m.M22, i);
    const double p = Mul(vFar, std::conj(iFar)).real() - Mul(v, std::conj(i)).real();
    if (br.Kind == BranchKind::StubTriple) {
        const Complex across = vFar - v;
        WriteListingLine(page, LineFormat, branch, "|     FOLD", ShownZ(br.Value3), ZUnit(), br.Value4, Abs(across),
                         Abs(i), p);
        out = {across, i, p};
    } else {
        // The search along the lines needs the phasors at both ends, so it has to run while v and
        // i still hold the load side.
        const LargestAlong largest = LargestOfSection(PairOfRecord(br, f, fq), v, i, vFar, iFar);
        if (br.Kind == BranchKind::CoupledLines) {
            WriteListingLine(page, LineFormat, branch, "|       CL", ShownZ(br.Value1), ZUnit(), br.Value4,
                             largest.voltage, largest.current, p);
            WriteListingLine(page, "    |   odd %5.4g %s", ShownZ(br.Value2), ZUnit());
        } else {
            WriteListingLine(page, LineFormat, branch, "|      SLS", ShownZ(br.Value2), ZUnit(), br.Value4,
                             largest.voltage, largest.current, p);
            WriteListingLine(page, "    |  ends %5.4g %5.4g %s", ShownZ(br.Value1), ShownZ(br.Value3), ZUnit());
        }
        // The largest values are magnitudes without phase and serve the report only; the rail
        // continues from vFar and iFar.
        out = {Complex(largest.voltage, 0.0), Complex(largest.current, 0.0), p};
    }
    AddDissipation(p);
    v = vFar;
    i = iFar;
}

bool IsHairpinPairAt(const CIRCUIT& circuit, int branch)
{
    // The null test has to come before the design type is read. A pair needs three branches, so 3
    // is the lowest branch that can end one, with its far stub at branch 1.
    if (SpecBlock == nullptr || SpecBlock->DesignType != HairpinDesignType || branch < 3)
        return false;
    const BranchRecord& near = circuit.Branch[branch];
    const BranchRecord& line = circuit.Branch[branch - 1];
    const BranchRecord& far = circuit.Branch[branch - 2];
    // The pair is later given a single propagation, so length, line Q and Q frequency must match
    // exactly, with no tolerance. The impedances of the two stubs may differ from each other.
    const auto sameLine = [&](const BranchRecord& stub) {
        return stub.Kind == BranchKind::OpenStub && stub.Series != 0 && stub.Value2 == line.Value2 &&
               stub.LineQ == line.LineQ &&
               QFrequency(circuit, branch) == BranchQFrequency(stub, circuit.RefFrequency);
    };
    // The line's Q frequency is compared apart because WalkHairpinPair takes that one and applies
    // it to all three branches.
    return line.Kind == BranchKind::TLine && sameLine(near) && sameLine(far) &&
           QFrequency(circuit, branch - 1) == QFrequency(circuit, branch);
}

// A hair-pin's coupled section, built as series open stub, line, series open stub
// (branches branch - 2 .. branch): the same pair of lines as a stub-line-stub
// section, whose self impedances are each stub's plus the line's.
void WalkHairpinPair(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                     ElementResult& out)
{
    // Expects IsHairpinPairAt to hold for this branch. It moves v and i past three branches in one
    // call, so walking the line or the far stub again would count their drops and losses twice.
    const BranchRecord& near = circuit.Branch[branch];
    const BranchRecord& line = circuit.Branch[branch - 1];
    const BranchRecord& far = circuit.Branch[branch - 2];
    const double fq = QFrequency(circuit, branch - 1);
    TwoPortMatrix a, b, c, whole;
    BranchChainMatrix(a, far, f, fq);
    BranchChainMatrix(b, line, f, fq);
    BranchChainMatrix(c, near, f, fq);
    // The cascade runs from the source side to the load side. Matrix products depend on their
    // order, and unequal stubs would change places if far and near were swapped.
    CascadeThree(whole, a, b, c);
    const Complex vFar = Mul(whole.M11, v) + Mul(whole.M12, i);
    const Complex iFar = Mul(whole.M21, v) + Mul(whole.M22, i);
    const double p = Mul(vFar, std::conj(iFar)).real() - Mul(v, std::conj(i)).real();
    CoupledPair pair;
    // With a line of 20 ohm and stubs of 40 (far) and 45 (near), mutual is 20 and the self
    // impedances are 60 and 65. self1 belongs to the far side, as LargestOfSection expects.
    pair.mutual = line.Value1;
    pair.self1 = far.Value1 + line.Value1;
    pair.self2 = near.Value1 + line.Value1;
    LossyLinePropagation(pair.gl, fq, f, line.Value2, line.LineQ);
    const LargestAlong largest = LargestOfSection(pair, v, i, vFar, iFar);
    WriteListingLine(page, LineFormat, branch, "|      CPL", ShownZ(pair.mutual), ZUnit(), line.Value2, largest.voltage,
                     largest.current, p);
    WriteListingLine(page, "    |  self %5.4g %5.4g %s, branches %d-%d", ShownZ(pair.self1), ShownZ(pair.self2),
                     ZUnit(), branch - 2, branch);
    out = {Complex(largest.voltage, 0.0), Complex(largest.current, 0.0), p};
    // The loss of all three branches is added as one figure, taken from the difference in power
    // between the outer ends.
    AddDissipation(p);
    v = vFar;
    i = iFar;
}

} // namespace corvane
