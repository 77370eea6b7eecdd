/*
 * Turns a sequence of element codes into a bandpass ladder and keeps its end values in the design.
 * LadderBegin prepares the zero signs and the reduced counts that the automatic codes need;
 * ChooseCodes then takes a recalled, automatic or typed sequence, checks it and hands it to
 * LadderFromCodes. There the extracted ladder is judged against the specified ripple before the
 * circuit or the design is changed, so a refused choice can be repeated. ReconcileEndValues reads
 * the order, the terminations and the last branch that a built ladder leaves behind.
 */
#include "prototype/BandpassPlacer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "design/SingleTermination.h"
#include "design/TextFormat.h"
#include "prototype/BandpassPlacerShared.h"
#include "prototype/CodeFile.h"
#include "prototype/LadderPass.h"
#include "platform/Ui.h"

// Ladder: the element codes (recalled, automatic or typed), the extraction, the
// circuit and its listing, and the end values the design keeps.

namespace corvane {

using namespace bandpass_placer;

namespace {

constexpr double TwoPi = 6.283185308;

bool DoublyTerminated(const SPECDAT& s) { return s.TerminationRatio != 0.0; }

} // namespace

// ---- Ladder stage ----

void BandpassPlacerRun::LadderBegin()
{
    PLACEDAT& p = place_;
    const int n = std::clamp(p.FiniteZeroCount, 0, BandpassMaxFiniteZeros);
    if (!DoublyTerminated(spec_))
        std::fill(p.PolyScaledNumerator, p.PolyScaledNumerator + p.ModeFactorCount + 1, 0.0);
    const double f0 = std::sqrt(p.PassbandLow * p.PassbandHigh);
    signs_.clear();
    // Zeros below the geometric band centre get a minus, the others a plus, in ZeroSequence order.
    // With a band of 90 to 110 MHz, zeros at 80, 130 and 70 MHz give -+-.
    for (int i = 1; i <= n; ++i)
        signs_ += PlacerFrequency(p.ZeroSequence[i], p.PassbandHigh, p.EdgeRatio) < f0 ? '-' : '+';
    ZeroOrderText() = signs_.empty() ? std::string(" None") : " " + signs_;
    inputs_.panel16 = FormatText("Zero Order: %s", ZeroOrderText().c_str());
    int d = p.ZerosAtDc, v = p.ZerosAtInfinity;
    reduced_ = false;
    // Cuts the counts at infinity and at DC until their sum is four or less, leaving a count of 1
    // or 0 alone. One pass can lower both, so 4 at DC and 3 at infinity go to 3 and 2, then 2 and
    // 1. A sum above 4 means that one count exceeds 1, so the loop ends.
    while (d + v > 4) {
        if (v > 1)
            --v;
        if (d > 1)
            --d;
        reduced_ = true;
    }
    reducedDc_ = d;
    reducedInf_ = v;
}

// Item 0 recalls the file, 1 asks for the automatic codes, anything else opens the input box.
// False means that no sequence was accepted, and ChooseCodes then leaves the run waiting.
bool BandpassPlacerRun::ChooseCodeText(int item, std::string& text)
{
    const PLACEDAT& p = place_;
    const int lower = static_cast<int>(std::count(signs_.begin(), signs_.end(), '-'));
    const int upper = static_cast<int>(signs_.size()) - lower;
    int error = 0;
    // Automatic codes return without the checks below, because AutomaticCodeText has already run
    // CheckZeroOrder on them, with the reduced counts.
    if (item == 1) {
        const std::optional<std::string> automatic = AutomaticCodeText();
        if (!automatic) {
            ShowSystemMessage(AutoCodesRefusedMessage);
            return false;
        }
        text = *automatic;
        return true;
    }
    if (item == 0) {
        CodeFileLine read = ReadCodeFileLine(bandcodePath_, BandcodeLineLimit, true);
        if (read.status == CodeFileStatus::Missing)
            ShowSystemMessage(NoBandcodeMessage);
        if (read.status != CodeFileStatus::Read)
            return false;
        text = std::move(read.line);
    } else {
        const auto answer = CurrentUi().InputBox("Manually Enter Codes", "Element Sequence (Start at Output end)", "");
        if (!answer)
            return false;
        text = *answer;
    }
    const std::vector<int> codes = ReadElementCodes(text);
    // BuildCircuit has cases for codes 1 to 8 only and would skip others in silence, so they are
    // refused here. The length limit is the one used when the file is read back.
    if (text.size() > BandcodeLineLimit ||
        std::any_of(codes.begin(), codes.end(), [](int c) { return c < 1 || c > 8; })) {
        ShowSystemMessage(BadCodesMessage);
        return false;
    }
    if (CheckZeroOrder(p.ZerosAtDc, p.ZerosAtInfinity, lower, upper, 1, error, signs_, text) == 0) {
        const std::string shared = SharedZeroOrderFault(text);
        if (shared.empty())
            return true;
        ShowSystemMessage(shared);
        return false;
    }
    // Every refusal says which code and which rule (the check alone is silent on some).
    ShowSystemMessage(ZeroOrderFault(p.ZerosAtDc, p.ZerosAtInfinity, lower, upper, signs_, text));
    return false;
}

void BandpassPlacerRun::ChooseCodes(int item)
{
    if (wait_ != BandpassPlacerWait::Codes || item < 0 || item > 2)
        return;
    std::string text;
    if (!ChooseCodeText(item, text))
        return; // choose again
    const PLACEDAT& p = place_;
    // One code per zero. The ladder can have more positions than codes, as codes 5 to 8 each fill
    // two: 2 finite zeros, 3 at DC and 1 at infinity need 6 codes and give 8 positions.
    const int expected = p.FiniteZeroCount + p.ZerosAtDc + p.ZerosAtInfinity;
    const std::vector<int> codes = ReadElementCodes(text);
    if (static_cast<int>(codes.size()) != expected) {
        // Extra codes would have no element values to keep.
        ShowSystemMessage(FormatText(CodeCountFormat, expected));
        return;
    }
    if (!LadderFromCodes(codes))
        return; // choose again
    // Typed codes are saved only after the ladder was built, so a refused sequence does not
    // replace the one that item 0 recalls.
    if (item == 2)
        WriteBandcode(bandcodePath_, text);
    wait_ = BandpassPlacerWait::Finished;
    running_ = false;
}

std::optional<std::string> BandpassPlacerRun::AutomaticCodeText() const
{
    const PLACEDAT& p = place_;
    const int lower = static_cast<int>(std::count(signs_.begin(), signs_.end(), '-'));
    const int upper = static_cast<int>(signs_.size()) - lower;
    int error = 0;
    std::string text = AutomaticCodes(signs_, reducedDc_, reducedInf_);
    if (CheckZeroOrder(reducedDc_, reducedInf_, lower, upper, 1, error, signs_, text) != 0)
        return std::nullopt;
    // The check ran on the reduced counts; codes for the zeros LadderBegin took out are added only
    // now, behind the checked ones. ChooseCodes still compares the total with the full zero count.
    if (reduced_)
        text += RestoredExtremeCodes(text, reducedDc_, reducedInf_, p.ZerosAtDc, p.ZerosAtInfinity);
    return text;
}

struct BandpassPlacerRun::Extraction {
    LadderPass pass;
    double load = 0.0;
    double loss = 0.0; // worst pass-band loss; singly terminated, the pass band's ripple
};

BandpassPlacerRun::Extraction BandpassPlacerRun::Extract(const std::vector<int>& list) const
{
    const PLACEDAT& p = place_;
    const bool doubly = DoublyTerminated(spec_);
    const int count = static_cast<int>(list.size());
    int codes[ApproxPolySize + 1] = {};
    for (int i = 1; i <= count; ++i)
        codes[i] = list[static_cast<size_t>(i - 1)];
    Extraction e;
    e.pass = ExtractLadder(p, doubly, codes, count, p.EdgeRatio);
    if (doubly) {
        // The far end from the function itself: a second extraction from that end
        // takes a zero shared with an earlier code as one merged pole.
        e.load = spec_.SystemImpedance * MatchedLoadTermination(p, e.pass, codes, count, p.EdgeRatio);
        e.loss = LadderPassbandLossDb(e.pass, codes, count, e.load / spec_.SystemImpedance, p.EdgeRatio);
    } else {
        // An ideal far end of the kind the ladder's last element wants, as every
        // construction stands it in; judged as built.
        const int positions = 2 * p.FiniteZeroCount + p.ZerosAtDc + p.ZerosAtInfinity;
        const IdealEnd end = IdealFarEnd(codes, count);
        const double level = spec_.SystemImpedance * FarEndLevel(e.pass, codes, count, p.EdgeRatio, end);
        e.load = IdealEndOhms(end, spec_.SystemImpedance, level, positions, spec_.RippleDb);
        e.loss = LadderPassbandRippleDb(e.pass, codes, count, e.load / spec_.SystemImpedance, p.EdgeRatio);
    }
    return e;
}

bool BandpassPlacerRun::Realised(const Extraction& e) const
{
    // Orders whose element forms the function does not allow extract values that do
    // not realise it; so does an extraction that lost its digits.
    return RippleRealised(e.loss, spec_.RippleDb, !DoublyTerminated(spec_));
}

// Decides which advice a refusal carries by extracting the automatic sequence on trial. The
// sequence just refused does not count, and the length is compared before the extraction so that
// only a full sequence is tried.
bool BandpassPlacerRun::AutomaticCodesBuild(const std::vector<int>& tried) const
{
    const std::optional<std::string> text = AutomaticCodeText();
    if (!text)
        return false;
    const std::vector<int> codes = ReadElementCodes(*text);
    const PLACEDAT& p = place_;
    const auto expected = static_cast<size_t>(p.FiniteZeroCount + p.ZerosAtDc + p.ZerosAtInfinity);
    return codes != tried && codes.size() == expected && Realised(Extract(codes));
}

bool BandpassPlacerRun::LadderFromCodes(const std::vector<int>& list)
{
    PLACEDAT& p = place_;
    const bool doubly = DoublyTerminated(spec_);
    const int n = p.FiniteZeroCount;
    // Extract is const and comes before any change, so a refusal below leaves the zero order,
    // circuit and design as they were.
    const Extraction e = Extract(list);
    const int positions = 2 * n + p.ZerosAtDc + p.ZerosAtInfinity;
    if (!Realised(e)) {
        const char* advice = AutomaticCodesBuild(list) ? TryAutomaticCodesAdvice : TryAnotherOrderAdvice;
        const char* format = doubly ? UnrealisedCodesFormat : UnrealisedSingleCodesFormat;
        ShowSystemMessage(FormatText(format, SignificantText(e.loss, 3).c_str(), SignificantText(spec_.RippleDb, 3).c_str()) +
                          advice);
        return false;
    }
    // The block keeps the far-end zero order it has always had after a doubly
    // terminated ladder.
    if (doubly)
        std::reverse(p.ZeroSequence + 1, p.ZeroSequence + n + 1);
    const double load = e.load;
    BuildCircuit(e.pass, list, load);
    const std::string partless = PartlessValues(circuit_, spec_.SystemImpedance, doubly ? load : 0.0);
    if (!partless.empty())
        ShowSystemMessage(partless);
    // The ladder's order is where the end values belong (ReconcileEndValues).
    spec_.Order = positions;
    // ReconcileEndValues relies on this order: entry 1, the load, goes to g(N+1) and entry 2 to
    // g0.
    circuit_.Termination[1] = Complex(load, 0.0);
    circuit_.Termination[2] = Complex(spec_.SystemImpedance, 0.0);
    spec_.FirstElement = (list.front() == 4 || list.front() == 8) ? 'P' : 'S';
    return true;
}

void BandpassPlacerRun::BuildCircuit(const LadderPass& pass, const std::vector<int>& codes, double load)
{
    const PLACEDAT& p = place_;
    CIRCUIT& c = circuit_;
    const double z0 = spec_.SystemImpedance;
    const double w2 = TwoPi * p.PassbandHigh;
    const DIMSET& dim = *DimBlock;
    auto page = NewTextPage();
    int32_t line = 0;
    Put(*page, line, " Synthesized Bandpass : ");
    Put(*page, line, " Dimens: %s,%s,%s", FieldText(dim.CapacitanceUnit).c_str(), FieldText(dim.InductanceUnit).c_str(),
        FieldText(dim.FrequencyUnit).c_str());
    Put(*page, line, " ");
    approx_.LadderDrawConnector = 0;
    PrintLadderElement(approx_, *page, z0, 0.0, 0.0, 1, line);

    c.RefFrequency = std::sqrt(p.PassbandLow * p.PassbandHigh);
    c.HighestNode = 1;
    int branch = 0;
    bool negative = false;
    // Appends a branch at the current end of the ladder. A series element opens a new node, a
    // shunt one goes to node 0, so codes 4, 1, 4 give nodes 1-0, 1-2 and 2-0. Branches count from
    // 1, and those beyond MaxBranches are dropped before the index moves.
    auto store = [&](int32_t kind, bool series, double value1, double value2) {
        if (branch >= MaxBranches)
            return;
        BranchRecord& b = c.Branch[++branch];
        b = BranchRecord{};
        b.Kind = kind;
        if (series) {
            b.Node1 = c.HighestNode;
            b.Node2 = ++c.HighestNode;
        } else {
            b.Node1 = c.HighestNode;
            b.Node2 = 0;
        }
        b.Series = b.Node1 != 0 && b.Node2 != 0 ? 1 : 0;
        b.Value1 = value1;
        b.Value2 = value2;
        b.RefFrequency = c.RefFrequency;
    };
    // Normalised values belong to the upper band edge and the system impedance: g = 1 at 100 MHz
    // and 50 ohms is 31.8 pF or 79.6 nH.
    auto capacitance = [&](double g) { return g / (w2 * z0); };
    auto inductance = [&](double g) { return g * z0 / w2; };
    // A single element at position k: capacitive or inductive, series or shunt.
    auto single = [&](bool capacitor, bool series, int k) {
        const double g = capacitor ? pass.capacitance[k] : pass.inductance[k];
        negative = negative || g < 0.0;
        const double value = capacitor ? capacitance(g) : inductance(g);
        store(capacitor ? BranchKind::C : BranchKind::L, series, value, 0.0);
        PrintLadderElement(approx_, *page, capacitor ? 0.0 : value * dim.InductanceFactor,
                           capacitor ? value * dim.CapacitanceFactor : 0.0, 0.0, series ? 3 : 2, line);
    };
    // A resonator at position k: shunt series LC or series parallel LC.
    auto resonator = [&](bool seriesBranch, int k) {
        negative = negative || pass.capacitance[k] < 0.0 || pass.inductance[k] < 0.0;
        const double cv = capacitance(pass.capacitance[k]);
        const double lv = inductance(pass.inductance[k]);
        // A resonator keeps its capacitance in Value1 and its inductance in Value2, whereas a
        // single element uses Value1 for either kind.
        store(seriesBranch ? BranchKind::PLC : BranchKind::SLC, seriesBranch, cv, lv);
        // At its resonance the branch shorts the line to ground or opens it, so the listing shows
        // the finite zero it makes: 79.6 nH and 31.8 pF give 100 MHz.
        const double f = 1.0 / (TwoPi * std::sqrt(lv * cv));
        PrintLadderElement(approx_, *page, lv * dim.InductanceFactor, cv * dim.CapacitanceFactor,
                           f / dim.FrequencyFactor, seriesBranch ? 5 : 4, line);
    };
    int k = 1;
    // Codes 5 to 8 place the same element as 1 to 4 and then a resonator of the other orientation.
    // The pass is indexed by position, so k must advance for each of the two: codes 4, 7, 1 use
    // position 1, then 2 and 3, then 4.
    for (const int code : codes) {
        switch (code) {
        case 1: single(true, true, k++); break;
        case 2: single(false, false, k++); break;
        case 3: single(false, true, k++); break;
        case 4: single(true, false, k++); break;
        case 5: single(true, true, k++); resonator(false, k++); break;
        case 6: single(false, false, k++); resonator(true, k++); break;
        case 7: single(false, true, k++); resonator(false, k++); break;
        case 8: single(true, false, k++); resonator(true, k++); break;
        default: break;
        }
    }
    c.BranchCount = branch;
    PrintLadderElement(approx_, *page, load, 0.0, 0.0, 1, line);
    if (negative)
        ShowSystemMessage(NegativeValuesMessage);
    ShowPage(*page, line - 1);
}

} // namespace corvane

namespace corvane {

bool ReconcileEndValues(SPECDAT& spec, const CIRCUIT& circuit)
{
    const double zs = spec.SystemImpedance;
    // g(N+1) belongs at N + 1: an order the block cannot hold gets no end values.
    if (spec.Order < 0 || spec.Order > BandpassLadderMaxOrder)
        return false;
    const int n = spec.Order;
    const int last = std::clamp(circuit.BranchCount, 0, MaxBranches);
    // The kind of the last branch decides whether an end value is a resistance ratio or its
    // inverse: 100 ohms in a 50 ohm system gives 0.5 after a series branch and 2 after a shunt
    // one.
    const bool series = circuit.Branch[last].Series != 0;
    auto differs = [zs](const Complex& z) { return z.real() != zs || z.imag() != 0.0; };
    auto endValue = [&](const Complex& z) { return series ? zs / z.real() : z.real() / zs; };
    const bool first = differs(circuit.Termination[1]);
    const bool second = differs(circuit.Termination[2]);
    // An end at the system impedance has the end value 1 (the formula's own value);
    // the placer window cleared both before the ladder was built. A single
    // termination's far end is the prototype's ideal one.
    spec.GValue[n + 1] = IsSingleTermination(spec.TerminationRatio) ? IdealEndGValue
                         : first                                    ? endValue(circuit.Termination[1])
                                                                    : 1.0;
    spec.GValue[0] = second ? endValue(circuit.Termination[2]) : 1.0;
    // True reports a design specified with equal ends whose circuit has an end away from the
    // system impedance; the end values are written either way.
    return spec.TerminationRatio == 1.0 && (first || second);
}

bool UsableDirectSpec(const SPECDAT& spec)
{
    const double f0 = spec.CenterFrequency, bw = spec.Bandwidth;
    // The band must lie wholly above 0 Hz: a centre of 100 MHz accepts a bandwidth of 150 MHz,
    // with its lower edge at 25, but not 200, with its lower edge at 0.
    return std::isfinite(f0) && std::isfinite(bw) && bw > 0.0 && f0 - 0.5 * bw > 0.0 && spec.SystemImpedance > 0.0 &&
           std::isfinite(spec.SystemImpedance);
}

} // namespace corvane
