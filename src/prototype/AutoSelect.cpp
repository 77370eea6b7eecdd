/*
 * Estimates a new design from its rejection points and lists the constructions that suit it. The
 * working state is split between the caller's AutoSelectData and the global SpecBlock, whose order
 * and g-values the estimates rewrite. EstimateOrderForPoints comes first, because DissipationLoss
 * and RunConstructionSelector read the order it leaves behind. The selector matches frequency,
 * relative bandwidth, Q and order against the rules of the filter class, and ApplyConstruction
 * copies a chosen candidate into SpecBlock and AnaBlock. A ripple of exactly 0 dB switches the
 * formulas from Chebyshev to Butterworth.
 */
#include "prototype/AutoSelect.h"

#include <cmath>
#include <limits>

#include "design/DesignTypes.h"
#include "prototype/Prototype.h"
#include "design/AnalysisBlock.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

constexpr double Pi = 3.141592654;
constexpr double None = std::numeric_limits<double>::infinity();
constexpr int RequiredQPassLimit = 50;

// Power ratio minus one, the factor the attenuation formulas scale with: 0 dB gives 0, 3.0103 dB
// gives 1 and 40 dB gives 9999.
double Excess(double db) { return std::pow(10.0, 0.1 * db) - 1.0; }
// ln(x + sqrt(x^2 - 1)), as ln(2x) where x^2 would overflow.
double Acosh(double x) { return x > 1e150 ? std::log(2.0) + std::log(x) : std::log(x + std::sqrt(x * x - 1.0)); }
// ln(cosh(y)) for y >= 0 without overflow.
double LogCosh(double y) { return y + std::log1p(std::exp(-2.0 * y)) - std::log(2.0); }
// 10 log10(1 + e^x) in dB without overflow.
double DbOfOnePlusExp(double x)
{
    const double ln = x > 30.0 ? x + std::log1p(std::exp(-x)) : std::log1p(std::exp(x));
    return 10.0 * ln / std::log(10.0);
}
double Asinh(double x) { return std::log(x + std::sqrt(x * x + 1.0)); }
bool Butterworth(const SPECDAT& spec) { return spec.RippleDb == 0.0; }
bool BandClass(char c) { return c == 'B' || c == 'N'; }

int RefreshGValues(const SPECDAT& spec) { return Butterworth(spec) ? ButterworthGValues() : ChebyshevGValues(); }

// An even-order equal-ripple ladder cannot have ends between tanh^2(beta/4) and 1.
bool EvenOrderRefused(const SPECDAT& spec, int n)
{
    if (Butterworth(spec) || n % 2 != 0)
        return false;
    const double r = spec.TerminationRatio > 1.0 ? 1.0 / spec.TerminationRatio : spec.TerminationRatio;
    return r != 0.0 && r != 1.0 && r > EvenChebyshevRatioLimit(spec.RippleDb);
}

struct Pole {
    double sigma; // magnitude of the real part
    double omega; // signed imaginary part
};

// Butterworth poles lie on the unit circle, Chebyshev poles on an ellipse with half-axes sinh(a)
// and cosh(a). A ripple of 0 must take the first branch, since the second would divide by zero.
std::vector<Pole> PrototypePoles(const SPECDAT& spec)
{
    const int n = spec.Order;
    std::vector<Pole> poles;
    if (Butterworth(spec)) {
        for (int k = 1; k <= n; ++k) {
            // The angle stays between 90 and 270 degrees, where the cosine is negative, hence the
            // fabs. Order 2 gives 135 and 225 degrees, so sigma is 0.7071 twice and omega is
            // 0.7071 and -0.7071.
            const double t = (2.0 * k + n - 1.0) / n * Pi / 2.0;
            poles.push_back({std::fabs(std::cos(t)), std::sin(t)});
        }
        return poles;
    }
    const double a = Asinh(1.0 / std::sqrt(Excess(spec.RippleDb))) / n;
    for (int k = 1; k <= n; ++k) {
        const double u = (2.0 * k - 1.0) * Pi / (2.0 * n);
        poles.push_back({std::fabs(std::sinh(a) * std::sin(u)), std::cosh(a) * std::cos(u)});
    }
    return poles;
}

// One construction's window of centre frequency, relative bandwidth, Q and order. An infinite
// bound leaves that side open, because any finite number passes the comparison with it.
struct Rule {
    int code;
    double fLow, fHigh;   // strict
    double rLow, rHigh;   // strict low; high strict unless rHighIncluded
    bool rHighIncluded;
    double qHigh;         // strict
    double nHigh;         // strict unless nHighIncluded
    bool nHighIncluded;
};

// The limits of one filter class and its rules. Passing poleLimit only brings a warning, while
// passing qLimit ends the selection with qMessage and no candidates.
struct RuleSet {
    int poleLimit;
    double qLimit;
    const char* qMessage;
    std::vector<Rule> rules;
};

constexpr const char* PolesMessage =
    "This set of specs requires a excessive number of poles and will be difficult to produce as is.  It is "
    "recommended to proceed and use either pole placed or elliptic GVals or contact Bexlor Engineering for a "
    "custom design. Due to the order, TEM designs have been removed from the selector by can be selected manually.";
constexpr const char* LowpassQMessage =
    "This set of specs requires a excessive amount of unloaded Q for standard LC and Hyrid constructions.  Contact "
    "Bexlor Engineering for a custom design.";
constexpr const char* HighpassQMessage =
    "This set of specs requires a excessive amount of unloaded Q for standard LC, and Hyrid constructions.  Contact "
    "Bexlor Engineering for a custom design.";
constexpr const char* BandQMessage =
    "This set of specs requires a excessive amount of unloaded Q for standard LC, TEM, and Hyrid constructions.  "
    "Contact Bexlor Engineering for a custom design.";
constexpr const char* BroadStopbandMessage =
    "This set of specs requires a very broad stopband and may require and couple lowpasses in cascade to reduce "
    "spurs in stopband.";
constexpr const char* BroadPassbandMessage =
    "This set of specs requires a very broad passband and will require care to ensure the characteristic impedance "
    "is maintained above the cutoff.";

// The row order is the order of the candidates in the list. Letters other than L, H and N get the
// bandpass set, so RunConstructionSelector turns unknown letters away before it asks.
const RuleSet& RulesOf(char filterClass)
{
    static const RuleSet lowpass{21, 1500, LowpassQMessage,
                                 {{20, -None, 5e9, -None, None, false, 1000, None, false},
                                  {21, 2e7, 4e9, -None, None, false, 1500, None, false},
                                  {22, 5e8, 1e10, -None, 3, false, 300, None, false}}};
    static const RuleSet highpass{17, 1000, HighpassQMessage,
                                  {{24, -None, 3e9, -None, None, false, 750, None, false},
                                   {25, 3e8, 6e9, -None, 3, false, 1000, None, false},
                                   {26, 3e8, 6e9, -None, 3, false, 1000, None, false}}};
    static const RuleSet bandpass{10, 5000, BandQMessage,
                                  {{14, 2e8, 5e9, 0.01, 0.075, false, 750, 10, false},
                                   {15, 1e8, 2e9, 0.01, 0.075, false, 2500, 10, false},
                                   {18, 5e7, 3e9, 0.01, 0.3, false, 750, 10, false},
                                   {12, -None, 2e9, 0.025, 0.6, false, 500, None, false},
                                   {13, -None, 2.5e9, 0.01, 0.3, true, 700, None, false},
                                   {17, -None, 2.5e9, 0.01, 0.25, false, 700, 10, false},
                                   {19, -None, 2e9, 0.01, 0.4, false, 400, None, false},
                                   {16, 3e8, 9e9, 0.01, 0.3, true, 1400, 10, true},
                                   {6, 3e8, 2e10, 0.01, 0.15, false, 5000, 10, true},
                                   {7, 3e8, 2e10, 0.05, 0.3, true, 5000, 10, true},
                                   {8, 3e8, 2e10, 0.01, 1.0, false, 5000, 10, true},
                                   {9, 2e9, None, 0.01, 0.2, false, 500, None, false},
                                   {10, 2e9, None, 0.01, 0.2, false, 500, None, false}}};
    static const RuleSet bandstop{10, 5000, BandQMessage,
                                  {{27, -None, 2e9, 0.05, 0.6, false, 500, None, false},
                                   {28, -None, 3e9, 0.01, 0.5, false, 750, None, false},
                                   {29, 2e5, 3e9, 0.005, 0.3, false, 2500, None, false},
                                   {30, 3e5, 5e9, 0.005, 0.3, false, 1500, None, false},
                                   {31, 3e5, 8e9, 0.005, 0.3, false, 5000, None, false}}};
    switch (filterClass) {
    case 'L': return lowpass;
    case 'H': return highpass;
    case 'N': return bandstop;
    default: return bandpass;
    }
}

// Example: a bandpass at 1 GHz with r = 0.3, Q 600 and order 5 passes rule 13, whose upper r is
// included, but fails rule 18, which has the same 0.3 as a strict bound.
bool Holds(const Rule& rule, double f0, double r, double q, int n)
{
    const bool rHighOk = rule.rHighIncluded ? r <= rule.rHigh : r < rule.rHigh;
    const bool nOk = rule.nHighIncluded ? n <= rule.nHigh : n < rule.nHigh;
    return f0 > rule.fLow && f0 < rule.fHigh && r > rule.rLow && rHighOk && q < rule.qHigh && nOk;
}

double CeramicEr(double f0)
{
    if (f0 < 9.5e8)
        return 92;
    if (f0 < 1.6e9)
        return 38;
    if (f0 < 4e9)
        return 20;
    return 9.93;
}

double CeramicSizeMm(double q)
{
    struct Step {
        double above, size;
    };
    // Thresholds must stay in falling order, since the first one below q decides. They are strict:
    // a Q of 800 gives 8, 801 gives 12, and 175 or less falls through to 2.
    constexpr Step steps[] = {{1200, 18}, {800, 12}, {600, 8}, {350, 6}, {225, 4}, {175, 3}};
    for (const Step& s : steps)
        if (q > s.above)
            return s.size;
    return 2;
}

} // namespace

AutoSelectData::AutoSelectData()
{
    // The arrays have one slot more than there are points, so the last index is included. Point 1
    // starts at ratio 1.5 and 40 dB, point 10 at 6.0 and 130 dB.
    for (int i = 0; i <= MaxRejectionPoints; ++i) {
        RejectionRatio[i] = 1.0 + 0.5 * i;
        RejectionSpecDb[i] = 30.0 + 10.0 * i;
    }
}

int BoundedRejectionCount(int typed)
{
    return typed < 1 ? 1 : typed > MaxRejectionPoints ? MaxRejectionPoints : typed;
}

// Maps a typed value onto a lowpass-like ratio above 1. The band classes compare widths, not
// frequencies: with a 20 MHz bandwidth, 50 MHz in a bandpass and 8 MHz in a bandstop both give
// 2.5. A value on the edge or on its pass-band side gives 0.
double RejectionRatioOf(char filterClass, double v, const SPECDAT& spec)
{
    const double f0 = spec.CenterFrequency;
    const double bw = spec.Bandwidth;
    switch (filterClass) {
    case 'L': return f0 > 0 && v > f0 ? v / f0 : 0.0;
    case 'H': return v > 0 && v < f0 ? f0 / v : 0.0;
    case 'B': return bw > 0 && v > bw ? v / bw : 0.0;
    case 'N': return v > 0 && v < bw ? bw / v : 0.0;
    default: return 0.0;
    }
}

double RejectionValueOf(char filterClass, double ratio, const SPECDAT& spec)
{
    switch (filterClass) {
    case 'L': return ratio * spec.CenterFrequency;
    case 'H': return spec.CenterFrequency / ratio;
    case 'N': return spec.Bandwidth / ratio;
    default: return ratio * spec.Bandwidth;
    }
}

// With e as the Excess of the edge level or ripple, Butterworth is 10 log10(1 + e w^(2n)) and
// Chebyshev puts cosh^2(n acosh w) in place of the power. Order 3 with e = 1 reaches 10 log10(65)
// = 18.1 dB at w = 2. The Chebyshev form needs w of at least 1; below it the result is NaN.
double RejectionAttenuationDb(const SPECDAT& spec, double w)
{
    // In logarithms: a point far out at a high order stays a number of dB.
    const int n = spec.Order;
    if (Butterworth(spec))
        return DbOfOnePlusExp(std::log(Excess(spec.BandwidthLevelDb)) + 2.0 * n * std::log(w));
    return DbOfOnePlusExp(std::log(Excess(spec.RippleDb)) + 2.0 * LogCosh(n * Acosh(w)));
}

int RequiredOrder(const SPECDAT& spec, double specDb, double w, bool& capped)
{
    // Both families solve the attenuation formula for n, then round up. Butterworth with reference
    // 1, 40 dB wanted and w = 2 gives log10(9999) / (2 log10 2) = 6.64, so order 7. A point that
    // asks no more than the band edge already has stays at order 1.
    const double reference = Butterworth(spec) ? Excess(spec.BandwidthLevelDb) : Excess(spec.RippleDb);
    const double wanted = Excess(specDb);
    double n = 1.0;
    if (w > 1.0 && reference > 0.0 && wanted > reference) {
        n = Butterworth(spec) ? std::ceil(std::log10(wanted / reference) / (2.0 * std::log10(w)))
                              : std::ceil(Acosh(std::sqrt(wanted / reference)) / Acosh(w));
    } else if (!(w > 1.0) && wanted > reference) {
        // No order helps at or inside the edge, so a value over the maximum is set to trigger the
        // cap below. A NaN ratio lands here too, because the test is written as a negation.
        n = MaxPrototypeOrder + 1.0;
    }
    if (!(n <= MaxPrototypeOrder)) {
        capped = true;
        n = MaxPrototypeOrder;
    }
    int order = n < 1.0 ? 1 : static_cast<int>(n);
    if (EvenOrderRefused(spec, order))
        order = order < MaxPrototypeOrder ? order + 1 : order - 1;
    return order;
}

double EstimateFilterOrder(AutoSelectData& data, double specDb, double ratio, bool& capped)
{
    SPECDAT& spec = *SpecBlock;
    spec.Order = RequiredOrder(spec, specDb, ratio, capped);
    RefreshGValues(spec);
    data.PointAttenuationDb = RejectionAttenuationDb(spec, ratio);
    if (data.RequiredQ != 0.0)
        DissipationLoss(data);
    return data.PointAttenuationDb;
}

bool EstimateOrderForPoints(AutoSelectData& data, bool report)
{
    SPECDAT& spec = *SpecBlock;
    bool capped = false;
    int largest = 1;
    int step = 1;
    const int count = BoundedRejectionCount(data.RejectionCount);
    for (int i = 1; i <= count; ++i) {
        data.RejectionActualDb[i] = EstimateFilterOrder(data, data.RejectionSpecDb[i], data.RejectionRatio[i], capped);
        // The strict comparison keeps the first of equal points: orders 5, 7, 7 give step 2. If
        // every point needs order 1, step stays 1.
        if (spec.Order > largest) {
            largest = spec.Order;
            step = i;
        }
    }
    // The loop left the last point's order and g-values in the block; both are put back to the
    // largest.
    spec.Order = largest;
    data.LargestStep = step;
    RefreshGValues(spec);
    if (capped && report)
        ShowSystemMessage(OrderCappedMessage);
    return !capped;
}

// Adds up each pole's share. A Butterworth of order 1 has its pole at sigma 1, omega 0, so the
// delay is 1 at w = 0 and 0.5 at w = 1.
double PrototypeGroupDelay(const SPECDAT& spec, double w)
{
    double delay = 0.0;
    for (const Pole& p : PrototypePoles(spec))
        delay += p.sigma / (p.sigma * p.sigma + (w - p.omega) * (w - p.omega));
    return delay;
}

void DissipationLoss(AutoSelectData& data)
{
    SPECDAT& spec = *SpecBlock;
    const int n = spec.Order;
    if (n < 1 || n > MaxPrototypeOrder)
        return;
    RefreshGValues(spec);
    const double* g = spec.GValue;
    double sum = 0.0;
    for (int k = 1; k <= n; ++k)
        sum += g[k];
    if (BandClass(spec.FilterClass)) {
        // The replacement is stored in data, so the caller sees the Q that was used; it also keeps
        // the division below away from 0.
        if (data.RequiredQ < 1.0)
            data.RequiredQ = 500;
        // Mismatch is 1 for equal end values and falls as they part: 1 and 3 give 12 / 16 = 0.75.
        // With mismatch 1, f0 / bandwidth = 10, Q 500 and a g sum of 4, the loss is 10 * 8.686 /
        // 1000 * 4 = 0.347 dB.
        const double mismatch = 4.0 * g[0] * g[n + 1] / ((g[0] + g[n + 1]) * (g[0] + g[n + 1]));
        // A bandwidth of 0 gives a loss of 0 instead of a division by zero; RequiredUnloadedQ
        // refuses such a loss.
        const double relative = spec.Bandwidth > 0.0 ? spec.CenterFrequency / spec.Bandwidth : 0.0;
        data.LossAtFo = mismatch * relative * 8.686 / (2.0 * data.RequiredQ) * sum;
    } else {
        data.LossAtFo = 4.343 / (2.0 * data.RequiredQ) * sum;
    }
    // Uniform dissipation loses in proportion to the group delay.
    data.LossAtFc = data.LossAtFo * PrototypeGroupDelay(spec, 1.0) / PrototypeGroupDelay(spec, 0.0);
}

// Finds Q by repeated scaling. The loss is inversely proportional to Q, so Q * loss / target lands
// nearly at once: starting at 10 with 17.35 dB and a target of 0.347 dB gives 500, and the next
// pass confirms it.
bool RequiredUnloadedQ(AutoSelectData& data, int mode, std::string_view field)
{
    // The target is read and all data copied first, because DissipationLoss overwrites the very
    // field the target comes from; refuse puts the copy back.
    const double target = mode == 0 ? data.LossAtFo : data.LossAtFc;
    const AutoSelectData before = data;
    const auto lossOf = [&]() { return mode == 0 ? data.LossAtFo : data.LossAtFc; };
    const auto refuse = [&]() {
        data = before;
        ShowSystemMessage(field.empty() ? std::string(LossTargetMessage) : std::string(field) + " " + LossTargetCause);
        return false;
    };
    if (!(target > 0.0) || !std::isfinite(target))
        return refuse();
    data.RequiredQ = 10.0;
    for (int pass = 0; pass < RequiredQPassLimit; ++pass) {
        DissipationLoss(data);
        const double loss = lossOf();
        if (!(loss > 0.0) || !std::isfinite(loss))
            return refuse();
        if (std::fabs(loss - target) < 1e-6) {
            // The typed target is put back exactly, so the field does not drift by the tolerance
            // left over.
            data.LossAtFo = mode == 0 ? target : data.LossAtFo;
            data.LossAtFc = mode == 1 ? target : data.LossAtFc;
            return true;
        }
        const double next = data.RequiredQ * loss / target;
        // Below 1 the band classes put 500 in its place, so the search would never settle.
        if (BandClass(SpecBlock->FilterClass) && next < 1.0)
            return refuse();
        data.RequiredQ = next;
    }
    return refuse();
}

bool ResultsFinite(const AutoSelectData& data)
{
    bool finite = std::isfinite(data.RequiredQ) && std::isfinite(data.LossAtFo) && std::isfinite(data.LossAtFc);
    for (int i = 1; i <= BoundedRejectionCount(data.RejectionCount); ++i)
        finite = finite && std::isfinite(data.RejectionActualDb[i]);
    return finite;
}

void RunConstructionSelector(AutoSelectData& data)
{
    const SPECDAT& spec = *SpecBlock;
    const char c = spec.FilterClass;
    // Cleared before any return, so a refused class or an excessive Q leaves an empty list and not
    // the previous one.
    data.Candidates.clear();
    data.QBeyondLimit = false;
    if (c != 'L' && c != 'H' && c != 'B' && c != 'N')
        return;
    const RuleSet& set = RulesOf(c);
    const double f0 = spec.CenterFrequency;
    const double r = f0 != 0.0 ? spec.Bandwidth / f0 : 0.0;
    const double q = data.RequiredQ;
    const int n = spec.Order;
    if (n > set.poleLimit)
        ShowSystemMessage(PolesMessage);
    if (q > set.qLimit) {
        ShowSystemMessage(set.qMessage);
        data.QBeyondLimit = true;
        return;
    }
    if (c == 'L' && r > 6)
        ShowSystemMessage(BroadStopbandMessage);
    if (c == 'H' && r > 3)
        ShowSystemMessage(BroadPassbandMessage);
    for (const Rule& rule : set.rules) {
        if (static_cast<int>(data.Candidates.size()) < MaxCandidates && Holds(rule, f0, r, q, n)) {
            char name[80] = {};
            DesignTypeName(rule.code, name);
            data.Candidates.push_back({rule.code, name});
        }
    }
}

namespace {

constexpr double Kept = std::numeric_limits<double>::quiet_NaN();

// The starting values of a construction in the fields that several share; NaN and 0
// leave a field as it was.
struct StartingValues {
    double impedance = Kept;
    double degrees = Kept;
    char first = 0;
    char section = 0;
};

// Braces fill impedance, degrees, first element and section letter in that order, and what a case
// omits stays at its leave-alone marker.
StartingValues StartOf(int code, double f0)
{
    switch (code) {
    case 6: return {80.32, 60};
    case 7: return {80.32, 45};
    case 8: return {80.32, 85};
    case 9: case 10: return {80.32, 90};
    case 12: return {50, Kept, 'P'};
    case 13: case 14: case 15: return {500, Kept, 'P'};
    case 17: case 18: return {5, Kept, 'S'};
    case 19: case 20: case 27: return {50, Kept, 'S'};
    case 21: return {50};
    case 22: return {Kept, Kept, 'P'};
    case 24: return {Kept, Kept, 'S'};
    case 25: case 26: return {Kept, 45, 'S'};
    case 28: return {Kept, Kept, 'P', 'L'};
    // An inductance in henries with a reactance of 500 ohms at f0: at 100 MHz, about 0.796 uH.
    case 29: return {500.0 / (6.283185308 * f0), Kept, 'S'};
    case 31: return {80.32, 60};
    default: return {};
    }
}

// What the internal-impedance field means to a construction's dialog: the line
// impedance of its TEM resonators, the impedance level inside a lumped ladder (ohms
// both), or the hybrid notch's desired inductor (henries). 0: its dialog does not
// show the field (the coupled lines and the ceramic constructions set it themselves).
int ImpedanceMeaning(int code)
{
    switch (code) {
    case 6: case 7: case 8: case 31: return 1;
    case 12: case 13: case 14: case 15: case 17: case 18: case 19: return 2;
    case 29: return 3;
    default: return 0;
    }
}

// The resonator length is each construction's own: the same degrees are a combline's
// loading, a half-wave section or a notch line that must stay under a quarter wave.
int LengthMeaning(int code) { return std::isnan(StartOf(code, 1.0).degrees) ? 0 : code; }

// The series or shunt first element of a lumped ladder; the resonator constructions
// have none to show.
int FirstElementMeaning(int code) { return StartOf(code, 1.0).first != 0 && code != 29 ? 1 : 0; }

// A shared value stays for the new construction only where both read it alike.
bool Carries(int (*meaning)(int), int from, int to) { return from == to || (meaning(from) != 0 && meaning(from) == meaning(to)); }

} // namespace

void TakeDesignType(SPECDAT& spec, int code)
{
    const int from = spec.DesignType;
    const StartingValues start = StartOf(code, spec.CenterFrequency);
    // From 12 to 13 the old impedance stays, as both have meaning 2; from 6 to 13 the meaning
    // changes from 1 to 2 and 500 is written.
    if (!std::isnan(start.impedance) && !Carries(ImpedanceMeaning, from, code))
        spec.InternalImpedance = start.impedance;
    if (!std::isnan(start.degrees) && !Carries(LengthMeaning, from, code))
        spec.ResonatorLengthDeg = start.degrees;
    if (start.first != 0 && !Carries(FirstElementMeaning, from, code))
        spec.FirstElement = start.first;
    if (start.section != 0 && from != code)
        spec.SectionLetter = start.section;
    spec.DesignType = code;
}

// Unlike TakeDesignType, it writes each starting value the construction has, whatever design type
// was set before. An index outside the candidate list changes nothing.
void ApplyConstruction(const AutoSelectData& data, int index)
{
    if (index < 0 || index >= static_cast<int>(data.Candidates.size()))
        return;
    SPECDAT& spec = *SpecBlock;
    const int code = data.Candidates[index].Code;
    const double f0 = spec.CenterFrequency;
    spec.DesignType = code;
    const StartingValues start = StartOf(code, f0);
    if (!std::isnan(start.impedance))
        spec.InternalImpedance = start.impedance;
    if (!std::isnan(start.degrees))
        spec.ResonatorLengthDeg = start.degrees;
    if (start.first != 0)
        spec.FirstElement = start.first;
    if (start.section != 0)
        spec.SectionLetter = start.section;
    if (code == 16 || code == 30) {
        spec.CeramicEr = CeramicEr(f0);
        spec.CeramicSizeMm = CeramicSizeMm(data.RequiredQ);
    }
    // This range covers the codes that the lowpass and highpass rules offer. The old bandwidth is
    // lost here, so a selector run afterwards sees a relative bandwidth of 0.1.
    if (code >= 20 && code <= 26)
        spec.Bandwidth = 0.1 * f0;
    if (code != 31)
        spec.TransferType = 1;
    AnaBlock->IndQ = data.RequiredQ;
    AnaBlock->CapQ = 5000;
    AnaBlock->TLineQ = data.RequiredQ;
}

} // namespace corvane
