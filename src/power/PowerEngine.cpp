#include "power/PowerEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/Blocks.h"
#include "circuit/Solver.h"
#include "circuit/TwoPort.h"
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

// Principal square root of |LoadPower| / ZL gives the load current; a short load
// takes no seed.
void SeedAtLoad(Complex& v, Complex& i, Complex zl)
{
    const Complex load(Abs(PowerBlock->LoadPower), 0.0);
    if (IsZero(zl)) {
        v = i = Complex();
        return;
    }
    const Complex w = ComplexQuotient(load, zl);
    const double angle = IsZero(w) ? 0.0 : 0.5 * std::atan2(w.imag(), w.real());
    const double magnitude = std::sqrt(Abs(w));
    i = Complex(magnitude * std::cos(angle), magnitude * std::sin(angle));
    v = ComplexProduct(zl, i);
}

void WriteLoadLine(TextPage& page, Complex zl, Complex v, Complex i)
{
    const double zf = DimBlock->ImpedanceFactor;
    WriteLine(page, LoadLineFormat, zl.real() / zf, zl.imag() / zf, ImpedanceUnit(), Abs(v), Abs(i),
              Abs(PowerBlock->LoadPower));
}

void Dispatch(const CIRCUIT& circuit, TextPage& page, Complex& v, Complex& i, double f, int b, ElementResult& r)
{
    const BranchRecord& br = circuit.Branch[b];
    const double fRef = circuit.RefFrequency;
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
    default: break;
    }
}

void WriteJoinBanner(TextPage& page, const char* title)
{
    WriteLine(page, "--> ");
    WriteLine(page, "%s", title);
    WriteLine(page, "--> ");
}

// Kind 51: the sub-network ends at its source, the next one starts again from the load.
void ParallelJoin(const CIRCUIT& circuit, TextPage& page, Complex& v, Complex& i, Complex zl, int b, int s)
{
    const double zf = DimBlock->ImpedanceFactor;
    WriteLine(page, SourceLineFormat, b, circuit.Termination[2].real() / zf, ImpedanceUnit());
    WriteLine(page, "     Port %d", InPort(circuit, s));
    WriteJoinBanner(page, "--> Parallel Join <--");
    WriteLine(page, "     Port %d", OutPort(circuit, s));
    SeedAtLoad(v, i, zl);
    WriteLoadLine(page, zl, v, i);
}

// Kind 52: the next sub-network carries on with the running voltage and current.
void MultiplexJoin(const CIRCUIT& circuit, TextPage& page, int b, int& s)
{
    const double zf = DimBlock->ImpedanceFactor;
    WriteLine(page, SourceLineFormat, b, circuit.Termination[2].real() / zf, ImpedanceUnit());
    WriteLine(page, "     Port %d", InPort(circuit, s));
    ++s;
    WriteJoinBanner(page, "--> Multiplex Join <--");
    WriteLine(page, "     Port %d", OutPort(circuit, s));
    WriteLine(page, "%-3d /--- R --\\ Load = %-6.5g %-s", b, circuit.Termination[1].real() / zf, ImpedanceUnit());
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

int SolveTwoPortAt(Complex zs, Complex zl, double f)
{
    return AnalyzeAtFrequency(NetworkResults, f, zs, zl) != 0 ? 1 : 0;
}

bool PowerAnalysisHead(Complex& v, Complex& i, const CIRCUIT& circuit, TextPage& page, Complex zs, Complex zl,
                       double f)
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
    if (SolveTwoPortAt(zs, zl, f) != 0)
        return false;

    const TwoPortMatrix& whole = NetworkResults[0];
    const double il = 20.0 * std::log10(Abs(whole.M21));
    const double rl = 20.0 * std::log10(Abs(whole.M11));
    p.LoadPower = Complex(p.InputPower * std::pow(10.0, 0.1 * il), 0.0);
    p.ReflectedPower = Complex(p.InputPower * std::pow(10.0, 0.1 * rl), 0.0);
    WriteLine(page, "Power In at %6.4g %s: %6.2f Watts", f / dim.FrequencyFactor, dim.FrequencyUnit, p.InputPower);
    WriteLine(page, "Insertion Loss        : %6.2f dB", il);
    WriteLine(page, "Return Loss           : %6.2f dB", rl);
    WriteLine(page, "Power out to Load     : %6.2f Watts", p.LoadPower.real());
    page.NextLine = 7;
    WriteLine(page, "Power Reflected       : %6.2f Watts", p.ReflectedPower.real());

    SeedAtLoad(v, i, zl);
    page.NextLine = 8;
    WriteLine(page, "                                   Volts Across  Current Thru  Pwr Dis. ");
    WriteLine(page, "    Port %d", OutPort(circuit, 1));
    WriteLoadLine(page, zl, v, i);
    WriteLine(page, "%s", RailLine);
    return true;
}

void PowerLadderWalk(const CIRCUIT& circuit, TextPage& page, Complex zs, Complex zl, double f, int mode, int point)
{
    PWRDAT& p = *PowerBlock;
    ElementResult result;
    Complex v, i;
    int s = 1;
    if (!PowerAnalysisHead(v, i, circuit, page, zs, zl, f)) {
        // The analysis has told why; the page keeps its two head lines.
        page.LastLine = 1;
        page.NextLine = 2;
        return;
    }
    const int count = std::min(circuit.BranchCount, MaxBranches);
    int b = 1;
    for (; b <= count; ++b) {
        const int32_t kind = circuit.Branch[b].Kind;
        if (kind == BranchKind::NetSeparator)
            ParallelJoin(circuit, page, v, i, zl, b, s);
        else if (kind == BranchKind::MuxJunction)
            MultiplexJoin(circuit, page, b, s);
        else
            Dispatch(circuit, page, v, i, f, b, result);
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
    WriteLine(page, "%-3d \\--- R --/ Source = %4.0f,%4.0fi %-s  pwr=%6g pwracc=%6g", b, zs.real() / zf,
              zs.imag() / zf, ImpedanceUnit(), pwr, Abs(p.DissipatedTotal));
    WriteLine(page, "     Port %d", InPort(circuit, s));
    OverwriteLine(page, 6, "Power Disipated       : %6.2f Watts", Abs(p.DissipatedTotal));
    page.LastLine = std::min(page.NextLine, TextPageLines - 1);
    page.NextLine = 9;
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
    if (p.SpinSide == 'L')
        zl = p.LoadImpedance = MismatchImpedance(circuit, p.MismatchResistance, circuit.Termination[1], phase, freq);
    else if (p.SpinSide == 'S')
        zs = p.SourceImpedance =
            MismatchImpedance(circuit, p.MismatchResistance, circuit.Termination[2], phase, freq);
    PowerLadderWalk(circuit, page, zs, zl, freq, PowerModeMaxima);
    AppendToLine(page, 2, "     Max %s of %-6.2f", name, magnitude);
    AppendToLine(page, 3, "        located at Branch %d", branch);
    AppendToLine(page, 4, "        with impedance at %-6.2f degs", phase);
}

void PowerReportToPage(TextPage& page) { PowerReport(*CircuitBlock, page, PowerBlock->OutputKind); }

void ComputePowerSpectra(const CIRCUIT& circuit, TextPage& page)
{
    PWRDAT& p = *PowerBlock;
    Complex zs = circuit.Termination[2];
    Complex zl = circuit.Termination[1];
    const int count = std::min(p.PointCount, PowerSpectrumPoints);
    for (int k = 1; k <= count; ++k) {
        const double f = PointFrequency(k);
        for (int mode = PowerModeCurrent; mode <= PowerModePower; ++mode) {
            const double phase = mode == PowerModeCurrent   ? p.MaxCurrentPhase
                                 : mode == PowerModeVoltage ? p.MaxVoltagePhase
                                                            : p.MaxPowerPhase;
            if (p.SpinSide == 'N') {
                zs = p.SourceImpedance;
                zl = p.LoadImpedance;
            } else if (p.SpinSide == 'L') {
                zl = MismatchImpedance(circuit, p.MismatchResistance, circuit.Termination[1], phase, f);
            } else if (p.SpinSide == 'S') {
                zs = MismatchImpedance(circuit, p.MismatchResistance, circuit.Termination[2], phase, f);
            }
            PowerLadderWalk(circuit, page, zs, zl, f, mode, k);
        }
    }
}

} // namespace corvane
