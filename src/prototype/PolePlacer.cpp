/*
 * Runs an interactive session that places the transmission zeros of a low-pass prototype and turns
 * them into ladder element values. PolePlacerRun is a state machine: Drive advances from reading
 * inputs, through automatic placement or a check of typed zeros, to the zero sequence and the
 * element codes, and returns whenever it needs a key or a code choice. The solver answers with
 * single letters that SolverLoop and ActOnSolver turn into new zeros or the next state.
 * Frequencies live in PLACEDAT relative to the pass-band edge, and the solver works on their
 * transforms z between 0 and 1, so both lists must change together.
 */
#include "prototype/PolePlacer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "design/NumberText.h"
#include "design/PressClock.h"
#include "design/TextFormat.h"
#include "prototype/CodeFile.h"
#include "prototype/EllipticApprox.h"
#include "prototype/Prototype.h"
#include "platform/Ui.h"

namespace corvane {

int LastPlacerKey = PlacerNoKey;
// Nonzero while Auto Solve is adding zeros by itself. SolverSteps clears it before the final
// levelling steps, and so do a full order, a singular system, spent time and the call cap, since a
// value left set would send the solver round again instead of back to the menu.
int PlacerSolving = 0;
// Number of the zero a Newton step could not keep in place, 0 for none. NewtonStep sets it, and
// the next SolverBegin marks that zero in its listing and clears it, so the mark shows once.
int SuspectZero = 0;

// Turns a polled key state into single presses. A key that equals the last one comes back as
// PlacerNoKey and also resets the memory, so three polls of the same key give key, no key, key.
int TakePlacerKey(int checkedKey)
{
    const int key = checkedKey != LastPlacerKey ? checkedKey : PlacerNoKey;
    LastPlacerKey = key;
    return key;
}

namespace {

// ln(10)/40: the change of ln|P| per dB of loss, halved.
const double NewtonK = 0.025 * std::log(10.0);
// Ladder positions count from 1, and a code 7 or 8 fills two of them, so the lists are a little
// longer than the polynomials.
constexpr int ElementSlots = ApproxPolySize + 2;

// The letters pick the reference and the direction of the frequency scale: 'B' and 'N' measure
// against the bandwidth, the others against CenterFrequency, while 'H' and 'N' run inversely. 'N'
// is thus in both groups.
bool BandClass(const SPECDAT& spec) { return spec.FilterClass == 'B' || spec.FilterClass == 'N'; }
bool InverseClass(const SPECDAT& spec) { return spec.FilterClass == 'H' || spec.FilterClass == 'N'; }
double ReferenceFrequency(const SPECDAT& spec) { return BandClass(spec) ? spec.Bandwidth : spec.CenterFrequency; }
// A zero or the ripple as the report lists it: three digits, fixed notation.
std::string ReportNumber(double value) { return SignificantText(value, 3, ReadTextSmallest); }

// Maps a normalised stop-band frequency from 1 to infinity onto z from 0 to 1: w = 1.25 gives
// sqrt(1 - 0.64) = 0.6. Below 1 the root is NaN, so callers check w > 1 first. NewtonStep maps
// back with sqrt(1 / (1 - z * z)).
double TransformedZero(double w) { return std::sqrt(1.0 - 1.0 / (w * w)); }

// Takes a leading number and ignores what follows it, so "5 x" reads as 5; text without a leading
// number gives nothing and the caller keeps its old value.
std::optional<int> ReadInt(const std::string& text)
{
    int v = 0;
    if (std::sscanf(text.c_str(), "%d", &v) != 1)
        return std::nullopt;
    return v;
}

// Like ReadInt, but it also refuses "inf" and "nan", which %lf accepts and which would slip
// through later range tests.
std::optional<double> ReadDouble(const std::string& text)
{
    double v = 0.0;
    if (std::sscanf(text.c_str(), "%lf", &v) != 1 || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::string FrequencyHeading(const SPECDAT& spec, const DIMSET& dim, const char* freq, const char* band)
{
    return FormatText(BandClass(spec) ? band : freq, FieldText(dim.FrequencyUnit).c_str());
}

} // namespace

// With a reference of 2000 and a unit factor of 1000, a stored 1.5 shows as 3 in the direct
// classes and as 1.333 in the inverse ones, where a higher stored value lies at a lower real
// frequency.
double PlacerShownFrequency(double stored, const SPECDAT& spec, const DIMSET& dim)
{
    const double f = ReferenceFrequency(spec);
    return InverseClass(spec) ? f / (stored * dim.FrequencyFactor) : stored * f / dim.FrequencyFactor;
}

// Exact inverse of PlacerShownFrequency; the two must change together, as PlacerFrequencyText
// picks its digits by reading them back through here. A shown 0 gives infinity in the inverse
// classes, so callers test the result.
double PlacerStoredFrequency(double shown, const SPECDAT& spec, const DIMSET& dim)
{
    const double f = ReferenceFrequency(spec);
    return InverseClass(spec) ? f / (shown * dim.FrequencyFactor) : shown * dim.FrequencyFactor / f;
}

namespace {

// A memo frequency with the digits that read back into the stored value.
std::string PlacerFrequencyText(double stored, const SPECDAT& spec, const DIMSET& dim)
{
    return RoundTripText(PlacerShownFrequency(stored, spec, dim), stored,
                         [&](double shown) { return PlacerStoredFrequency(shown, spec, dim); });
}

} // namespace

// Builds the texts that ParsePlacerInputs reads back, so the "k) value" and "k) value, loss"
// layouts must match its scan formats. The count is printed as stored, while the lines are clamped
// to what the arrays hold.
PlacerInputText ShowPlacerInputs(const PLACEDAT& place, const SPECDAT& spec, const DIMSET& dim)
{
    PlacerInputText t;
    t.mode = place.Mode != 0 ? 1 : 0;
    t.infinite = FormatText("%d", place.ZerosAtInfinity);
    t.ripple = RoundTripText(spec.RippleDb);
    if (t.mode == 1) {
        const int n = std::clamp<int>(place.FiniteZeroCount, 0, PlacerMaxTypedZeros);
        t.countCaption = "# of Transmission Zeros";
        t.count = FormatText("%d", place.FiniteZeroCount);
        t.heading = FrequencyHeading(spec, dim, " #) Zero Freq (%s)", " #) Zero BW (%s)");
        for (int k = 1; k <= n; ++k)
            t.lines.push_back(FormatText("%d) %-8s", k, PlacerFrequencyText(place.FiniteZeros[k], spec, dim).c_str()));
        t.orderCaption = FormatText("Filter order: %d", place.ZerosAtInfinity + 2 * place.FiniteZeroCount);
    } else {
        const int m = std::clamp<int>(place.MaskPointsAbove, 0, PlacerMaskSteps);
        t.countCaption = "# of Stopband Steps";
        t.count = FormatText("%d", place.MaskPointsAbove);
        t.heading = FrequencyHeading(spec, dim, " #) Step Freq (%s),Atten (dB)", " #) Step BW (%s), Atten (dB)");
        for (int k = 1; k <= m; ++k)
            t.lines.push_back(FormatText("%d) %-8s, %-8s", k, PlacerFrequencyText(place.MaskFrequency[k], spec, dim).c_str(),
                                         RoundTripText(place.MaskLossDb[k]).c_str()));
    }
    return t;
}

// Takes over what can be read and leaves the stored value where a field is missing, malformed or
// out of range. The mode is read first because it decides whether the lines are zeros or mask
// steps.
void ParsePlacerInputs(const PlacerInputText& text, PLACEDAT& place, SPECDAT& spec, const DIMSET& dim)
{
    place.Mode = text.mode != 0 ? 1 : 0;
    if (const auto v = ReadInt(text.infinite); v && *v >= 0 && *v <= ApproxPolySize - 1)
        place.ZerosAtInfinity = *v;
    if (const auto v = ReadDouble(text.ripple); v && *v >= 0.0)
        spec.RippleDb = *v;
    // Fewer lines than the count is no error: a missing line reads as empty, the scan fails and
    // the stored entry stays.
    auto line = [&](int k) { return k - 1 < static_cast<int>(text.lines.size()) ? text.lines[k - 1] : std::string(); };
    auto stored = [&](double shown, double& out) {
        const double v = PlacerStoredFrequency(shown, spec, dim);
        if (std::isfinite(v))
            out = v;
    };
    if (place.Mode != 0) {
        if (const auto v = ReadInt(text.count); v && *v >= 0)
            place.FiniteZeroCount = std::min(*v, PlacerMaxTypedZeros);
        for (int k = 1; k <= place.FiniteZeroCount; ++k) {
            int index = 0;
            double shown = 0.0;
            // The typed number before the bracket must be there but is not used: the value goes to
            // the slot of its line, whatever number the line carries.
            if (std::sscanf(line(k).c_str(), "%d) %lf", &index, &shown) == 2 && std::isfinite(shown))
                stored(shown, place.FiniteZeros[k]);
        }
        return;
    }
    if (const auto v = ReadInt(text.count); v && *v >= 0)
        place.MaskPointsAbove = std::min(*v, PlacerMaskSteps);
    const int m = place.MaskPointsAbove;
    for (int k = 1; k <= m; ++k) {
        int index = 0;
        double shown = 0.0;
        double loss = 0.0;
        // The blank before the comma in the format swallows the padding that ShowPlacerInputs puts
        // after the frequency. Two fields read mean a frequency without a loss, and the stored
        // loss then stays.
        const int read = std::sscanf(line(k).c_str(), "%d) %lf , %lf", &index, &shown, &loss);
        if (read >= 2 && std::isfinite(shown))
            stored(shown, place.MaskFrequency[k]);
        if (read >= 3 && std::isfinite(loss))
            place.MaskLossDb[k] = loss;
        const double f = place.MaskFrequency[k];
        const double a = place.MaskLossDb[k];
        // A step outside 1 to 10 or without a loss is replaced from the one before it, 1.1 times
        // the frequency and 10 dB more: two empty steps become 1.1 at 10 dB and 1.21 at 20 dB. The
        // negated range test also catches NaN.
        if (!(f > 1.0 && f <= 10.0) || a == 0.0 || !std::isfinite(a)) {
            place.MaskFrequency[k] = k == 1 ? 1.1 : 1.1 * place.MaskFrequency[k - 1];
            place.MaskLossDb[k] = (k == 1 ? 0.0 : place.MaskLossDb[k - 1]) + 10.0;
        }
    }
    // Slot 0 holds the frequency at which AppendWorstMinimumZero would place a zero. A new mask
    // makes it stale, so it is cleared.
    if (m >= 1)
        place.FiniteZeros[0] = 0.0;
    // Sorting comes last because the defaults above build on the typed order. Evaluate takes step
    // 1 as the stop-band edge and step m as the highest, so the order must hold from here on.
    SortPairsAscending(m, place.MaskFrequency, place.MaskLossDb);
}

// Goes through the whole array, not just the steps in use, in rising order, so that each
// replacement builds on a neighbour already repaired. The losses stay as they are.
void RepairStoredMask(PLACEDAT& place)
{
    for (int k = 1; k <= PlacerMaskSteps; ++k)
        if (place.MaskFrequency[k] > 10.0)
            place.MaskFrequency[k] = k == 1 ? 1.1 : 1.1 * place.MaskFrequency[k - 1];
}

// ---------------------------------------------------------------- zero placement helpers

double ChebyshevLossAt(int n, double x, double eps2)
{
    // With x = TransformedZero(w), p equals exp(n * arccosh(w)), so k / 2 is the Chebyshev
    // polynomial T_n(w), and 4.34294482 is 10 / ln(10). For w = 1.25, x = 0.6 and n = 2: p = 4, k
    // = 4.25, T = 2.125, and with eps2 = 1 the loss is 7.42 dB. At x = 1 the loss is infinite.
    const double p = std::pow((x + 1.0) / std::fabs(x - 1.0), n / 2.0);
    const double k = p + 1.0 / p;
    return 4.34294482 * std::log(1.0 + 0.25 * eps2 * k * k);
}

// Finds for each mask step an order without finite zeros that meets its loss, and returns the
// largest. The search tries rising orders, which `tried`, when given, collects in sequence.
// Without a usable step the result is 1.
int EstimateAllPoleOrder(const PLACEDAT& place, double eps2, std::vector<int>* tried)
{
    int order = 1;
    const int m = std::clamp<int>(place.MaskPointsAbove, 0, PlacerMaskSteps);
    for (int k = 1; k <= m; ++k) {
        const double f = place.MaskFrequency[k];
        // The first step closer than 1.001 to the edge ends the scan, and later steps are not
        // looked at. The negated test stops on NaN as well.
        if (!(f >= 1.001))
            break;
        const double x = TransformedZero(f);
        const double need = place.MaskLossDb[k];
        int n = 1;
        for (;;) {
            const double a = ChebyshevLossAt(n, x, eps2);
            if (tried != nullptr)
                tried->push_back(n);
            // While the loss is below 40 % of the need, the order rises by two at once. For 30 dB
            // at w = 1.25 with eps2 = 1, order 1 gives 4.1 dB, so the orders tried are 1, 3, 4, 5
            // and 6, the last giving 30.1 dB.
            if (2.5 * a < need)
                ++n;
            // The cap ends the search for a need that no reasonable order meets. The result can
            // then reach 26; BeginPlacement shows anything above 24 as impractical.
            if (a >= need || n >= 25)
                break;
            ++n;
        }
        order = std::max(order, n);
    }
    return order;
}

// Reads zero numbers as single digits into order[1..n], so the caller must provide n + 1 slots.
// "3, 1, 2" gives 3, 1, 2; a repeated, foreign or absent number is refused, and order may then be
// partly written. An answer without digits asks for the automatic order.
bool ParseZeroSequence(std::string_view answer, int n, int order[])
{
    if (answer.size() > PlacerCodeTextLimit || n < 0 || n > PlacerMaxTypedZeros)
        return false;
    int count = 0;
    bool named[PlacerMaxTypedZeros + 1] = {};
    for (const char ch : answer) {
        if (ch == '\r' || ch == '\n')
            break;
        // Blanks, commas, dots and dashes all sort below '0', which makes them separators without
        // a list of their own.
        if (ch < '0')
            continue;
        const int index = ch - '0';
        if (index < 1 || index > n || named[index] || count >= n)
            return false;
        named[index] = true;
        order[++count] = index;
    }
    if (count == 0) {
        EllipticZeroOrder(n, order);
        return true;
    }
    return count == n;
}

// Puts a new zero 0.1 % above the frequency noted in slot 0, so a note of 1.5 gives a zero at
// 1.5015. The note is cleared so that it is not used twice. False means no note or a full list,
// and ActOnSolver then asks for zeros instead.
bool AppendWorstMinimumZero(PLACEDAT& place)
{
    int& n = place.FiniteZeroCount;
    if (place.FiniteZeros[0] == 0.0 || n < 0 || n >= PlacerMaxTypedZeros)
        return false;
    place.FiniteZeros[++n] = 1.001 * place.FiniteZeros[0];
    place.FiniteZeros[0] = 0.0;
    SortPairsAscending(n, place.FiniteZeros, place.FiniteZeros);
    return true;
}

// ---------------------------------------------------------------- element codes

bool ParseCodeText(std::string_view text, std::vector<int>& codes)
{
    // Reads codes with or without separators, "88434" like "8,8,4,3,4". The result is built aside,
    // so a refused text leaves `codes` as it was. Text without digits is accepted as an empty
    // list; LadderCodes checks the count.
    if (text.size() > PlacerCodeTextLimit)
        return false;
    std::vector<int> parsed;
    for (const char ch : text) {
        if (ch < '0')
            continue;
        if (ch != '3' && ch != '4' && ch != '7' && ch != '8')
            return false;
        if (parsed.size() >= PlacerMaxCodes)
            return false;
        parsed.push_back(ch - '0');
    }
    codes = std::move(parsed);
    return true;
}

namespace {

// count codes alternating 3 and 4, the first being `first`.
void AppendAlternating(std::vector<int>& codes, int count, int first)
{
    int code = first;
    for (int i = 0; i < count; ++i) {
        codes.push_back(code);
        code = code == 4 ? 3 : 4;
    }
}

} // namespace

// Two finite zeros and three at infinity give 8 8 4 3 4. The max keeps a negative count from
// becoming a huge vector size.
std::vector<int> ZerosFirstCodes(int finite, int infinite)
{
    std::vector<int> codes(std::max(finite, 0), 8);
    AppendAlternating(codes, infinite, 4);
    return codes;
}

// Splits the zeros at infinity around the run of 8s, so that the part before it, when there is
// one, ends in a series 3 and the shunt element opening the first 8 follows it. With two finite
// zeros, three at infinity give 3 8 8 4 3, and five give 4 3 8 8 4 3 4.
std::vector<int> ZerosMiddleCodes(int finite, int infinite)
{
    const int i = std::max(infinite, 0);
    const int seed = (i + 1) % 4 == 0 ? 4 : 3;
    // The count before the 8s is half of the zeros at infinity, less one where that half would be
    // odd for an even total: 6 gives 2, not 3, and 2 gives 0.
    const int h = i / 2 - ((i + 2) % 4 == 0 ? 1 : 0);
    std::vector<int> codes;
    AppendAlternating(codes, h, seed == 4 ? 3 : 4);
    codes.insert(codes.end(), std::max(finite, 0), 8);
    AppendAlternating(codes, std::max(i - h, 0), 4);
    return codes;
}

std::optional<std::string> ReadCodeFile(const std::string& path)
{
    CodeFileLine read = ReadCodeFileLine(path, PlacerCodeFileLimit, false);
    if (read.status != CodeFileStatus::Read)
        return std::nullopt;
    return std::move(read.line);
}

bool WriteCodeFile(const std::string& path, std::string_view text)
{
    // Through a scratch file, so that a failed write leaves the old codes.
    const std::string scratch = path + ".new";
    {
        std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing flushes the buffer, so a full disk may show just here; the stream is therefore
        // tested again before the rename.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(scratch, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(scratch, path, error);
    if (error) {
        std::filesystem::remove(scratch, error);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the run

PolePlacerRun::PolePlacerRun(PlacerConsole& console, SPECDAT& spec, PLACEDAT& place, const DIMSET& dim)
    : console_(console), spec_(spec), place_(place), dim_(dim), page_(NewTextPage())
{
}

void PolePlacerRun::WriteLine(const char* format, ...)
{
    // Text beyond the page is dropped, but the cursor still advances, so it counts the lines asked
    // for, not those stored. ShowPage limits its index for that reason.
    int32_t& line = engine_.ApproxLineCursor;
    if (line >= 0 && line < TextPageLines) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(page_->Line[line], TextLineSize, format, args);
        va_end(args);
    }
    ++line;
}

// `last` is an index and is included, hence the callers' cursor - 1; with -1 nothing is shown.
void PolePlacerRun::ShowPage(int last)
{
    std::vector<std::string> lines;
    for (int i = 0; i <= std::min(last, TextPageLines - 1); ++i)
        lines.emplace_back(page_->Line[i]);
    console_.ShowLines(lines);
}

PlacerWait PolePlacerRun::Start()
{
    runState_ = StartState;
    phase_ = Phase::Idle;
    console_.SetLoadCaption("Restart");
    console_.CheckCommand(PlacerKeyAutoSolve);
    return Drive();
}

// Takes a key when the run waits for a command and otherwise returns the current wait unchanged.
// After an input fault, whichever key comes just rereads the inputs and repeats the state that
// stopped. In the solver menu the key is carried out, and a finished placement moves the run on.
PlacerWait PolePlacerRun::Feed(int key)
{
    if (wait_ != PlacerWait::Command)
        return wait_;
    if (phase_ == Phase::InputWait) {
        phase_ = Phase::Idle;
        console_.ReadInputs();
        return Drive();
    }
    if (phase_ != Phase::SolverCommand)
        return wait_;
    // The time limit and the step count belong to one press, so both start afresh before the
    // command runs.
    outOfTime_ = false;
    pressSteps_ = 0;
    const std::optional<int> placed = SolverLoop(SolverCommand(key));
    if (!placed)
        return wait_;
    phase_ = Phase::Idle;
    // A placement ends with 0 for zeros accepted, 1 for quit and 2 for restart; AutomaticState in
    // Drive uses the same mapping.
    runState_ = *placed == 0 ? SequenceState : (*placed == 1 ? QuitState : StartState);
    return Drive();
}

void PolePlacerRun::Abort()
{
    runState_ = QuitState;
    phase_ = Phase::Idle;
    wait_ = PlacerWait::Ended;
}

// Runs states until one needs the user. runState_ is left at the state that stopped, so calling
// Drive again after new input repeats it.
PlacerWait PolePlacerRun::Drive()
{
    for (;;) {
        switch (runState_) {
        case StartState:
            console_.ReadInputs();
            runState_ = place_.Mode == 0 ? AutomaticState : CheckState;
            break;
        case AutomaticState: {
            const std::optional<int> placed = BeginPlacement();
            if (!placed) {
                wait_ = PlacerWait::Command;
                return wait_;
            }
            phase_ = Phase::Idle;
            runState_ = *placed == 0 ? SequenceState : (*placed == 1 ? QuitState : StartState);
            break;
        }
        case CheckState:
            if (!CheckTypedZeros()) {
                console_.CheckCommand(PlacerKeyLoad);
                console_.SetLoadCaption("Load");
                phase_ = Phase::InputWait;
                wait_ = PlacerWait::Command;
                return wait_;
            }
            console_.SetLoadCaption("Restart");
            // The mode is tested again because the inputs may have been reread while waiting here.
            // CheckTypedZeros has set Resume by then, so automatic placement keeps the typed
            // zeros.
            runState_ = place_.Mode == 0 ? AutomaticState : SequenceState;
            break;
        case SequenceState:
            ZeroSequence();
            runState_ = LadderState;
            break;
        case LadderState:
            wait_ = PlacerWait::ElementCodes;
            return wait_;
        default:
            wait_ = PlacerWait::Ended;
            return wait_;
        }
    }
}

bool PolePlacerRun::OrderInRange()
{
    // A finite zero adds two to the order and a zero at infinity one: three finite and one at
    // infinity make order 7. On false the user has already seen the reason.
    const int order = 2 * place_.FiniteZeroCount + place_.ZerosAtInfinity;
    if (place_.ZerosAtInfinity < 1) {
        ShowSystemMessage(PlacerInfinityMessage);
        return false;
    }
    if (order < MinPrototypeOrder || order > MaxPrototypeOrder) {
        ShowSystemMessage(PrototypeOrderMessage);
        return false;
    }
    return true;
}

bool PolePlacerRun::CheckTypedZeros()
{
    place_.Resume = 1;
    const int n = std::clamp<int>(place_.FiniteZeroCount, 0, PlacerMaxTypedZeros);
    double* z = place_.FiniteZeros;
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int k = 1; k <= n - 1; ++k) {
            // Entries below 1 and NaN are never swapped. They keep their typed place, so the
            // message below names the line the user has to mend.
            if (z[k] > z[k + 1] && z[k + 1] >= 1.0) {
                std::swap(z[k], z[k + 1]);
                swapped = true;
            }
        }
    }
    for (int k = 1; k <= n; ++k) {
        if (!(z[k] > 1.0) || !std::isfinite(z[k])) {
            ShowSystemMessage(FormatText(PlacerZeroEdgeMessage, k));
            return false;
        }
        // ZeroSequence reads WorkZeros, which is filled here for typed zeros and under 'X' in
        // ActOnSolver for solved ones.
        place_.WorkZeros[k] = TransformedZero(z[k]);
    }
    // The sequence stage follows at once in manual mode: refuse orders the tables cannot hold.
    return place_.Mode == 0 || OrderInRange();
}

std::optional<int> PolePlacerRun::BeginPlacement()
{
    // Without ripple ApproxEps2 would be 0, the loss formula would give 0 dB at finite
    // frequencies, and no order could meet the mask.
    if (spec_.RippleDb == 0.0)
        spec_.RippleDb = 0.001;
    // Resume set means that the zeros in PLACEDAT are to be kept: the estimate and the questions
    // about fixed zeros are skipped and the solver starts from them.
    const bool fixed = place_.Resume != 0;
    if (!fixed) {
        place_.FiniteZeroCount = 0;
        console_.ReadInputs();
    }
    if (place_.MaskPointsAbove < 1 || !(place_.MaskFrequency[1] > 1.0)) {
        ShowSystemMessage(PlacerNoMaskMessage);
        console_.CheckCommand(PlacerKeyLoad);
        phase_ = Phase::InputWait;
        return std::nullopt;
    }
    // Ripple in dB to the square of the ripple factor: 3.01 dB gives 10^0.301 - 1 = 1.
    engine_.ApproxEps2 = std::pow(10.0, 0.1 * spec_.RippleDb) - 1.0;
    if (!fixed) {
        place_.AllPoleOrder = EstimateAllPoleOrder(place_, engine_.ApproxEps2);
        console_.SetOrderCaption(place_.AllPoleOrder > 24 ? std::string(PlacerAllPoleImpractical)
                                                          : FormatText(PlacerAllPoleCaption, place_.AllPoleOrder));
        place_.FiniteZeros[0] = 0.0;
        ZeroEntry();
    }
    solvingCalls_ = 0;
    return SolverLoop(SolverBegin());
}

void PolePlacerRun::ZeroEntry()
{
    if (place_.ZerosAtInfinity == 0)
        place_.ZerosAtInfinity = place_.AllPoleOrder;
    const bool band = BandClass(spec_);
    // Counting starts from none, so each call replaces the zeros placed before, also when
    // ActOnSolver comes here for want of a noted minimum.
    int n = 0;
    // Bounded by the solver's limit; a refused value is asked again a few times.
    for (int refusals = 0; n < PlacerMaxSolverZeros && refusals < 8;) {
        const int i = n + 1;
        const std::string caption = FormatText(band ? "Finite Bandwidth %d:" : "Finite Zero %d:", i);
        const char* prompt = band ? "Enter any fixed Bandwidth Zeros, <CR> for none "
                                  : "Enter any fixed Finite Zeros, <CR> for none";
        // A cancelled box counts as 0.0, which ends the entry like a blank answer does.
        const std::string answer = CurrentUi().InputBox(caption, prompt, "0.0").value_or("0.0");
        if (answer.find_first_not_of(" \t") == std::string::npos)
            break;
        double shown = 0.0;
        if (!ParseNumber(answer, shown)) {
            ShowSystemMessage(caption.substr(0, caption.size() - 1) + " must be a number, or 0 for none");
            ++refusals;
            continue;
        }
        if (shown == 0.0)
            break;
        // The test is made on the stored value, because in the inverse classes a valid zero is
        // shown below the reference frequency, not above it.
        const double stored = PlacerStoredFrequency(shown, spec_, dim_);
        if (!std::isfinite(stored) || !(stored > 1.0)) {
            ShowSystemMessage(FormatText(PlacerZeroEdgeMessage, i));
            ++refusals;
            continue;
        }
        place_.FiniteZeros[i] = stored;
        n = i;
    }
    place_.FiniteZeroCount = n;
    SortPairsAscending(n, place_.FiniteZeros, place_.FiniteZeros);
}

// Carries out solver letters until one ends the placement or the solver has none left. An empty
// result means that the run now waits, for a menu command or, after a missing mask, for new
// inputs; otherwise it is the 0, 1 or 2 that Feed and Drive map to a state.
std::optional<int> PolePlacerRun::SolverLoop(std::optional<char> result)
{
    while (result) {
        bool again = false;
        const std::optional<int> placed = ActOnSolver(*result, again);
        if (!again)
            return placed;
        if (++solvingCalls_ > PlacerSolvingCallCap)
            PlacerSolving = 0; // Auto Solve goes round without a command: back to the menu
        result = SolverBegin();
    }
    if (phase_ != Phase::InputWait)
        phase_ = Phase::SolverCommand;
    solvingCalls_ = 0;
    return std::nullopt;
}

std::optional<int> PolePlacerRun::ActOnSolver(char r, bool& again)
{
    // Most letters change the zeros and call for a new evaluation, so that is the default; the
    // cases that leave the solver clear `again`. 'D' from a failed step has no case: it evaluates
    // once more, which shows the marked zero.
    again = true;
    int& n = place_.FiniteZeroCount;
    switch (r) {
    case '!':
        ShowSystemMessage(PlacerTooManyZerosMessage);
        PlacerSolving = 0; // else a mask no nine zeros can meet never returns to the menu
        [[fallthrough]];
    case 'Z':
        // A finite zero raises the order by two. Without room RoomForZeros stops Auto Solve, and
        // the evaluation that follows returns to the menu with the zeros as they were.
        if (r == 'Z' && PlacerSolving != 0 && !RoomForZeros(2))
            return std::nullopt;
        if (!AppendWorstMinimumZero(place_))
            ZeroEntry();
        ShowOrder();
        return std::nullopt;
    case 'A':
        if (RoomForZeros(1))
            ++place_.ZerosAtInfinity;
        ShowOrder();
        return std::nullopt;
    case 'N':
        ShowSystemMessage(PlacerNoMaskMessage);
        console_.CheckCommand(PlacerKeyLoad);
        phase_ = Phase::InputWait;
        again = false;
        return std::nullopt;
    case 'Q':
        again = false;
        return 1;
    case 'R':
        place_.Resume = 0;
        again = false;
        return 2;
    case 'X':
        // A refused order leaves `again` set, so the user returns to the menu instead of reaching
        // the ladder stage with too many elements.
        if (!OrderInRange())
            return std::nullopt;
        for (int k = 1; k <= n; ++k)
            place_.WorkZeros[k] = TransformedZero(place_.FiniteZeros[k]);
        again = false;
        return 0;
    default:
        return std::nullopt;
    }
}

// The prototype holds at most MaxPrototypeOrder elements: Auto Solve adding `more`
// of them beyond is refused at once, and solving stops.
bool PolePlacerRun::RoomForZeros(int more)
{
    if (2 * place_.FiniteZeroCount + place_.ZerosAtInfinity + more <= MaxPrototypeOrder)
        return true;
    ShowSystemMessage(PrototypeOrderMessage);
    PlacerSolving = 0;
    return false;
}

// Once Auto Solve has changed the zeros, the all-pole estimate no longer describes them.
void PolePlacerRun::ShowOrder()
{
    console_.SetOrderCaption(FormatText("Filter order: %d", 2 * place_.FiniteZeroCount + place_.ZerosAtInfinity));
}

// ---------------------------------------------------------------- the solver

std::optional<char> PolePlacerRun::SolverBegin()
{
    // Starts an evaluation from FiniteZeros. The transforms are computed anew because new and
    // typed zeros change just the frequencies. No Newton steps are pending at first, so the zeros
    // are measured and reported before anything moves them; a letter comes back at once when there
    // are too many zeros or no mask.
    const int n = place_.FiniteZeroCount;
    if (n > PlacerMaxSolverZeros)
        return '!';
    const int m = std::min<int>(place_.MaskPointsAbove, PlacerMaskSteps);
    if (m < 1 || !(place_.MaskFrequency[1] > 1.0))
        return 'N';
    for (int k = 1; k <= n; ++k)
        engine_.ApproxZeroZ[k] = TransformedZero(place_.FiniteZeros[k]);
    engine_.ApproxZeroZ[0] = 0.0;
    place_.MaskLossDb[0] = 0.0;
    engine_.ApproxEps2 = std::pow(10.0, 0.1 * spec_.RippleDb) - 1.0;
    stepTotal_ = 6;
    stepsLeft_ = 0;
    page_ = NewTextPage();
    engine_.ApproxLineCursor = 0;
    WriteLine("%s", PlacerSolving != 0 ? " --- SOLVING ---  " : " - EVALUATION -  ");
    WriteLine("Zeros at Inf. = %d   Ripple = %4s", place_.ZerosAtInfinity, ReportNumber(spec_.RippleDb).c_str());
    for (int k = 1; k <= n; ++k)
        WriteLine("Fx[%d] = %4s%s", k, ReportNumber(place_.FiniteZeros[k]).c_str(), k == SuspectZero ? " <-- ?" : "");
    SuspectZero = 0;
    return SolverSteps();
}

void PolePlacerRun::Evaluate()
{
    // Measures the loss margin of each stop-band gap. With n zeros there are n + 1 gaps: from the
    // first mask step to the first zero, between neighbours, and from the last zero to ten times
    // the last mask step. This matches the n + 1 equations of NewtonStep, which needs these
    // margins fresh.
    const int n = place_.FiniteZeroCount;
    const int m = std::min<int>(place_.MaskPointsAbove, PlacerMaskSteps);
    const double f1 = place_.MaskFrequency[1];
    const double top = 10.0 * place_.MaskFrequency[m];
    const double* z = place_.FiniteZeros;
    engine_.ApproxFmin = f1;
    // The first gap is measured at the mask step itself. A margin is loss less need, so a negative
    // one falls short of the mask.
    engine_.ApproxAmin = ApproxLossDb(engine_, place_, f1);
    engine_.ApproxMargin = engine_.ApproxAmin - place_.MaskLossDb[1];
    RecordStopbandMinimum(engine_, place_, 2, m, f1, n > 0 ? z[1] : top);
    for (int k = 2; k <= n; ++k) {
        FindStopbandMinimum(engine_, place_, engine_.ApproxZeroZ[k - 1], engine_.ApproxZeroZ[k]);
        RecordStopbandMinimum(engine_, place_, k + 1, m, z[k - 1], z[k]);
    }
    if (n > 0) {
        FindOuterGapMinimum(engine_, place_, engine_.ApproxZeroZ[n], top);
        RecordStopbandMinimum(engine_, place_, n + 2, m, z[n], top);
    }
}

void PolePlacerRun::Report()
{
    console_.ClearLines();
    // The flag is kept for the next Auto Solve press, which adds a zero at infinity when it is set
    // and a finite zero when it is not.
    reportFlag_ = ReportStopbandMinima(engine_, place_, place_.FiniteZeroCount + 1, *page_);
    ShowPage(engine_.ApproxLineCursor - 1);
}

std::optional<char> PolePlacerRun::SolverSteps()
{
    // Each round measures first, then either takes one pending Newton step or reports and decides.
    // The report thus describes the zeros as the last step left them, also when a step failed or
    // the time ran out.
    for (;;) {
        Evaluate();
        // Each Newton step, Auto Solve's next zero and its levelling steps are steps of
        // the search: none begins once the press's time is spent.
        if ((stepsLeft_ > 0 || PlacerSolving != 0) && !outOfTime_ && !PressTimeLeft())
            outOfTime_ = true;
        if (outOfTime_)
            stepsLeft_ = 0;
        if (stepsLeft_ > 0) {
            --stepsLeft_;
            ++pressSteps_;
            const char stepped = NewtonStep();
            if (stepped == 'D')
                return 'D';
            if (stepped == 'E') {
                ShowSystemMessage(PlacerSingularMessage);
                stepsLeft_ = 0;
                PlacerSolving = 0;
            }
            continue;
        }
        Report();
        if (outOfTime_) {
            reportFlag_ = 0; // margins a search cut short are no settled result
            WriteLine("%s", StoppedEarlyLine);
            ShowPage(engine_.ApproxLineCursor - 1);
            ShowSystemMessage(PlacerSolving != 0
                                  ? FormatText(AutoSolveStoppedFormat, place_.FiniteZeroCount,
                                               SignificantText(engine_.MinimaMargin[0], 4).c_str())
                                  : FormatText(OptimizeStoppedFormat, pressSteps_));
            PlacerSolving = 0;
            return std::nullopt;
        }
        if (PlacerSolving == 0)
            return std::nullopt;
        // Auto Solve adds finite zeros while the margin in slot 0 is -10 dB or worse. From -9.9 dB
        // on, no further zero is asked for and the pending steps level the gaps instead.
        if (engine_.MinimaMargin[0] <= -10.0)
            return 'Z';
        PlacerSolving = 0;
        console_.ClearLines();
        stepsLeft_ = stepTotal_;
    }
}

// Solves a * x = b by Crout factors without row exchange, counting from 1; a is a copy because the
// factors overwrite it. For rows (2, 4) and (1, 5) with b = (10, 11): U12 = 2, L22 = 3, y = (5,
// 2), x = (1, 2). On false x may be partly written and must not be used.
bool PlacerCroutSolve(int size, PlacerMatrix a, const PlacerVector& b, PlacerVector& x)
{
    if (size < 1 || size > PlacerMaxSolverZeros + 1)
        return false;
    // The pivots are judged against the largest entry of the original row, so this must be taken
    // before factoring changes the matrix.
    PlacerVector rowScale{};
    for (int j = 1; j <= size; ++j)
        for (int i = 1; i <= size; ++i)
            rowScale[j] = std::max(rowScale[j], std::fabs(a[j][i]));
    // Coinciding minima make a row the copy of another and its pivot vanishes to
    // rounding: refuse rather than step on inf or NaN.
    auto singular = [&](int j) {
        const double p = a[j][j];
        return !std::isfinite(p) || !std::isfinite(rowScale[j]) || std::fabs(p) <= 1e-12 * rowScale[j];
    };
    for (int j = 1; j <= size - 1; ++j) {
        if (singular(j))
            return false;
        // Row j of U, whose diagonal is 1 and is not stored. The loop after it completes column j
        // + 1 of L, which supplies the next pivot.
        for (int i = j + 1; i <= size; ++i) {
            double s = a[j][i];
            for (int k = 1; k < j; ++k)
                s -= a[j][k] * a[k][i];
            a[j][i] = s / a[j][j];
        }
        for (int r = j + 1; r <= size; ++r) {
            double s = a[r][j + 1];
            for (int k = 1; k <= j; ++k)
                s -= a[r][k] * a[k][j + 1];
            a[r][j + 1] = s;
        }
    }
    // The loop stops one short of the last pivot, which the forward substitution divides by as
    // well.
    if (singular(size))
        return false;
    PlacerVector y{};
    for (int k = 1; k <= size; ++k) {
        double s = b[k];
        for (int m = 1; m < k; ++m)
            s -= a[k][m] * y[m];
        y[k] = s / a[k][k];
    }
    for (int k = size; k >= 1; --k) {
        double s = y[k];
        for (int m = k + 1; m <= size; ++m)
            s -= a[k][m] * x[m];
        x[k] = s;
    }
    for (int k = 1; k <= size; ++k)
        if (!std::isfinite(x[k]))
            return false;
    return true;
}

namespace {

constexpr int StepHalvings = 40;

// The first zero that `t` times the step carries out of its place, 0 when none: the
// zeros stay above the first mask step (the first gap is taken there), in order,
// and below infinity (z = 1).
int LowpassStepMisfit(int n, const double z[], const PlacerVector& step, double t, double edgeZ)
{
    double previous = edgeZ;
    for (int i = 1; i <= n; ++i) {
        const double moved = z[i] + t * step[i];
        if (!std::isfinite(moved) || !(moved > previous && moved < 1.0))
            return i;
        previous = moved;
    }
    return 0;
}

} // namespace

bool PolePlacerRun::LiftZerosAboveEdge()
{
    const int n = std::min(place_.FiniteZeroCount, PlacerMaxSolverZeros);
    double floor = place_.MaskFrequency[1];
    bool lifted = false;
    for (int i = 1; i <= n; ++i) {
        // The floor follows the zeros upward. With the step at 1.5, zeros at 1.4 and 1.5 move to
        // 1.5015 and 1.5030015, so they stay distinct and in order; one already higher stays and
        // becomes the base for the next.
        floor *= 1.001; // just off the step, as Auto Solve places a zero off a minimum
        if (place_.FiniteZeros[i] < floor) {
            place_.FiniteZeros[i] = floor;
            engine_.ApproxZeroZ[i] = TransformedZero(floor);
            lifted = true;
        }
        floor = place_.FiniteZeros[i];
    }
    return lifted;
}

char PolePlacerRun::NewtonStep()
{
    // One step towards equal margins. The unknowns are the n shifts of the zeros in z and, last,
    // the common margin in dB that the gaps should reach. Returns 0 when the search may go on, 'E'
    // for a singular system and 'D' when a zero cannot stay in place.
    const int n = std::min(place_.FiniteZeroCount, PlacerMaxSolverZeros);
    const int size = n + 1;
    // Zeros at or below the first mask step measure two gaps at that step: a
    // degenerate system. They are first moved just above it.
    if (LiftZerosAboveEdge())
        return 0;
    PlacerMatrix a{};
    PlacerVector b{};
    for (int j = 1; j <= size; ++j) {
        const double f = engine_.MinimaFreq[j];
        const double x = std::sqrt(1.0 - 1.0 / (f * f));
        // The change of loss at x per shift of z[i], in units of NewtonK per dB. Each row says
        // that margin j plus its change equals the common margin. For x = 0.6 and z = 0.8 the
        // coefficient is -2.14, so moving that zero up by 0.01 costs the gap about 0.37 dB.
        for (int i = 1; i <= n; ++i)
            a[j][i] = x / (x * x - engine_.ApproxZeroZ[i] * engine_.ApproxZeroZ[i]);
        a[j][size] = -NewtonK;
        b[j] = -NewtonK * engine_.MinimaMargin[j];
    }
    PlacerVector step{};
    if (!PlacerCroutSolve(size, a, b, step))
        return 'E';

    // A step that would carry a zero out of its place is shortened.
    const double edgeZ = TransformedZero(place_.MaskFrequency[1]);
    double t = 1.0;
    int misfit = LowpassStepMisfit(n, engine_.ApproxZeroZ, step, t, edgeZ);
    // Halving keeps the direction of the step. After 40 halvings the factor is about 1e-12,
    // practically no move, so a misfit that remains is reported instead of pursued.
    for (int h = 0; misfit != 0 && h < StepHalvings; ++h) {
        t *= 0.5;
        misfit = LowpassStepMisfit(n, engine_.ApproxZeroZ, step, t, edgeZ);
    }

    // The page is reused between steps, so old lines are blanked, including some below the cursor,
    // before a shorter listing is written over them.
    for (int i = 0; i <= std::min(engine_.ApproxLineCursor + 10, TextPageLines - 1); ++i)
        std::snprintf(page_->Line[i], TextLineSize, " ");
    engine_.ApproxLineCursor = 0;
    // SolverSteps has already counted this step off, so the first of six shows 6 - 5 = 1.
    WriteLine("ITERATION No.= %d ", stepTotal_ - stepsLeft_);
    WriteLine(" ");
    WriteLine("Zeros at Inf. = %d   Ripple = %4s", place_.ZerosAtInfinity, ReportNumber(spec_.RippleDb).c_str());
    if (misfit != 0) {
        // Leaves before a zero has been changed, so the listing that follows shows the last valid
        // placement with this zero marked.
        SuspectZero = misfit;
        return 'D';
    }
    for (int i = 1; i <= n; ++i) {
        const double z = engine_.ApproxZeroZ[i] + t * step[i];
        engine_.ApproxZeroZ[i] = z;
        // Inverse of TransformedZero, keeping both lists in step: z = 0.6 gives sqrt(1 / 0.64) =
        // 1.25.
        place_.FiniteZeros[i] = std::sqrt(1.0 / (1.0 - z * z));
        WriteLine("Fx[%d] = %4s", i, ReportNumber(place_.FiniteZeros[i]).c_str());
    }
    return 0;
}

std::optional<char> PolePlacerRun::SolverCommand(int key)
{
    // Carries out one menu key on the zeros of the last evaluation. A letter goes on to
    // ActOnSolver; nothing means that the key just showed something or is unknown, and the menu
    // stays.
    const double f1 = place_.MaskFrequency[1];
    switch (key) {
    case PlacerKeyOptimize:
        if (place_.Quiet == 0)
            console_.ClearLines();
        stepTotal_ = stepsLeft_ = 4;
        return SolverSteps();
    case PlacerKeyBandedge:
        ShowSystemMessage(FormatText(PlacerBandedgeMessage, FrequencyAtLoss(engine_, place_, 3.0, 0.999 * f1)));
        return std::nullopt;
    case PlacerKeyAnalyze:
        console_.ClearLines();
        TransferFunctionTable(engine_, place_, *page_);
        ShowPage(engine_.ApproxLineCursor - 1);
        return std::nullopt;
    case PlacerKeyMask: {
        console_.ClearLines();
        engine_.ApproxLineCursor = 0;
        WriteLine("    Mask :");
        WriteLine(" ");
        const int m = std::min<int>(place_.MaskPointsAbove, PlacerMaskSteps);
        for (int k = 1; k <= m; ++k)
            WriteLine("%5.2f %4.1f dB ", place_.MaskFrequency[k], place_.MaskLossDb[k]);
        ShowPage(engine_.ApproxLineCursor - 1);
        return std::nullopt;
    }
    case PlacerKeyAutoSolve:
        PlacerSolving = 1;
        if (reportFlag_ != 0)
            return 'A';
        console_.CheckCommand(PlacerKeyContinue);
        return 'Z';
    case PlacerKeyContinue: {
        const double cutoff = FrequencyAtLoss(engine_, place_, spec_.BandwidthLevelDb, 0.999 * f1);
        const double edge3 = FrequencyAtLoss(engine_, place_, 3.0, 0.999 * f1);
        // LadderValues multiplies the element values by NormEdge3dB. A search result of 0 is
        // replaced by 1, no scaling, as it would turn those values into zeros.
        spec_.NormEdge3dB = cutoff == 0.0 ? 1.0 : cutoff;
        spec_.NormRippleEdge = edge3 == 0.0 ? 1.0 : edge3;
        return 'X';
    }
    case PlacerKeyQuit:
    case PlacerKeyLoad:
        return static_cast<char>(key);
    default:
        return std::nullopt;
    }
}

// ---------------------------------------------------------------- zero sequence

void PolePlacerRun::ZeroSequence()
{
    // Clears the polynomials of an earlier run, asks in which order the ladder takes the finite
    // zeros, and computes the natural modes. WorkZeros must hold the transformed zeros, in the
    // order listed, on entry.
    for (double* a : {place_.PoleRe, place_.PoleIm, place_.PolyNumerator, place_.PolyA, place_.PolyScaledNumerator,
                      place_.PolyB})
        std::fill(a, a + ApproxPolySize, 0.0);
    const int n = std::clamp<int>(place_.FiniteZeroCount, 0, PlacerMaxTypedZeros);
    page_ = NewTextPage();
    engine_.ApproxLineCursor = 0;
    console_.ClearLines();
    WriteLine("Zero Sequence");
    WriteLine(" ");
    for (int k = 1; k <= n; ++k)
        WriteLine(" %d) %5.3f", k, place_.FiniteZeros[k]);
    WriteLine(" ");
    WriteLine("#,#.-> (in box below)");
    ShowPage(engine_.ApproxLineCursor - 1);

    std::string shown = " ";
    for (int k = 1; k <= n; ++k)
        shown += FormatText("%d, ", k);
    // Blanks the last comma: three zeros show as 1, 2, 3. Without zeros the text is a single blank
    // and the index would fall before its start.
    if (n > 0)
        shown[shown.size() - 2] = ' ';
    int order[PlacerMaxTypedZeros + 1] = {};
    for (;;) {
        const std::string answer =
            CurrentUi().InputBox("Enter Sequence of Zeros", shown + " <CR> Auto", shown).value_or(shown);
        if (ParseZeroSequence(answer, n, order))
            break;
        ShowSystemMessage(FormatText(PlacerSequenceMessage, n));
    }
    double transformed[PlacerMaxTypedZeros + 1] = {};
    for (int k = 1; k <= n; ++k)
        transformed[k] = place_.WorkZeros[k];
    for (int k = 1; k <= n; ++k)
        place_.ZeroSequence[k] = transformed[order[k]];
    // A finite zero fills two slots, and a zero at infinity one, with z = 1. Two finite zeros and
    // three at infinity give order 7: slots 1 to 4 in pairs, 5 to 7 at 1.
    for (int k = 1; k <= n; ++k)
        place_.WorkZeros[2 * k - 1] = place_.WorkZeros[2 * k] = place_.ZeroSequence[k];
    place_.FilterOrder = 2 * n + place_.ZerosAtInfinity;
    for (int i = 2 * n + 1; i <= std::min<int>(place_.FilterOrder, ApproxPolySize - 1); ++i)
        place_.WorkZeros[i] = 1.0;

    place_.EdgeRatio = 0.0;
    page_ = NewTextPage();
    console_.ClearLines();
    place_.ModeFactorCount = SynthesizeNaturalModes(place_, *page_, spec_.RippleDb);
    if (place_.Quiet == 0)
        ShowPage(page_->LastLine);
}

// ---------------------------------------------------------------- ladder codes and values

bool PolePlacerRun::LadderCodes(int choice)
{
    // Fetches the element codes from the file (0), from the two standard layouts (1 and 2) or from
    // the user (3). On false codes_ is unchanged and the run goes on waiting for a choice. The
    // standard layouts fit the zeros by construction and skip the checks.
    const int n = place_.FiniteZeroCount;
    const int infinite = place_.ZerosAtInfinity;
    std::string text;
    switch (choice) {
    case 0: {
        CodeFileLine recalled = ReadCodeFileLine(PlacerCodeFileName, PlacerCodeFileLimit, false);
        if (recalled.status == CodeFileStatus::Missing)
            ShowSystemMessage(PlacerNoCodesMessage);
        if (recalled.status != CodeFileStatus::Read)
            return false;
        text = std::move(recalled.line);
        break;
    }
    case 1:
        codes_ = ZerosFirstCodes(n, infinite);
        return true;
    case 2:
        codes_ = ZerosMiddleCodes(n, infinite);
        return true;
    case 3:
        text = CurrentUi().InputBox(PlacerCodesCaption, PlacerCodesPrompt, PlacerCodesDefault).value_or(PlacerCodesDefault);
        break;
    default:
        return false;
    }
    std::vector<int> codes;
    if (!ParseCodeText(text, codes)) {
        ShowSystemMessage(PlacerCodeTextMessage);
        return false;
    }
    const std::string signs(static_cast<size_t>(std::max(n, 0)), '+');
    // The check is silent on codes out of succession: ask it quietly, then say why.
    int error = 0;
    if (CheckZeroOrder(0, infinite, 0, n, 1, error, signs, text) != 0) {
        ShowSystemMessage(ZeroOrderFault(0, infinite, 0, n, signs, text));
        return false;
    }
    // A code stands for one zero: 3 and 4 for one at infinity, 7 and 8 for a finite one. Two
    // finite zeros and three at infinity thus need five codes.
    if (static_cast<int>(codes.size()) != n + infinite) {
        ShowSystemMessage(PlacerCodeTextMessage);
        return false;
    }
    // Codes are saved after passing the checks, so a refused text does not replace the stored
    // ones. A failed save is reported, but the codes are used all the same.
    if (choice == 3 && !WriteCodeFile(PlacerCodeFileName, text))
        ShowSystemMessage(PlacerCodeFileError);
    codes_ = std::move(codes);
    return true;
}

namespace {

using ElementList = std::array<double, ElementSlots>;

// Element values by position, counted from 1. A position with a single element leaves 0 in the
// other list, which FarEndResistance uses to tell the kinds apart.
struct LadderPass {
    ElementList inductance{};
    ElementList capacitance{};
};

// Works on copies of the polynomials so that the passes from both ends start from the same ones.
// The scaled numerator enters just for double termination, and the codes are shifted to start at
// 1, as the extraction expects.
LadderPass Extract(const PLACEDAT& place, bool doubleTermination, const std::vector<int>& codes, const double zeros[])
{
    std::array<double, ApproxPolySize> p{};
    std::array<double, ApproxPolySize> q{};
    for (int i = 0; i < ApproxPolySize; ++i) {
        p[i] = place.PolyA[i] + (doubleTermination ? place.PolyScaledNumerator[i] : 0.0);
        q[i] = place.PolyB[i];
    }
    std::array<int, PlacerMaxCodes + 2> list{};
    const int count = std::min<int>(static_cast<int>(codes.size()), PlacerMaxCodes);
    for (int i = 0; i < count; ++i)
        list[i + 1] = codes[i];
    LadderPass pass;
    SynthesizeLadder(place.ModeFactorCount, count, list.data(), p.data(), q.data(), zeros, 0.0, pass.inductance.data(),
                     pass.capacitance.data());
    return pass;
}

// Compares one physical element as both passes see it, each normalised to its own end. A last
// capacitor of 1.5 from the near end and 3 from the far end gives 3 / 1.5 = 2; for an inductor the
// ratio is inverted, 1.5 / 3 = 0.5. Position 2 serves when the other kind stands first.
double FarEndResistance(const LadderPass& first, const LadderPass& second, int n)
{
    if (first.inductance[n] == 0.0)
        return second.inductance[1] == 0.0 ? second.capacitance[1] / first.capacitance[n]
                                           : second.capacitance[2] / first.capacitance[n];
    return (first.capacitance[n] == 0.0 && second.capacitance[1] == 0.0) ? first.inductance[n] / second.inductance[1]
                                                                        : first.inductance[n] / second.inductance[2];
}

} // namespace

PlacerWait PolePlacerRun::FeedCodeChoice(int choice)
{
    if (wait_ != PlacerWait::ElementCodes || !LadderCodes(choice))
        return wait_;
    LadderValues();
    runState_ = 1;
    wait_ = PlacerWait::Ended;
    return wait_;
}

void PolePlacerRun::LadderValues()
{
    // Extracts the ladder for codes_, lists it, and stores g and the K and Q values in SPECDAT. It
    // needs the polynomials and the zero sequence that ZeroSequence has left in PLACEDAT.
    page_ = NewTextPage();
    for (int i = 0; i <= 24; ++i) {
        spec_.GValue[i] = 0.0;
        spec_.GValueZero[i] = 0.0;
    }
    const bool doubleTermination = spec_.TerminationRatio != 0.0;
    const int n = std::clamp<int>(place_.FiniteZeroCount, 0, PlacerMaxTypedZeros);
    const int m = std::clamp<int>(place_.ModeFactorCount, 0, ApproxPolySize - 1);
    double order[PlacerMaxTypedZeros + 1] = {};
    // Copied before the sequence is reversed for the second pass: the first extraction and the
    // resonator frequencies in the listing need the near-end order.
    std::copy(place_.ZeroSequence, place_.ZeroSequence + n + 1, order);
    if (!doubleTermination)
        std::fill(place_.PolyScaledNumerator, place_.PolyScaledNumerator + m + 1, 0.0);
    place_.EdgeRatio = 0.0;
    const LadderPass first = Extract(place_, doubleTermination, codes_, order);
    const int count = static_cast<int>(codes_.size());
    const int length = 2 * n + place_.ZerosAtInfinity;

    double far = 0.0;
    if (doubleTermination) {
        std::vector<int> ends;
        if (count == 1) {
            ends = {codes_[0]};
        } else {
            const int nextToLast = codes_[count - 2];
            // The second pass needs two codes at most, as FarEndResistance reads just its
            // positions 1 and 2. They run from the far end, so 8 8 4 3 4 gives 4, 3; with a 7 or 8
            // next to last the pair keeps its order.
            const bool keep = nextToLast == 7 || nextToLast == 8;
            ends = {keep ? nextToLast : codes_[count - 1], keep ? codes_[count - 1] : nextToLast};
        }
        std::reverse(place_.ZeroSequence + 1, place_.ZeroSequence + n + 1);
        const LadderPass second = Extract(place_, doubleTermination, ends, place_.ZeroSequence);
        far = FarEndResistance(first, second, length);
    } else {
        // A single termination has no second end to match, so the ripple sets the value: 0.1 dB
        // gives 1.0116, and 0.9886 when the ladder opens with a shunt element.
        far = std::pow(10.0, 0.05 * spec_.RippleDb);
        if (!codes_.empty() && (codes_[0] == 4 || codes_[0] == 8))
            far = 1.0 / far;
    }

    engine_.ApproxLineCursor = 0;
    WriteLine(" Reference Lowpass : ");
    WriteLine(" ");
    int32_t& line = engine_.ApproxLineCursor;
    PrintLadderElement(engine_, *page_, 1.0, 0.0, 0.0, 1, line);
    double* g = spec_.GValue;
    double* s = spec_.GValueZero;
    bool negative = false;
    int j = 1;
    int nextZero = 1;
    for (const int code : codes_) {
        // A code 7 or 8 writes position j + 1 too, so the loop ends while that slot is still
        // inside both the pass lists and the g array.
        if (j + 1 > ElementSlots - 1 || j + 1 > 24)
            break;
        if (code == 3 || code == 4) {
            const bool series = code == 3;
            g[j] = series ? first.inductance[j] : first.capacitance[j];
            PrintLadderElement(engine_, *page_, series ? g[j] : 0.0, series ? 0.0 : g[j], 0.0, series ? 3 : 2, line);
            negative = negative || g[j] < 0.0;
            j += 1;
            continue;
        }
        if (code != 7 && code != 8)
            continue;
        const bool seven = code == 7;
        // Resonators take the zeros in extraction order. When none is left, w = 0 lists the
        // frequency as 1.
        const double w = nextZero <= n ? order[nextZero++] : 0.0;
        const double f = std::sqrt(1.0 / (1.0 - w * w));
        g[j] = seven ? first.inductance[j] : first.capacitance[j];
        PrintLadderElement(engine_, *page_, seven ? g[j] : 0.0, seven ? 0.0 : g[j], 0.0, seven ? 3 : 2, line);
        // g holds the inductance of the parallel circuit of an 8 and the capacitance of the series
        // circuit of a 7; s holds the other element of the pair.
        g[j + 1] = seven ? first.capacitance[j + 1] : first.inductance[j + 1];
        s[j + 1] = seven ? first.inductance[j + 1] : first.capacitance[j + 1];
        PrintLadderElement(engine_, *page_, g[j + 1], s[j + 1], f, seven ? 4 : 5, line);
        negative = negative || g[j] < 0.0 || g[j + 1] < 0.0 || s[j + 1] < 0.0;
        j += 2;
    }
    spec_.Order = length;
    PrintLadderElement(engine_, *page_, far, 0.0, 0.0, 1, line);
    if (negative)
        ShowSystemMessage(PlacerNegativeMessage);
    // The scaling follows the listing, so the page shows the values before it: with NormEdge3dB at
    // 1.2 a printed 1.5 is stored as 1.8. The terminations are set afterwards and stay unscaled,
    // and the K and Q values need both in place.
    for (int i = 1; i <= length && i <= 23; ++i) {
        g[i] *= spec_.NormEdge3dB;
        s[i] *= spec_.NormEdge3dB;
    }
    g[0] = 1.0;
    g[std::min(length + 1, 24)] = far;
    ComputeKQValues(spec_, std::min(length, 23));
    if (place_.Quiet == 0) {
        console_.ClearLines();
        ShowPage(engine_.ApproxLineCursor - 1);
    }
}

} // namespace corvane
