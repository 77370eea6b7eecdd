#include "synthesis/EmbeddedNotch.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "design/TextFormat.h"
#include "circuit/BranchEdit.h"
#include "platform/Ui.h"
#include "synthesis/BandstopLC.h"
#include "synthesis/LadderSynthesis.h"
#include "synthesis/TemNetworkParts.h"

namespace corvane {

namespace {

constexpr double StartRatio = 5.0;
constexpr double BalanceTolerance = 1e-6;

// Ladder element k (at k) and band-stop resonator k (at k + 1) become one branch at k.
void MergePair(CIRCUIT* c, int k)
{
    const BranchRecord& element = c->Branch[k];
    const BranchRecord& resonator = c->Branch[k + 1];
    const double a = element.Value1;
    const double b = resonator.Value1;
    const double l = resonator.Value2;
    const bool series = element.Series != 0;
    BranchRecord merged{};
    if (element.Kind == BranchKind::C) {
        merged = series ? MakeHybridFromSeriesC(a, b, l) : MakeHybridFromShuntC(a, b, l);
    } else {
        merged = series ? MakeHybridFromSeriesL(a, b, l) : MakeHybridFromShuntL(a, b, l);
    }
    merged.Value4 = c->RefFrequency;
    InsertBranch(k - 1, merged, c);
    DeleteBranch(k + 1, c);
    DeleteBranch(k + 1, c);
}

bool HasFiniteZeros(const SPECDAT& s)
{
    for (int k = 1; k <= s.Order; ++k) {
        if (s.GValueZero[k] != 0.0) {
            return true;
        }
    }
    return false;
}

// Last capacitor over the one before, turned so that a larger ratio r lowers it.
double BalanceQuotient(const SPECDAT& s, const CIRCUIT& c)
{
    const int n = c.BranchCount;
    double q = c.Branch[n].Value2 / c.Branch[n - 1].Value2;
    const bool flip = (s.FirstElement == 'S' && s.SectionLetter == 'L') ||
                      (s.FirstElement == 'P' && s.SectionLetter == 'H');
    return flip ? 1.0 / q : q;
}

// Automatic balance of the last two capacitors; returns the ratio it settled on.
double BalanceRatio(double fg)
{
    const SPECDAT& s = *SpecBlock;
    const CIRCUIT& c = *CircuitBlock;
    double r = StartRatio;
    for (int pass = 1;; ++pass) {
        BuildHiLoCircuit(fg, r);
        if (c.BranchCount < 2) {
            return r;
        }
        const double q = BalanceQuotient(s, c);
        if (std::fabs(q - 1.0) < BalanceTolerance) {
            return r;
        }
        if (!(q > 0.0) || !std::isfinite(q) || pass >= EmbeddedNotchBalancePasses) {
            ShowSystemMessage(EmbeddedNotchUnbalancedMessage);
            return r;
        }
        r *= std::sqrt(q);
    }
}

// Larger over smaller of the first two capacitors.
double ValueSpread(const CIRCUIT& c)
{
    if (c.BranchCount < 2) {
        return 1.0;
    }
    const double spread = c.Branch[1].Value2 / c.Branch[2].Value2;
    return spread < 1.0 ? 1.0 / spread : spread;
}

// The ratio of the cut-off the user typed; 0 when the answer ends the design (0, a
// negative value, blank or Cancel).
double AskRatio(double fg, double r)
{
    const SPECDAT& s = *SpecBlock;
    const double factor = DimBlock->FrequencyFactor;
    const std::string caption = FormatText("Value Spread = %-6.3f", ValueSpread(*CircuitBlock));
    const char* pattern = s.SectionLetter == 'L' ? "Current LowPass Freq = %6.3f, 0 to continue"
                                                 : "Current HighPass Freq = %6.3f, 0 to continue";
    const std::string prompt = FormatText(pattern, fg * r / factor);
    double typed = 0.0;
    if (std::sscanf(AskValue(caption, prompt), "%lf", &typed) != 1) {
        return 0.0;
    }
    double next = typed * factor / fg;
    // A high-pass cut-off lies at or below fg, a low-pass one at or above it.
    if (s.SectionLetter == 'H' && next >= 1.0) {
        next = 1.0 / next;
    } else if (s.SectionLetter == 'L' && next <= 1.0 && next != 0.0) {
        next = 1.0 / next;
    }
    return next > 0.0 ? next : 0.0;
}

} // namespace

BranchRecord MakeHybridFromShuntC(double a, double b, double c)
{
    return MakeBranch(BranchKind::CCL, 0, a + b, (a / b + 1.0) * a, (b / (a + b)) * (b / (a + b)) * c, 0.0);
}

BranchRecord MakeHybridFromSeriesC(double a, double b, double c)
{
    return MakeBranch(BranchKind::CLC, 1, a / (a / b + 1.0), a / (b / a + 1.0), ((a + b) / a) * ((a + b) / a) * c, 0.0);
}

BranchRecord MakeHybridFromShuntL(double a, double b, double c)
{
    return MakeBranch(BranchKind::LCL, 0, a / (a / c + 1.0), ((a + c) / a) * ((a + c) / a) * b, a / (c / a + 1.0), 0.0);
}

BranchRecord MakeHybridFromSeriesL(double a, double b, double c)
{
    return MakeBranch(BranchKind::CLL, 1, a + c, (c / (a + c)) * (c / (a + c)) * b, (a / c + 1.0) * a, 0.0);
}

void BuildHiLoCircuit(double fg, double r)
{
    SPECDAT& s = *SpecBlock;
    CIRCUIT* c = CircuitBlock;
    const double kept = s.InternalImpedance;
    const auto notch = std::make_unique<CIRCUIT>();
    s.InternalImpedance = s.SystemImpedance;
    if (s.SectionLetter == 'L') {
        SynthesizeLowpassLadder(c, &s, fg * r);
    } else {
        SynthesizeHighpassLadder(c, &s, fg * r);
    }
    SynthesizeBandstopLC(notch.get(), &s, s.Bandwidth, fg);
    s.InternalImpedance = kept;
    c->RefFrequency = fg;
    for (int k = notch->BranchCount; k >= 1; --k) {
        InsertBranch(k, notch->Branch[k], c);
    }
    for (int k = 1; k <= c->BranchCount; ++k) {
        MergePair(c, k);
    }
}

int DesignHiLoEmbedded(double fg)
{
    SPECDAT& s = *SpecBlock;
    if (!LadderOrderAccepted(s)) {
        return 1;
    }
    // A zero section splits into two resonators and would leave the pairs out of step.
    if (HasFiniteZeros(s)) {
        ShowSystemMessage(EmbeddedNotchZerosMessage);
        return 1;
    }
    double r = BalanceRatio(fg);
    for (;;) {
        s.InternalImpedance = s.SystemImpedance;
        BuildHiLoCircuit(fg, r);
        r = AskRatio(fg, r);
        if (r <= 0.0) {
            return 0;
        }
    }
}

} // namespace corvane
