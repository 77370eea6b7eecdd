/*
 * Turns the current design into the text of a Touchstone circuit file, as a list of lines that is
 * then either laid on a text page or written to disk. One builder reads the shared design blocks
 * and appends the header, units, variables, equations, circuit and output sections in that order,
 * because later sections refer to names and lines set up by earlier ones. The branch table is
 * walked once as a chain: a current node, a highest node and a reference wavelength carry from
 * branch to branch and start afresh at a network separator. Values are kept in base units, lengths
 * in inches, and are turned into display units as they are printed.
 */
#include "reports/CircuitExport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "design/Blocks.h"
#include "design/DesignTypes.h"
#include "design/LengthText.h"
#include "files/DesignFiles.h"
#include "platform/Ui.h"
#include "reports/ReportNotice.h"

namespace corvane {
namespace {

// Lengths are worked out in inches because LengthFactor counts display units per inch: 25.4 for
// millimetres.
constexpr double InchesPerMetre = 39.37007874015748;
constexpr double SpeedOfLight = 299792458; // m/s
// Cross-couplings are written as a line on an FR-4 board.
constexpr double CrossCouplingEr = 4.3;
// Design types for which CktNetlistLines puts SpecBlock->CeramicEr in place of the TEM medium's
// dielectric constant.
constexpr int32_t CeramicBandpass = 16;
constexpr int32_t CeramicNotch = 30;

// A sweep frequency of the FREQ and GRID blocks: the digits of the listings, fixed.
std::string SweepText(double shown) { return ListedFrequency(shown, 0); }

// A factor that divides: an unset (zero) one counts as 1.
double Divisor(double factor) { return factor != 0 ? factor : 1; }

// The cast to unsigned char matters: toupper is undefined for the negative values a plain char can
// hold.
std::string Capitals(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

// A cross-coupling with its two branch numbers already turned into nodes; node 0, which is ground,
// stands for a branch number outside the table. Values are in farads, ohms and degrees.
struct CrossCouplingData {
    int nodeA;
    int nodeB;
    double capacitance;
    double impedance;
    double degrees;
};

// Good for one Build: the lines are moved out at the end and the counters are not reset. It keeps
// references to the design blocks and to the caller's TEMDAT, so these must outlive it.
class CktBuilder {
public:
    explicit CktBuilder(const TEMDAT& tem) : dims_(*DimBlock), ana_(*AnaBlock), circuit_(*CircuitBlock), tem_(tem) {}

    std::vector<std::string> Build(std::string_view name);

private:
    // ---- lines
    void Add(std::string text) { lines_.push_back(std::move(text)); }
    // A bare literal also lands here rather than in the string overload, so a percent sign in it
    // is a format code. Text from outside, such as the design name, is passed as a std::string and
    // is added unchanged.
    template <typename... Args>
    void Add(const char* format, Args... args)
    {
        lines_.push_back(FormatText(format, args...));
    }
    void Blank() { lines_.emplace_back(" "); }

    void WriteHeader(std::string_view name);
    void WriteDimensions();
    void WriteVariables();
    void WriteEquations();
    void WriteCircuit();
    void WriteTail();

    // ---- shown values
    double Ohms(double v) const { return v / Divisor(dims_.ImpedanceFactor); }
    // Capacitance and inductance factors multiply while impedance and frequency factors divide:
    // 2e-12 F with a factor of 1e12 prints as 2, and 1.5e9 Hz with a factor of 1e6 prints as 1500.
    double Farads(double v) const { return v * dims_.CapacitanceFactor; }
    double Henries(double v) const { return v * dims_.InductanceFactor; }
    double Hertz(double v) const { return v / Divisor(dims_.FrequencyFactor); }
    // Physical length of `degrees` at the sub-network's reference frequency in a
    // medium of dielectric constant e, as shown.
    double Length(double degrees, double e) const
    {
        // Needs wavelength_ set for the present sub-network. At 1 GHz it is 11.803 inches, so 90
        // degrees with e = 4 is 11.803 / 4 / 2 = 1.4754 inches, or 37.474 with a LengthFactor of
        // 25.4.
        return degrees / 360 * wavelength_ / std::sqrt(e) * dims_.LengthFactor;
    }
    // Five significant digits in fixed notation (a 3-mil line in metres too).
    std::string ShownLength(double degrees, double e) const { return SignificantText(Length(degrees, e), 5); }
    // Free-space wavelength in inches; the dielectric is applied later by the callers.
    static double Wavelength(double hertz) { return SpeedOfLight / hertz * InchesPerMetre; }
    // Lifts an unset or impossible constant to that of air, which keeps the square root in Length
    // from being zero or not a number.
    static double UsableEr(double e) { return e <= 1 ? 1 : e; }
    // Value 6 overrides the medium for one branch and 0 means the TEM medium's constant. Kinds
    // that use value 6 for something else must not take their constant from here.
    double BranchEr(const BranchRecord& b) const { return UsableEr(b.Value6 != 0 ? b.Value6 : tem_.dielectricConstant); }

    // ---- element lines
    void Res(int a, int b, double ohms) { Add(" RES   %-2d %-2d R=%-8.5g ", a, b, Ohms(ohms)); }
    // The quality factor and frequency are written as references to the variables QC and FRk, so
    // the text depends on WriteVariables having listed them.
    void Cap(int a, int b, double farads)
    {
        Add(" %4s  %-2d %-2d %c=%-8.5g Q^Q%c F^FR%d MOD=1 ", "CAPQ", a, b, 'C', Farads(farads), 'C', k_);
    }
    void Ind(int a, int b, double henries)
    {
        Add(" %4s  %-2d %-2d %c=%-8.5g Q^Q%c F^FR%d MOD=1 ", "INDQ", a, b, 'L', Henries(henries), 'L', k_);
    }
    // Takes the inductance first, whereas the branch records hold the capacitance first; hence the
    // calls that pass v2 before v1.
    void Pair(const char* name, int a, int b, double henries, double farads)
    {
        Add(" %4s  %-2d %-2d L=%-8.5g Q^QL F^FR%d MOD=1 C=%-8.5g Q^QC F^FR%d MOD=1 ", name, a, b, Henries(henries), k_,
            Farads(farads), k_);
    }
    void Line(const char* name, int a, int b, double ohms, double degrees, double e)
    {
        Add(" %-5s %-2d %-2d Z=%-8.5g L=%-8s K=%-4.3g A^AC%d F^FR%d ", name, a, b, Ohms(ohms), ShownLength(degrees, e).c_str(), e,
            k_, k_);
    }
    // Refers to the variable Kj, or to its negative MKj when mirrored, instead of printing a
    // number. j_ is not advanced here, so the three elements of one inverter share one value.
    void InverterLine(bool mirrored, bool capacitive, int a, int b)
    {
        const char* format = capacitive ? (mirrored ? " CAPQ   %-2d %-2d C^MK%d Q^QC F^FR%d MOD=1 "
                                                    : " CAPQ   %-2d %-2d C^K%d Q^QC F^FR%d MOD=1 ")
                                        : (mirrored ? " INDQ   %-2d %-2d L^MK%d Q^QL F^FR%d MOD=1 "
                                                    : " INDQ   %-2d %-2d L^K%d Q^QL F^FR%d MOD=1 ");
        Add(format, a, b, j_, k_);
    }

    // ---- nodes
    // The element runs from cur to a new node, which becomes cur.
    void Extend()
    {
        // Counts on from the highest node, not from cur_, because a shunt branch may have used up
        // nodes off the chain: with cur_ = 1 and n_ = 2 the next series element runs from 1 to 3.
        ++n_;
        cur_ = n_;
    }
    // A shunt element hangs from cur to ground; any other extends the chain.
    template <typename Write>
    void Place(bool series, Write write)
    {
        // The element is written before Extend, while n_ + 1 still names the new node.
        if (!series) {
            write(cur_, 0);
        } else {
            write(cur_, n_ + 1);
            Extend();
        }
    }

    // A fold's stub length in degrees at the sub-network's reference frequency, which
    // the written line lengths are measured at.
    double FoldDegrees(const BranchRecord& b) const
    {
        // Rescales from the fold's own frequency: 90 degrees at 2 GHz becomes 45 degrees when the
        // sub-network's reference is 1 GHz, which leaves the physical length the same. Without a
        // frequency in value 5 the degrees are taken as they stand.
        return b.Value5 > 0 && wavelength_ > 0 ? b.Value4 * Wavelength(b.Value5) / wavelength_ : b.Value4;
    }
    void WriteBranch(const BranchRecord& b);
    void WriteInverter(const BranchRecord& b);
    void RecordCrossCoupling(const BranchRecord& b);
    void WritePendingCrossCoupling(bool atEnd);
    void WriteSeparator(const BranchRecord& b);
    // Branches are numbered from 1 to MaxBranches; the clamp keeps a count outside that range from
    // running past the table.
    int BranchCount() const { return std::clamp(circuit_.BranchCount, 0, MaxBranches); }
    void AppendFrequency(int network, double hertz);

    const DIMSET& dims_;
    const ANAPARAM& ana_;
    const CIRCUIT& circuit_;
    const TEMDAT& tem_;
    std::vector<std::string> lines_;
    std::vector<size_t> frequencyLines_; // line of FR k at [k - 1]
    // Node at which the chain goes on. It never exceeds n_, the highest node number used in the
    // present sub-network.
    int cur_ = 1;
    int n_ = 1;
    // Number of the sub-network being written, which picks its FR and AC names.
    int k_ = 1;
    // Next inverter number. Unlike the nodes it runs on through all sub-networks, since the K
    // variables form one list for the whole circuit.
    int j_ = 1;
    // Free-space wavelength in inches at the present sub-network's reference frequency; 0 until
    // WriteCircuit sets it.
    double wavelength_ = 0;
    std::optional<CrossCouplingData> pending_;
};

void CktBuilder::WriteHeader(std::string_view name)
{
    Add("! Touchstone Circuit File");
    for (const std::string& line : ProprietaryNotice())
        Add("! " + line);
    Blank();
    Add("! " + std::string(name));
    Add("! " + TodayDateLine());
    char typeName[80] = "";
    DesignTypeName(SpecBlock->DesignType, typeName);
    Add("! " + FieldText(typeName));
    Blank();
}

void CktBuilder::WriteDimensions()
{
    // The unit is padded to at least three characters, so a line with a shorter unit is still 10
    // characters long. The trimming of the RES and TIME lines below counts on this width.
    const auto unitLine = [](const char* keyword, const std::string& unit) {
        return FormatText(" %-4s  %-3s", keyword, Capitals(unit).c_str());
    };
    Add("DIM");
    Add(unitLine("FREQ", FieldText(dims_.FrequencyUnit)));
    std::string resistance = unitLine("RES", FieldText(dims_.ImpedanceUnit));
    resistance.pop_back(); // OHM reads OH
    Add(resistance);
    Add(unitLine("IND", FieldText(dims_.InductanceUnit)));
    Add(unitLine("CAP", FieldText(dims_.CapacitanceUnit)));
    const std::string length = unitLine("LNG", FieldText(dims_.LengthUnit));
    Add(length);
    std::string time = unitLine("TIME", FieldText(dims_.TimeUnit));
    // With a length unit of up to three letters the LNG line has 10 characters, so the TIME line
    // is cut to 9, which leaves two letters of the unit.
    time.resize(std::min(time.size(), length.size() - 1)); // NSEC reads NS
    Add(time);
    Add(unitLine("ANG", "DEG"));
}

void CktBuilder::WriteVariables()
{
    Blank();
    Add("VAR");
    Add(" QC  = %-8.5g", ana_.CapQ);
    Add(" QL  = %-8.5g", ana_.IndQ);
    Add(" QT  = %-8.5g", ana_.TLineQ);
    Add(" ER  = %-8.5g", tem_.dielectricConstant);
    const int networks = std::clamp(circuit_.NetworkCount, 0, MaxNetworks);
    for (int k = 1; k <= networks; ++k) {
        // The line's index is noted before it is added, because its frequency is known only when
        // WriteCircuit reaches that sub-network. Lines may therefore be appended later, but not
        // inserted ahead of these.
        frequencyLines_.push_back(lines_.size());
        Add(" FR%d = ", k);
    }
    // Numbers the inverters in branch order across the whole circuit; WriteInverter counts the
    // same way, and the two must stay in step.
    int j = 1;
    for (int i = 1; i <= BranchCount(); ++i) {
        const BranchRecord& b = circuit_.Branch[i];
        if (b.Kind != BranchKind::InverterPi && b.Kind != BranchKind::InverterTee)
            continue;
        // The sign of value 1 selects the element: zero or above is an inductance, below zero a
        // capacitance of that magnitude. So -2e-12 with a factor of 1e12 is listed as 2.
        const double value = b.Value1 >= 0 ? b.Value1 * dims_.InductanceFactor : -b.Value1 * dims_.CapacitanceFactor;
        Add(" K%d=%-8.5g", j++, value);
    }
}

void CktBuilder::WriteEquations()
{
    Blank();
    Add("EQN");
    const int networks = static_cast<int>(frequencyLines_.size());
    // Line loss in dB per shown length: FR is turned into hertz, the length into metres.
    const double metresPerLengthUnit = 2.54 / (100 * Divisor(dims_.LengthFactor));
    // The loss of a line in nepers per metre is pi * f * sqrt(er) / (c * Q), and 8.686 turns
    // nepers into dB. The last factor makes it per shown length: a LengthFactor of 25.4 gives
    // 0.001 metres.
    for (int k = 1; k <= networks; ++k)
        Add(" AC%d = ((8.686*PI*sqrt(ER)*FR%d*%g)/(3e8*QT))*%g", k, k, dims_.FrequencyFactor, metresPerLengthUnit);
    // Must count the same kinds as WriteVariables, so that each MK has its K.
    int inverters = 0;
    for (int i = 1; i <= BranchCount(); ++i)
        if (circuit_.Branch[i].Kind == BranchKind::InverterPi || circuit_.Branch[i].Kind == BranchKind::InverterTee)
            ++inverters;
    for (int j = 1; j <= inverters; ++j)
        Add(" MK%d=-K%d", j, j);
}

// Completes the FR line that WriteVariables left open. A sub-network beyond the listed ones has no
// such line and is passed over.
void CktBuilder::AppendFrequency(int network, double hertz)
{
    if (network >= 1 && network <= static_cast<int>(frequencyLines_.size()))
        lines_[frequencyLines_[static_cast<size_t>(network - 1)]] += SignificantText(Hertz(hertz), 6);
}

// A pi has the negative element in both shunt arms, a tee has it in the single shunt arm. Starting
// at node 1, the pi is written as 1-0, 1-2, 2-0 and the tee as 1-2, 2-0, 2-3.
void CktBuilder::WriteInverter(const BranchRecord& b)
{
    const bool capacitive = b.Value1 < 0;
    if (b.Kind == BranchKind::InverterPi) {
        InverterLine(true, capacitive, cur_, 0);
        InverterLine(false, capacitive, cur_, n_ + 1);
        Extend();
        InverterLine(true, capacitive, cur_, 0);
    } else {
        InverterLine(false, capacitive, cur_, n_ + 1);
        Extend();
        InverterLine(true, capacitive, cur_, 0);
        InverterLine(false, capacitive, cur_, n_ + 1);
        Extend();
    }
    ++j_;
}

// A cross-coupling joins the first nodes of two other branches; it is written when its
// sub-network closes.
void CktBuilder::RecordCrossCoupling(const BranchRecord& b)
{
    // In this kind of record Node1 and Node2 hold branch numbers, not nodes, so the node is looked
    // up in the branch they point to.
    const auto firstNodeOf = [this](int32_t branch) {
        return branch >= 0 && branch <= MaxBranches ? circuit_.Branch[branch].Node1 : 0;
    };
    pending_ = CrossCouplingData{firstNodeOf(b.Node1), firstNodeOf(b.Node2), b.Value1, b.Value2, b.Value3};
}

// Writes capacitor, line, capacitor through two new nodes without advancing n_ or cur_. That holds
// because the sub-network's closing line comes next and must still name the chain's own end.
void CktBuilder::WritePendingCrossCoupling(bool atEnd)
{
    if (!pending_)
        return;
    const CrossCouplingData& x = *pending_;
    const double length = x.degrees / 360 * wavelength_ / std::sqrt(CrossCouplingEr) * dims_.LengthFactor;
    Cap(x.nodeA, n_ + 1, x.capacitance);
    Add(atEnd ? " TLINP %d  %d Z=%-8.5g L=%-8s K=%-4.3g A=3.83e-5 F^FR%d "
              : "TLINP  %d  %d  Z=%-8.5g L=%-8s K=%-4.3g A=3.83e-5 F^FR%d ",
        n_ + 1, n_ + 2, Ohms(x.impedance), SignificantText(length, 5).c_str(), CrossCouplingEr, k_);
    Cap(n_ + 2, x.nodeB, x.capacitance);
    // Comes last because x refers into pending_.
    pending_.reset();
}

// Closes one sub-network and opens the next. The cross-coupling goes first, while k_, n_ and
// wavelength_ still belong to the closing one; value 1 is the reference frequency of the one that
// follows.
void CktBuilder::WriteSeparator(const BranchRecord& b)
{
    WritePendingCrossCoupling(false);
    AppendFrequency(k_ + 1, b.Value1);
    Add(" DEF2P %-2d %-2d NET%d", cur_, 1, k_);
    ++k_;
    Blank();
    cur_ = 1;
    n_ = 1;
    wavelength_ = Wavelength(b.Value1);
}

// New nodes are numbered up from n_ + 1, and n_ is then raised by as many as were used. cur_ moves
// along only when the branch lies in the chain; a branch to ground leaves it in place.
void CktBuilder::WriteBranch(const BranchRecord& b)
{
    const double v1 = b.Value1, v2 = b.Value2, v3 = b.Value3, v4 = b.Value4, v5 = b.Value5, v6 = b.Value6,
                 v7 = b.Value7;
    const bool series = b.Series != 0;
    const double e = BranchEr(b);
    switch (b.Kind) {
    case BranchKind::R: Place(series, [&](int a, int z) { Res(a, z, v1); }); break;
    case BranchKind::C: Place(series, [&](int a, int z) { Cap(a, z, v1); }); break;
    case BranchKind::L: Place(series, [&](int a, int z) { Ind(a, z, v1); }); break;
    case BranchKind::PLC:
        // To ground the two parts can stand as separate elements on the same node; in the chain
        // they go into one PLCQ line.
        if (!series) {
            Cap(cur_, 0, v1);
            Ind(cur_, 0, v2);
        } else {
            Pair("PLCQ", cur_, n_ + 1, v2, v1);
            Extend();
        }
        break;
    case BranchKind::SLC:
        // The reverse of the parallel case: in the chain the parts are separate with a node
        // between them, and to ground one SLCQ line saves that node.
        if (b.Series == 1) {
            Cap(cur_, n_ + 1, v1);
            Ind(n_ + 1, n_ + 2, v2);
            n_ += 2;
            cur_ = n_;
        } else {
            Pair("SLCQ", cur_, 0, v2, v1);
        }
        break;
    case BranchKind::TLine: Place(series, [&](int a, int z) { Line("TLINP", a, z, v1, v2, e); }); break;
    case BranchKind::ShortStub: Place(series, [&](int a, int z) { Line("TLPSC", a, z, v1, v2, e); }); break;
    case BranchKind::OpenStub: Place(series, [&](int a, int z) { Line("TLPOC", a, z, v1, v2, e); }); break;
    case BranchKind::TLineC:
        // Value 2 is the capacitor here, so the electrical length comes from value 3. The
        // capacitor hangs from the second terminal and the chain goes on from the third.
        Add(" TLINP4 %-2d %-2d %-2d %-2d Z=%-8.5g L=%-8s K=%-4.3g A^AC%d F^FR%d ", cur_, n_ + 1, n_ + 2, 0, Ohms(v1),
            ShownLength(v3, e).c_str(), e, k_, k_);
        Cap(n_ + 1, 0, v2);
        n_ += 2;
        cur_ = n_;
        break;
    case BranchKind::Xformer:
        Add(" XFER %-2d %-2d %-2d %-2d N=%-6.5g ", cur_, n_ + 1, 0, 0, v1);
        Extend();
        break;
    case BranchKind::AllPass1:
        // The T equivalent of a fully coupled, centre-tapped coil of value 2: a total of 8 nH
        // gives arms of 4 nH and -2 nH in the leg. The negative inductance is intended.
        Ind(cur_, n_ + 1, v2 / 2);
        Pair("SLCQ", n_ + 1, 0, -v2 / 4, v1);
        Ind(n_ + 1, n_ + 2, v2 / 2);
        n_ += 2;
        cur_ = n_;
        break;
    case BranchKind::AllPass2Lo:
        Ind(cur_, n_ + 1, v2 / 2);
        // As in the first-order section, but the leg's own inductor takes up the negative part:
        // with 8 nH in value 2 and 5 nH in value 4 the leg has 5 - 2 = 3 nH.
        Pair("SLCQ", n_ + 1, 0, v4 - v2 / 4, v3);
        Ind(n_ + 1, n_ + 2, v2 / 2);
        Cap(cur_, n_ + 2, v1);
        n_ += 2;
        cur_ = n_;
        break;
    case BranchKind::AllPass2Hi:
        Cap(cur_, n_ + 1, v3);
        Ind(n_ + 1, 0, v4);
        Cap(n_ + 1, n_ + 2, v3);
        // The parallel pair bridges the whole T, from the entry node to the exit node.
        Pair("PLCQ", cur_, n_ + 2, v2, v1);
        n_ += 2;
        cur_ = n_;
        break;
    case BranchKind::AmpSeries:
        Cap(cur_, n_ + 1, v1);
        Res(cur_, n_ + 2, v3);
        Ind(n_ + 1, n_ + 2, v2);
        n_ += 2;
        cur_ = n_;
        break;
    case BranchKind::AmpShunt:
        Res(cur_, n_ + 1, v3);
        Cap(n_ + 1, 0, v1);
        Ind(n_ + 1, 0, v2);
        // Only n_ is raised: the node between resistor and tank is used up, but the chain stays at
        // cur_.
        ++n_;
        break;
    case BranchKind::AmpCombo:
        Cap(cur_, n_ + 3, v1);
        Res(n_ + 3, n_ + 4, v3);
        Ind(n_ + 4, n_ + 5, v2);
        Res(cur_, n_ + 1, v7);
        Res(n_ + 1, n_ + 2, v6);
        Res(n_ + 2, n_ + 5, v7);
        Cap(n_ + 2, 0, v4);
        Ind(n_ + 2, 0, v5);
        n_ += 5;
        cur_ = n_;
        break;
    case BranchKind::CLC:
        Cap(cur_, n_ + 1, v2);
        Ind(n_ + 1, n_ + 2, v3);
        Cap(cur_, n_ + 2, v1);
        n_ += 2;
        cur_ = n_;
        break;
    case BranchKind::LCL:
        Ind(cur_, n_ + 1, v1);
        Cap(n_ + 1, 0, v2);
        Ind(n_ + 1, 0, v3);
        ++n_;
        break;
    case BranchKind::CLL:
        Cap(cur_, n_ + 1, v2);
        Ind(n_ + 1, n_ + 2, v3);
        Ind(cur_, n_ + 2, v1);
        n_ += 2;
        cur_ = n_;
        break;
    case BranchKind::CCL:
        Cap(cur_, n_ + 1, v1);
        Cap(n_ + 1, 0, v2);
        Ind(n_ + 1, 0, v3);
        ++n_;
        break;
    case BranchKind::NotchStub:
        // The notch stub lies in the TEM medium itself, whatever its own record says.
        Cap(cur_, n_ + 1, v1);
        Cap(n_ + 1, 0, v2);
        Line("TLPSC", n_ + 1, 0, v3, v4, tem_.dielectricConstant);
        ++n_;
        break;
    case BranchKind::CoupledLines:
        // The two open ends take nodes n_ + 1 and n_ + 2, so the through end is n_ + 3 and becomes
        // the chain's node.
        Add(" CLINP %-2d %-2d %-2d %-2d Ze=%-6.5g Zo=%-6.5g L=%-6s Ke=%-4.3g Ko=%-4.3g Ae^AC%d Ao^AC%d", cur_, n_ + 1,
            n_ + 3, n_ + 2, Ohms(v1), Ohms(v2), ShownLength(v4, e).c_str(), e, e, k_, k_);
        Add(" OPEN %d", n_ + 1);
        Add(" OPEN %d", n_ + 2);
        n_ += 3;
        cur_ = n_;
        break;
    case BranchKind::StubLineStub:
        // Three elements in cascade, all of the electrical length in value 4, with impedances from
        // values 1, 2 and 3; the open stubs lie in series with the chain.
        for (const auto& [name, z] : {std::pair{"TLPOC", v1}, std::pair{"TLINP", v2}, std::pair{"TLPOC", v3}}) {
            Line(name, cur_, n_ + 1, z, v4, e);
            Extend();
        }
        break;
    case BranchKind::StubTriple:
        // The fold is analysed as a series open stub of value 3, a quarter wave at its
        // own frequency (value 5); value 6 is its line Q, not a dielectric.
        Place(true, [&](int a, int z) { Line("TLPOC", a, z, v3, FoldDegrees(b), UsableEr(tem_.dielectricConstant)); });
        break;
    case BranchKind::InverterPi:
    case BranchKind::InverterTee: WriteInverter(b); break;
    case BranchKind::NetSeparator:
    case BranchKind::MuxJunction: WriteSeparator(b); break;
    case BranchKind::CrossCoupling: RecordCrossCoupling(b); break;
    default: break; // no circuit-file element
    }
}

void CktBuilder::WriteCircuit()
{
    Blank();
    // The first sub-network has no separator ahead of it, so its frequency and wavelength are set
    // here, before a branch needs them.
    AppendFrequency(1, circuit_.RefFrequency);
    wavelength_ = Wavelength(circuit_.RefFrequency);
    Add("CKT");
    for (int i = 1; i <= BranchCount(); ++i)
        WriteBranch(circuit_.Branch[i]);
    WritePendingCrossCoupling(true);
    // Without separators the chain itself is the NETWORK that the OUT section names; otherwise it
    // is NETk, and the sub-networks are joined at their ports below.
    if (k_ == 1) {
        Add(" DEF2P %-2d %-2d NETWORK ", cur_, 1);
        return;
    }
    Add(" DEF2P %-2d %-2d NET%d ", cur_, 1, k_);
    Blank();
    for (int m = 1; m <= std::min(k_, MaxNetworks); ++m)
        Add(" NET%d  %-2d %-2d", m, circuit_.NetworkInPort[m], circuit_.NetworkOutPort[m]);
    // Ports 1 and 2 are fixed and further ones are added up to the count, so four ports list 1 2 3
    // 4 after DEF4P.
    std::string ports = FormatText(" DEF%dP 1  2  ", circuit_.PortCount);
    for (int p = 3; p <= std::min(circuit_.PortCount, MaxNetPorts); ++p)
        ports += FormatText("%d  ", p);
    Add(ports + " NETWORK");
}

void CktBuilder::WriteTail()
{
    // Decides both the outputs and the grids: GR2 and GR2A are given ranges further down only when
    // the phase and delay outputs that use them are written.
    const bool twoPort = circuit_.Form == CircuitForm::TwoPort;
    Blank();
    Add("TERM");
    Add(" Z0 = %-6.3g", circuit_.Termination[2].real());

    Blank();
    Add("OUT");
    Add(" NETWORK DB[S11]  GR1 ");
    Add(" NETWORK DB[S21]  GR1A ");
    if (twoPort) {
        Add(" NETWORK ANG[S21] GR2 ");
        Add(" NETWORK TD[S21]  GR2A ");
    } else {
        for (int p = 3; p <= std::min(circuit_.PortCount, MaxNetPorts); ++p)
            Add(" NETWORK DB[S%d1]  GR1A ", p);
    }

    const double start = Hertz(ana_.StartFreq), stop = Hertz(ana_.StopFreq);
    Blank();
    Add("FREQ");
    Add(" SWEEP %-6s %-6s %-6s", SweepText(start).c_str(), SweepText(stop).c_str(),
        SweepText(Hertz(ana_.StepFreq)).c_str());

    Blank();
    Add("GRID");
    Add(" RANGE %-6s %-6s %-6s", SweepText(start).c_str(), SweepText(stop).c_str(), SweepText((stop - start) / 10).c_str());
    Add(" GR1  0.0   -50.0  5.0 ");
    Add(" GR1A 0.0   -100.0 10.0 ");
    if (twoPort) {
        // The delay grid spans the largest delay of the first delay trace.
        double delay = 0;
        // Traces are numbered from 1 to 30, so Trace + 31 is the end of the search and also marks
        // that no delay trace was found; the largest delay then stays 0.
        const auto* trace = std::find_if(ana_.Trace + 1, ana_.Trace + 31,
                                         [](const TraceRecord& t) { return t.TraceDomain == TraceDomainCode::Delay; });
        if (trace != ana_.Trace + 31)
            for (int i = 1; i < std::min(ana_.PointCount, MaxSweepPoints + 1); ++i)
                delay = std::max(delay, trace->Values[i]);
        Add(" GR2  180.0 -180.0 36.0 ");
        Add(" GR2A %7.5g 0.0 %7.5g ", delay * dims_.TimeFactor, delay * dims_.TimeFactor * 0.1);
    }
    Blank();
    Blank();
}

// The order is binding: WriteVariables opens the FR lines, WriteEquations counts them, and
// WriteCircuit fills them in.
std::vector<std::string> CktBuilder::Build(std::string_view name)
{
    WriteHeader(name);
    WriteDimensions();
    WriteVariables();
    WriteEquations();
    WriteCircuit();
    WriteTail();
    return std::move(lines_);
}

} // namespace

std::vector<std::string> CktNetlistLines(std::string_view name)
{
    // The ceramic's constant is written in place of the TEM medium's, on a copy:
    // exporting never changes the design.
    const auto tem = std::make_unique<TEMDAT>(*TemBlock);
    const int32_t type = SpecBlock->DesignType;
    if (type == CeramicBandpass || type == CeramicNotch)
        tem->dielectricConstant = SpecBlock->CeramicEr;
    return CktBuilder(*tem).Build(name);
}

// Blanking the page first keeps old text from showing below a short netlist. A netlist longer than
// TextPageLines is cut on the page, and LastLine is the index of the last line shown, counted from
// 0.
void WriteCktNetlist(TextPage& page, std::string_view name)
{
    const std::vector<std::string> lines = CktNetlistLines(name);
    for (auto& line : page.Line)
        std::strcpy(line, " ");
    const int shown = static_cast<int>(std::min(lines.size(), static_cast<size_t>(TextPageLines)));
    for (int i = 0; i < shown; ++i)
        SetPageLine(page, i, lines[static_cast<size_t>(i)]);
    page.LastLine = shown - 1;
    page.WidestLine = WidestPageLine(page, page.LastLine);
}

// Replaces an existing file. Returns false when the file cannot be opened or a write fails.
bool WriteCktFile(const std::string& path, const std::vector<std::string>& lines)
{
    std::ofstream file(path);
    if (!file)
        return false;
    for (const std::string& line : lines)
        file << line << '\n';
    // Closing before the check flushes the buffer, so that a late failure such as a full disk is
    // reported too.
    file.close();
    return !file.fail();
}

} // namespace corvane
