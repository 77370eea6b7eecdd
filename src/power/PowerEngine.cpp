#include "power/PowerEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "design/Blocks.h"
#include "circuit/ElementModels.h"
#include "circuit/Solver.h"
#include "circuit/TwoPort.h"
#include "power/ListingLine.h"
#include "reports/ReportNotice.h"

namespace corvane {
namespace {

constexpr double Pi = 3.141592654;
constexpr const char* RailLine = "    |        |";
constexpr const char* LoadLineFormat = "0   /--- R --\\ Load=%4.0f,%4.0fi %-s %10.6g    %10.6g    %-8.6g ";
constexpr const char* SourceLineFormat = "%-3d \\--- R --/ Source = %-6.5g %-s";

double Abs(Complex z) { return Magnitude(z.real(), z.imag()); }

const char* ImpedanceUnit() { return DimBlock->ImpedanceUnit; }

// Sub-network port numbers, kept inside their tables.
int32_t InPort(const CIRCUIT& circuit, int s) { return circuit.NetworkInPort[s >= 1 && s <= 12 ? s : 1]; }
int32_t OutPort(const CIRCUIT& circuit, int s) { return circuit.NetworkOutPort[s >= 1 && s <= 12 ? s : 1]; }

// Rewrites a line in place; the cursor does not move.
template <typename... Args>
void OverwriteLine(TextPage& page, int index, const char* format, Args... args)
{
    std::snprintf(page.Line[index], TextLineSize, format, args...);
}

template <typename... Args>
void AppendToLine(TextPage& page, int index, const char* format, Args... args)
{
    const size_t used = strnlen(page.Line[index], TextLineSize - 1);
    std::snprintf(page.Line[index] + used, TextLineSize - used, format, args...);
}

// What the network analysis says about power at one frequency. The source sits at the
// branch-1 end (port 2 of the analysis), the load at the branch-N end (port 1). The
// analysis refers its waves to the terminations themselves, so with complex ones
// |S|^2 is not a power ratio: the power quantities are formed here from the entries.
struct PowerTransfer {
    double gain = 0;        // transducer gain: load power / power available from the source
    double reflection = 0;  // |power-wave reflection| at the source
    double loadCurrent = 0; // load current per square root of watt offered
};

// Load current per square root of watt offered, from the analysis into a load zl:
// S12 = 2 sqrt(zs zl) / (A zl + B + C zs zl + D zs), whose denominator is the source
// voltage per unit load current; 4 Re zs watts available per volt squared.
double LoadCurrentOf(const TwoPortMatrix& whole, Complex zs, Complex zl)
{
    return Abs(whole.M12) * std::sqrt(zs.real() / (Abs(zs) * Abs(zl)));
}

// With a short-circuit load (zl = 0) the analysis gives S12 = 0 and no current. The
// short's current is the Norton current of the network's output: from an analysis into
// a resistive stand-in R, whose output reflection S11 = (Zout - R)/(Zout + R) turns
// the stand-in's current I_R into I_R (Zout + R)/Zout = 2 I_R / (1 + S11), which is the
// source voltage over B + D zs. False when the analysis failed.
bool ShortCircuitCurrent(double& current, Complex zs, double f)
{
    const Complex standIn(Abs(zs), 0.0);
    if (AnalyzeAtFrequency(NetworkResults, f, zs, standIn) != 0)
        return false;
    const TwoPortMatrix& whole = NetworkResults[0];
    const Complex onePlusS11 = Complex(1.0, 0.0) + whole.M11;
    // 1 + S11 = 0 is an output shorted inside the network, which passes nothing.
    current = IsZero(onePlusS11) ? 0.0 : 2.0 * LoadCurrentOf(whole, zs, standIn) / Abs(onePlusS11);
    return true;
}

PowerTransfer TransferOf(const TwoPortMatrix& whole, Complex zs, Complex zl)
{
    PowerTransfer t;
    if (IsZero(zs) || !(zs.real() > 0))
        return t;
    // S22 = (Zin - zs)/(Zin + zs); the power wave reflects (Zin - conj zs)/(Zin + zs).
    const Complex gamma = Complex(1.0, 0.0) - zs.real() * ComplexQuotient(Complex(1.0, 0.0) - whole.M22, zs);
    t.reflection = Abs(gamma);
    if (IsZero(zl))
        return t; // a short takes no power; its current comes from ShortCircuitCurrent
    const double s12 = Abs(whole.M12);
    t.loadCurrent = LoadCurrentOf(whole, zs, zl);
    t.gain = std::max(0.0, s12 * s12 * zs.real() / (Abs(zs) * Abs(zl)) * zl.real());
    return t;
}

bool Finite(Complex z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

// An analysis at 0 Hz or of a degenerate element gives no number to list.
bool FiniteTwoPort(const TwoPortMatrix& m) { return Finite(m.M11) && Finite(m.M12) && Finite(m.M21) && Finite(m.M22); }

// Kinds the analysis models as a network whose inner elements the walk has no handler
// for: listing them as passed over would show a wrong ladder.
const char* UnwalkedKindName(int32_t kind)
{
    switch (kind) {
    case BranchKind::AllPass1:
    case BranchKind::AllPass2Lo:
    case BranchKind::AllPass2Hi: return "all-pass section";
    case BranchKind::AmpSeries:
    case BranchKind::AmpShunt:
    case BranchKind::AmpCombo: return "amplitude equaliser section";
    case BranchKind::CrossCoupling: return "cross coupling";
    default: return nullptr;
    }
}

// A power ratio in dB; ratios at or below 1e-40 (magnitudes at or below 1e-20) show as
// -400 dB, as everywhere in the program.
double PowerRatioDb(double ratio) { return ratio > 1e-40 ? 10.0 * std::log10(ratio) : -400.0; }

// The load current, real, of magnitude sqrt(LoadPower / Re ZL); taken from the analysis
// rather than from LoadPower so that a purely reactive load still carries its current.
void SeedAtLoad(Complex& v, Complex& i, Complex zl, double loadCurrent)
{
    i = Complex(loadCurrent * std::sqrt(std::max(PowerBlock->InputPower, 0.0)), 0.0);
    v = ComplexProduct(zl, i);
}

void WriteLoadLine(TextPage& page, Complex zl, Complex v, Complex i)
{
    const double zf = DimBlock->ImpedanceFactor;
    WriteListingLine(page, LoadLineFormat, zl.real() / zf, zl.imag() / zf, ImpedanceUnit(), Abs(v), Abs(i),
                     Abs(PowerBlock->LoadPower));
}

// The branches the handler took: three for a hair-pin's coupled section, else one.
int Dispatch(const CIRCUIT& circuit, TextPage& page, Complex& v, Complex& i, double f, int b, ElementResult& r)
{
    if (IsHairpinPairAt(circuit, b)) {
        WalkHairpinPair(f, page, v, i, circuit, b, r);
        return 3;
    }
    const BranchRecord& br = circuit.Branch[b];
    const double fRef = BranchQFrequency(br, circuit.RefFrequency);
    switch (br.Kind) {
    case BranchKind::R: WalkResistor(page, v, i, circuit, b, r); break;
    case BranchKind::C: WalkCapacitor(f, page, v, i, br.Value1, fRef, br.Series, b, r, DrawSingle); break;
    case BranchKind::L: WalkInductor(f, page, v, i, br.Value1, fRef, br.Series, b, r, DrawSingle); break;
    case BranchKind::InverterPi: WalkPiInverter(f, page, v, i, br.Value1, fRef, b, r); break;
    case BranchKind::InverterTee: WalkTeeInverter(f, page, v, i, br.Value1, fRef, b, r); break;
    case BranchKind::PLC: WalkParallelLC(f, page, v, i, circuit, b, r); break;
    case BranchKind::SLC: WalkSeriesLC(f, page, v, i, circuit, b, r); break;
    case BranchKind::TLine: WalkLine(f, page, v, i, circuit, b, r); break;
    case BranchKind::ShortStub: WalkShortedStub(f, page, v, i, circuit, b, r); break;
    case BranchKind::OpenStub: WalkOpenStub(f, page, v, i, circuit, b, r); break;
    case BranchKind::TLineC: WalkLineWithC(f, page, v, i, circuit, b, r); break;
    case BranchKind::Xformer: WalkTransformer(page, v, i, circuit, b, r); break;
    case BranchKind::CLC: WalkSeriesSectionC(f, page, v, i, circuit, b, r); break;
    case BranchKind::LCL: WalkShuntSectionL(f, page, v, i, circuit, b, r); break;
    case BranchKind::CLL: WalkSeriesSectionL(f, page, v, i, circuit, b, r); break;
    case BranchKind::CCL: WalkShuntSectionC(f, page, v, i, circuit, b, r); break;
    case BranchKind::NotchStub: WalkNotch(f, page, v, i, circuit, b, r); break;
    case BranchKind::CoupledLines:
    case BranchKind::StubLineStub:
    case BranchKind::StubTriple: WalkCoupledSection(f, page, v, i, circuit, b, r); break;
    default: break; // the analysis passes these over too
    }
    return 1;
}

void WriteJoinBanner(TextPage& page, const char* title)
{
    WriteLine(page, "--> ");
    WriteLine(page, "%s", title);
    WriteLine(page, "--> ");
}

// Kind 51: the sub-network ends at its source, the next one starts again from the load.
void ParallelJoin(const CIRCUIT& circuit, TextPage& page, Complex& v, Complex& i, Complex zl, Complex seedV,
                  Complex seedI, int b, int s)
{
    const double zf = DimBlock->ImpedanceFactor;
    WriteListingLine(page, SourceLineFormat, b, circuit.Termination[2].real() / zf, ImpedanceUnit());
    WriteLine(page, "     Port %d", InPort(circuit, s));
    WriteJoinBanner(page, "--> Parallel Join <--");
    WriteLine(page, "     Port %d", OutPort(circuit, s));
    v = seedV;
    i = seedI;
    WriteLoadLine(page, zl, v, i);
}

// Kind 52: the sub-network before it carries on with the running voltage and current.
void MultiplexJoin(const CIRCUIT& circuit, TextPage& page, int b, int& s)
{
    const double zf = DimBlock->ImpedanceFactor;
    WriteListingLine(page, SourceLineFormat, b, circuit.Termination[2].real() / zf, ImpedanceUnit());
    WriteLine(page, "     Port %d", InPort(circuit, s));
    --s;
    WriteJoinBanner(page, "--> Multiplex Join <--");
    WriteLine(page, "     Port %d", OutPort(circuit, s));
    WriteListingLine(page, "%-3d /--- R --\\ Load = %-6.5g %-s", b, circuit.Termination[1].real() / zf,
                     ImpedanceUnit());
}

void KeepMaxima(const ElementResult& r, double f, int b)
{
    PWRDAT& p = *PowerBlock;
    if (Abs(r.Voltage) > Abs(p.MaxVoltage)) {
        p.MaxVoltage = r.Voltage;
        p.MaxVoltagePhase = p.MismatchPhase;
        p.MaxVoltageFreq = f;
        p.MaxVoltageBranch = b;
    }
    if (Abs(r.Current) > Abs(p.MaxCurrent)) {
        p.MaxCurrent = r.Current;
        p.MaxCurrentPhase = p.MismatchPhase;
        p.MaxCurrentFreq = f;
        p.MaxCurrentBranch = b;
    }
    if (std::fabs(r.Power) > std::fabs(p.MaxPower)) {
        p.MaxPower = r.Power;
        p.MaxPowerPhase = p.MismatchPhase;
        p.MaxPowerFreq = f;
        p.MaxPowerBranch = b;
    }
}

void FileSpectrumPoint(const ElementResult& r, double f, int b, int mode, int k)
{
    PWRDAT& p = *PowerBlock;
    if (k < 1 || k > PowerSpectrumPoints)
        return;
    p.FreqAxis[k] = f;
    if (mode == PowerModeCurrent && b == p.MaxCurrentBranch)
        p.CurrentSpectrum[k] = Abs(r.Current);
    if (mode == PowerModeVoltage && b == p.MaxVoltageBranch)
        p.VoltageSpectrum[k] = Abs(r.Voltage);
    if (mode == PowerModePower && b == p.MaxPowerBranch)
        p.PowerSpectrum[k] = std::fabs(r.Power);
}

// Walk frequency of point k: a frequency of exactly 0 is analysed just above it.
double PointFrequency(int k)
{
    const double f = (k - 1) * PowerBlock->StepFreq + PowerBlock->StartFreq;
    return f == 0 ? 1e-6 : f;
}

} // namespace

void ComplexConjugate(Complex& out, Complex in) { out = Complex(in.real(), -in.imag()); }

int FirstUnwalkedBranch(const CIRCUIT& circuit)
{
    const int count = std::clamp(circuit.BranchCount, 0, MaxBranches);
    for (int b = 1; b <= count; ++b)
        if (UnwalkedKindName(circuit.Branch[b].Kind) != nullptr)
            return b;
    return 0;
}

std::string UnwalkedBranchMessage(const CIRCUIT& circuit, int branch)
{
    const char* name = UnwalkedKindName(circuit.Branch[branch].Kind);
    return "Power analysis cannot follow branch " + std::to_string(branch) + " (" + (name ? name : "unknown") +
           ", kind " + std::to_string(circuit.Branch[branch].Kind) +
           "): the voltages and currents of its inner elements are not modelled.";
}

int SolveTwoPortAt(Complex zs, Complex zl, double f)
{
    return AnalyzeAtFrequency(NetworkResults, f, zs, zl) != 0 ? 1 : 0;
}

namespace {

// The head, with the port line naming sub-network `sub`, the one at the load.
bool WriteHead(Complex& v, Complex& i, const CIRCUIT& circuit, TextPage& page, Complex zs, Complex zl, double f,
               int sub)
{
    PWRDAT& p = *PowerBlock;
    const DIMSET& dim = *DimBlock;
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    p.DissipatedTotal = Complex();
    for (auto& line : page.Line)
        std::strcpy(line, " ");
    page.NextLine = 0;
    WriteLine(page, "%s%cDate: %d/%d/%d", ProprietaryNotice()[0].c_str(), '\t', today.tm_mon + 1, today.tm_mday,
              today.tm_year + 1900);
    WriteLine(page, "RefFreq=%6.3f %s  Power Analysis", circuit.RefFrequency / dim.FrequencyFactor,
              dim.FrequencyUnit);
    double shortCurrent = 0;
    if (IsZero(zl) && !ShortCircuitCurrent(shortCurrent, zs, f))
        return false;
    if (SolveTwoPortAt(zs, zl, f) != 0 || !FiniteTwoPort(NetworkResults[0]))
        return false;

    PowerTransfer transfer = TransferOf(NetworkResults[0], zs, zl);
    if (IsZero(zl))
        transfer.loadCurrent = shortCurrent;
    const double il = PowerRatioDb(transfer.gain);
    const double rl = PowerRatioDb(transfer.reflection * transfer.reflection);
    p.LoadPower = Complex(p.InputPower * transfer.gain, 0.0);
    p.ReflectedPower = Complex(p.InputPower * transfer.reflection * transfer.reflection, 0.0);
    WriteListingLine(page, "Power In at %6.4g %s: %6.2f Watts", f / dim.FrequencyFactor, dim.FrequencyUnit,
                     p.InputPower);
    WriteLine(page, "Insertion Loss        : %6.2f dB", il);
    WriteLine(page, "Return Loss           : %6.2f dB", rl);
    WriteLine(page, "Power out to Load     : %6.2f Watts", p.LoadPower.real());
    page.NextLine = 7;
    WriteLine(page, "Power Reflected       : %6.2f Watts", p.ReflectedPower.real());

    SeedAtLoad(v, i, zl, transfer.loadCurrent);
    page.NextLine = 8;
    WriteLine(page, "                                   Volts Across  Current Thru  Pwr Dis. ");
    WriteLine(page, "    Port %d", OutPort(circuit, sub));
    WriteLoadLine(page, zl, v, i);
    WriteLine(page, "%s", RailLine);
    return true;
}

// Sub-network of the branch-N end: one past every multiplexer junction.
int LastSubNetwork(const CIRCUIT& circuit, int count)
{
    int s = 1;
    for (int b = 1; b <= count; ++b)
        s += circuit.Branch[b].Kind == BranchKind::MuxJunction ? 1 : 0;
    return s;
}

} // namespace

bool PowerAnalysisHead(Complex& v, Complex& i, const CIRCUIT& circuit, TextPage& page, Complex zs, Complex zl,
                       double f)
{
    const int count = std::clamp(circuit.BranchCount, 0, MaxBranches);
    return WriteHead(v, i, circuit, page, zs, zl, f, LastSubNetwork(circuit, count));
}

// From the load at the branch-N end towards the source at the branch-1 end, as the
// network analysis places them.
bool PowerLadderWalk(const CIRCUIT& circuit, TextPage& page, Complex zs, Complex zl, double f, int mode, int point)
{
    PWRDAT& p = *PowerBlock;
    ElementResult result;
    Complex v, i;
    const int count = std::clamp(circuit.BranchCount, 0, MaxBranches);
    int s = LastSubNetwork(circuit, count);
    if (FirstUnwalkedBranch(circuit) != 0) {
        page.LastLine = -1;
        page.NextLine = 0;
        return false;
    }
    if (!WriteHead(v, i, circuit, page, zs, zl, f, s)) {
        // The analysis has told why; the page keeps its two head lines.
        page.LastLine = 1;
        page.NextLine = 2;
        return false;
    }
    const Complex seedV = v, seedI = i;
    for (int b = count, taken = 1; b >= 1; b -= taken) {
        const int32_t kind = circuit.Branch[b].Kind;
        taken = 1;
        if (kind == BranchKind::NetSeparator)
            ParallelJoin(circuit, page, v, i, zl, seedV, seedI, b, s);
        else if (kind == BranchKind::MuxJunction)
            MultiplexJoin(circuit, page, b, s);
        else
            taken = Dispatch(circuit, page, v, i, f, b, result);
        if (mode == PowerModeMaxima)
            KeepMaxima(result, f, b);
        else
            FileSpectrumPoint(result, f, b, mode, point);
        WriteLine(page, "%s", RailLine);
    }
    Complex conjI;
    ComplexConjugate(conjI, i);
    const double pwr = ComplexProduct(v, conjI).real() + Abs(p.ReflectedPower);
    const double zf = DimBlock->ImpedanceFactor;
    WriteListingLine(page, "%-3d \\--- R --/ Source = %4.0f,%4.0fi %-s  pwr=%6g pwracc=%6g", count + 1, zs.real() / zf,
                     zs.imag() / zf, ImpedanceUnit(), pwr, Abs(p.DissipatedTotal));
    WriteLine(page, "     Port %d", InPort(circuit, s));
    OverwriteLine(page, 6, "Power Disipated       : %6.2f Watts", Abs(p.DissipatedTotal));
    page.LastLine = std::min(page.NextLine, TextPageLines - 1);
    page.NextLine = 9;
    return true;
}

Complex MismatchImpedance(const CIRCUIT& circuit, double rm, Complex zt, double phase, double f)
{
    const double theta = phase * (f / circuit.RefFrequency) * Pi / 180.0;
    const double r0 = zt.real();
    const Complex numerator(rm * std::cos(theta), r0 * std::sin(theta));
    const Complex denominator(r0 * std::cos(theta), rm * std::sin(theta));
    if (IsZero(denominator)) // a short seen through a quarter wave: an open end
        return Complex(1e9, 0.0);
    return ComplexProduct(zt, ComplexQuotient(numerator, denominator));
}

void ClearPowerMaxima()
{
    PWRDAT& p = *PowerBlock;
    p.MaxVoltage = p.MaxCurrent = Complex();
    p.MaxPower = 0;
    p.MaxVoltagePhase = p.MaxCurrentPhase = p.MaxPowerPhase = 0;
    p.MismatchPhase = 0;
}

void SpinAt(const CIRCUIT& circuit, Complex& zs, Complex& zl, double phase, double f)
{
    PWRDAT& p = *PowerBlock;
    if (p.SpinSide == 'L')
        zl = p.SpunImpedance = MismatchImpedance(circuit, p.MismatchResistance, circuit.Termination[1], phase, f);
    else if (p.SpinSide == 'S')
        zs = p.SpunImpedance = MismatchImpedance(circuit, p.MismatchResistance, circuit.Termination[2], phase, f);
}

void PowerReport(const CIRCUIT& circuit, TextPage& page, int kind)
{
    PWRDAT& p = *PowerBlock;
    const char* name = nullptr;
    double magnitude = 0, phase = 0, freq = 0;
    int branch = 0;
    switch (kind) {
    case PowerReportVoltage:
        name = "Voltage";
        magnitude = Abs(p.MaxVoltage);
        phase = p.MaxVoltagePhase;
        freq = p.MaxVoltageFreq;
        branch = p.MaxVoltageBranch;
        break;
    case PowerReportCurrent:
        name = "Current";
        magnitude = Abs(p.MaxCurrent);
        phase = p.MaxCurrentPhase;
        freq = p.MaxCurrentFreq;
        branch = p.MaxCurrentBranch;
        break;
    case PowerReportPower:
        name = "Power";
        magnitude = std::fabs(p.MaxPower);
        phase = p.MaxPowerPhase;
        freq = p.MaxPowerFreq;
        branch = p.MaxPowerBranch;
        break;
    default: return;
    }
    Complex zs = p.SourceImpedance;
    Complex zl = p.LoadImpedance;
    SpinAt(circuit, zs, zl, phase, freq);
    if (!PowerLadderWalk(circuit, page, zs, zl, freq, PowerModeMaxima))
        return;
    AppendToLine(page, 2, "     Max %s of %-6.2f", name, magnitude);
    AppendToLine(page, 3, "        located at Branch %d", branch);
    AppendToLine(page, 4, "        with impedance at %-6.2f degs", phase);
}

void PowerReportToPage(TextPage& page) { PowerReport(*CircuitBlock, page, PowerBlock->OutputKind); }

bool ComputePowerSpectra(const CIRCUIT& circuit, TextPage& page)
{
    const PWRDAT& p = *PowerBlock;
    const int count = std::min(p.PointCount, PowerSpectrumPoints);
    for (int k = 1; k <= count; ++k) {
        const double f = PointFrequency(k);
        for (int mode = PowerModeCurrent; mode <= PowerModePower; ++mode) {
            const double phase = mode == PowerModeCurrent   ? p.MaxCurrentPhase
                                 : mode == PowerModeVoltage ? p.MaxVoltagePhase
                                                            : p.MaxPowerPhase;
            // The side not spun keeps its set-up impedance, as in Rotate and the report.
            Complex zs = p.SourceImpedance;
            Complex zl = p.LoadImpedance;
            SpinAt(circuit, zs, zl, phase, f);
            if (!PowerLadderWalk(circuit, page, zs, zl, f, mode, k))
                return false;
        }
    }
    return true;
}

} // namespace corvane
