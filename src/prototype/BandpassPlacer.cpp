/*
 * Turns the placer's input texts into PLACEDAT and SPECDAT and back, and steps a run from Load
 * through zero placement to the choice of element codes. Advance moves through the run states
 * until one has to wait for the user; Run and the placement result decide where it goes next.
 * Automatic runs loop in SessionLetter between the solver's letters and the zero lists, while
 * manual runs check the typed zeros and go straight to ordering. Both paths meet in ZeroSequence,
 * which fixes the extraction order and prepares the polynomials' zeros for the ladder stage. The
 * WorkZeros array is shared by all of this and changes meaning on the way.
 */
#include "prototype/BandpassPlacer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "design/NumberText.h"
#include "design/TextFormat.h"
#include "prototype/BandpassPlacerShared.h"
#include "prototype/CodeFile.h"
#include "platform/Ui.h"

// Placement: the inputs, the code file, the run machine, the placement stage and the
// zero sequence. The solver is in BandpassSearch, its texts in BandpassReport, the
// ladder stage in BandpassLadder.

namespace corvane {

using namespace bandpass_placer;

namespace {

// A newline at the end of the text adds no empty last line, and an empty text gives an empty list.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

const std::string& BandpassZeroOrderText() { return ZeroOrderText(); }

namespace {

// A memo value in the frequency unit, with the digits that read back into the block.
std::string FrequencyText(double hertz)
{
    const double factor = DimBlock->FrequencyFactor;
    return RoundTripText(Shown(hertz), hertz, [factor](double shown) { return shown * factor; });
}

// ReadMaskLine reads this layout back: the blank before the comma in its format takes up the
// padding that %-8s adds here.
std::string MaskLine(const PLACEDAT& place, int i)
{
    return FormatText("%d) %-8s, %-8s\n", i, FrequencyText(place.MaskFrequency[i]).c_str(),
                      RoundTripText(place.MaskLossDb[i]).c_str());
}

} // namespace

// ---- Inputs ----

void ShowBandpassPlacerInputs(const PLACEDAT& place, const SPECDAT& spec, BandpassPlacerInputs& in)
{
    in.mode = place.Mode != 0 ? 1 : 0;
    in.edit2 = FormatText("%d,%d", place.ZerosAtDc, place.ZerosAtInfinity);
    in.edit3 = RoundTripText(spec.RippleDb);
    in.memo.clear();
    // ParseBandpassPlacerInputs finds memo rows by position, so the rows and headings written here
    // must stay in step with its line arithmetic. Manual mode has no headings; the mask has one
    // before each side.
    if (in.mode == 1) {
        in.panel1 = "Number of Finite Zeros:";
        in.edit1 = FormatText("%d", place.FiniteZeroCount);
        in.panel3 = FormatText(" #) Zero Freq (%s)", Unit().c_str());
        for (int i = 1; i <= std::clamp(place.FiniteZeroCount, 0, BandpassMaxOrder); ++i)
            in.memo += FormatText("%d) %-8s\n", i, FrequencyText(place.FiniteZeros[i]).c_str());
    } else {
        in.panel1 = " Rej. Steps (Low, High):";
        in.edit1 = FormatText("%d,%d", place.MaskPointsBelow, place.MaskPointsAbove);
        in.panel3 = FormatText(" #) Step Freq. (%s), Atten (dB)", Unit().c_str());
        const int below = std::clamp(place.MaskPointsBelow, 0, BandpassMaxMaskPoints);
        // The total cannot fall under the lower count, so the second loop starts where the first
        // ended and is at worst empty; neither passes the last mask slot.
        const int total = std::clamp(MaskCount(place), below, BandpassMaxMaskPoints);
        in.memo += "Lower Stopband\n";
        for (int i = 1; i <= below; ++i)
            in.memo += MaskLine(place, i);
        in.memo += "Upper Stopband\n";
        for (int i = below + 1; i <= total; ++i)
            in.memo += MaskLine(place, i);
    }
    // A finite zero adds two to the order, an extreme zero one: 3 finite, 1 at DC and 1 at
    // infinity give 2*3+1+1 = 8.
    in.panel16 = FormatText("Filter order: %d", 2 * place.FiniteZeroCount + place.ZerosAtDc + place.ZerosAtInfinity);
}

namespace {

// Two counts "a , b"; each one the text does not give keeps its value.
void ReadPair(const std::string& text, int& a, int& b) { std::sscanf(text.c_str(), "%d , %d", &a, &b); }

// The row number is read only to get past it; the caller's position decides the slot. A row with a
// frequency but no loss changes the frequency alone.
void ReadMaskLine(const std::string& line, PLACEDAT& place, int i)
{
    int index = 0;
    double f = 0.0, loss = 0.0;
    const int got = std::sscanf(line.c_str(), "%d) %lf , %lf", &index, &f, &loss);
    // A line without a finite number keeps what the mask had.
    if (got >= 2 && std::isfinite(f * DimBlock->FrequencyFactor))
        place.MaskFrequency[i] = f * DimBlock->FrequencyFactor;
    if (got >= 3 && std::isfinite(loss))
        place.MaskLossDb[i] = loss;
}

} // namespace

// The finite count is stored before the extreme counts are checked, because the order limit covers
// their sum. Each sscanf target is preset with the stored value, so text without a number changes
// nothing.
void ParseBandpassPlacerInputs(const BandpassPlacerInputs& in, PLACEDAT& place, SPECDAT& spec)
{
    place.Mode = in.mode;
    const std::vector<std::string> lines = SplitLines(in.memo);
    // A row deleted from the memo reads as empty, so its stored value stays.
    auto line = [&](size_t k) { return k < lines.size() ? lines[k] : std::string(); };
    if (in.mode == 1) {
        int count = place.FiniteZeroCount;
        std::sscanf(in.edit1.c_str(), "%d", &count);
        if (count < 0 || count > BandpassMaxFiniteZeros) {
            ShowSystemMessage(FiniteCountMessage);
        } else {
            place.FiniteZeroCount = count;
            // Rows are read up to the new count. Raising it from 2 to 3 finds no third row yet, so
            // slot 3 keeps what it held until the memo is shown again.
            for (int i = 1; i <= count; ++i) {
                int index = 0;
                double f = 0.0;
                if (std::sscanf(line(i - 1).c_str(), "%d) %lf", &index, &f) == 2 &&
                    std::isfinite(f * DimBlock->FrequencyFactor))
                    place.FiniteZeros[i] = f * DimBlock->FrequencyFactor;
            }
        }
    } else {
        int below = place.MaskPointsBelow, above = place.MaskPointsAbove;
        ReadPair(in.edit1, below, above);
        const int oldBelow = std::clamp(place.MaskPointsBelow, 0, BandpassMaxMaskPoints);
        const int oldTotal = std::clamp(MaskCount(place), oldBelow, BandpassMaxMaskPoints);
        for (int i = 1; i <= oldBelow; ++i)
            ReadMaskLine(line(static_cast<size_t>(i)), place, i);
        for (int i = oldBelow + 1; i <= oldTotal; ++i)
            ReadMaskLine(line(static_cast<size_t>(i + 1)), place, i);
        if (below < 0 || above < 0 || below + above > BandpassMaxMaskPoints) {
            ShowSystemMessage(MaskCountMessage);
        } else {
            place.MaskPointsBelow = below;
            place.MaskPointsAbove = above;
        }
    }
    int dc = place.ZerosAtDc, inf = place.ZerosAtInfinity;
    ReadPair(in.edit2, dc, inf);
    // With 9 finite zeros, 18 of the 32 are taken and at most 14 extreme zeros pass.
    if (dc < 0 || inf < 0 || 2 * place.FiniteZeroCount + dc + inf > BandpassMaxOrder) {
        ShowSystemMessage(ZeroCountsMessage);
    } else {
        place.ZerosAtDc = dc;
        place.ZerosAtInfinity = inf;
    }
    std::sscanf(in.edit3.c_str(), "%lf", &spec.RippleDb);
}

// ---- Codes and the Bandcode file ----

std::vector<int> ReadElementCodes(std::string_view text)
{
    std::vector<int> codes;
    // Blanks and commas lie below '0' and drop out. Codes are single characters, so "12" gives 1
    // and 2, not twelve.
    for (const char ch : text)
        if (ch >= '0')
            codes.push_back(ch - '0');
    return codes;
}

bool ReadBandcode(const std::string& path, std::string& text)
{
    CodeFileLine read = ReadCodeFileLine(path, BandcodeLineLimit, true);
    // The caller's text is replaced even when the result is false.
    text = std::move(read.line);
    return read.status == CodeFileStatus::Read;
}

void WriteBandcode(const std::string& path, std::string_view text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) // a folder we cannot write to keeps the last codes
        file << text;
}

// The stored values are transformed ones, so each is turned back into a frequency to find its side
// of the geometric band centre. EdgeRatio must therefore be set before the call.
void AutomaticZeroOrder(const PLACEDAT& place, double order[])
{
    const int n = std::clamp(place.FiniteZeroCount, 0, BandpassMaxFiniteZeros);
    const double f0 = std::sqrt(place.PassbandLow * place.PassbandHigh);
    std::vector<double> lower, upper;
    for (int i = 1; i <= n; ++i) {
        const double z = place.ZeroSequence[i];
        (PlacerFrequency(z, place.PassbandHigh, place.EdgeRatio) < f0 ? lower : upper).push_back(z);
    }
    // This order stands when the zeros lie on one side only, where there is nothing to alternate.
    for (int i = 1; i <= n; ++i)
        order[i] = place.ZeroSequence[i];
    if (lower.empty() || upper.empty())
        return;
    bool takeUpper = upper.size() > lower.size();
    size_t l = 0, u = 0;
    for (int i = 1; i <= n; ++i) {
        // When one side runs out, the other supplies the rest whatever the turn. Three upper zeros
        // and one lower come out as U1, L1, U2, U3.
        if ((takeUpper && u < upper.size()) || l >= lower.size())
            order[i] = upper[u++];
        else
            order[i] = lower[l++];
        takeUpper = !takeUpper;
    }
}

// One code per sign follows the opening 3, and the closing codes depend on which extreme count is
// larger and on the last sign's code. Signs "-+" with d equal to v give "3 5 8 1 4 2 "; with d
// larger, "2 5 8 1 4 2 ".
std::string AutomaticCodes(std::string_view signs, int d, int v)
{
    std::string codes = "3 ";
    int last = 3;
    for (const char s : signs) {
        last = s == '-' ? 5 : 8;
        codes += s == '-' ? "5 " : "8 ";
    }
    if (d == v) {
        codes += last == 5 ? "4 1 2 " : "1 4 2 ";
    } else if (v > d) {
        codes += last == 5 ? "4 1 3 " : "1 4 3 ";
    } else {
        // Replacing one character is enough because the opening code is a single digit at the
        // front.
        codes[0] = '2';
        codes += last == 8 ? "1 4 2 " : "4 1 2 ";
    }
    return codes;
}

// Each round restores at most one zero at either extreme, and the code pair switches between 1/3
// and 2/4 from round to round, starting with 1/3 after a final code 2. From (0, 0) to (2, 1) after
// such a code the tail is "1 3 2 ".
std::string RestoredExtremeCodes(std::string_view codes, int d, int v, int dc, int inf)
{
    const std::vector<int> list = ReadElementCodes(codes);
    bool flag = !list.empty() && list.back() == 2;
    std::string tail;
    // A round that adds nothing ends the loop, so counts already equal return an empty text.
    for (bool added = true; added;) {
        added = false;
        if (d < dc) {
            tail += flag ? "1 " : "2 ";
            ++d;
            added = true;
        }
        if (v < inf) {
            tail += flag ? "3 " : "4 ";
            ++v;
            added = true;
        }
        flag = !flag;
    }
    return tail;
}

// ---- The run machine ----

BandpassPlacerRun::BandpassPlacerRun(SPECDAT& spec, PLACEDAT& place, CIRCUIT& circuit, std::string bandcodePath)
    : spec_(spec), place_(place), circuit_(circuit), bandcodePath_(std::move(bandcodePath))
{
    place_.Mode = 0;
    place_.Resume = 0;
    place_.BandForm = 1;
    place_.Quiet = 0;
    place_.FiniteZeroCount = 0;
    place_.ModeFactorCount = 0;
    // The edges lie evenly about the centre: centre 100 and bandwidth 10 give 95 and 105.
    place_.PassbandLow = spec_.CenterFrequency - 0.5 * spec_.Bandwidth;
    place_.PassbandHigh = spec_.CenterFrequency + 0.5 * spec_.Bandwidth;
    // Mask points kept as ratios to the centre frequency (below 50); 0 stays unset.
    const double f0 = spec_.CenterFrequency;
    const int below = place_.MaskPointsBelow;
    for (int i = 1; i <= std::clamp(MaskCount(place_), 0, BandpassMaxMaskPoints); ++i) {
        const double value = place_.MaskFrequency[i];
        // Ratios point away from the centre on both sides: at a centre of 1000, a ratio of 1.25
        // becomes 800 below and 1250 above. Values of 50 or more are taken as frequencies already.
        if (value > 0.0 && value < 50.0)
            place_.MaskFrequency[i] = i > below ? f0 * value : f0 / value;
    }
    console_ = {PlacerFirstLine};
    ShowBandpassPlacerInputs(place_, spec_, inputs_);
}

// Showing after parsing puts the stored value back over a refused entry and lays the memo out
// again for the new counts, which the next parse relies on.
void BandpassPlacerRun::EditChanged()
{
    ParseBandpassPlacerInputs(inputs_, place_, spec_);
    ShowBandpassPlacerInputs(place_, spec_, inputs_);
}

// The texts are rebuilt from the stored data without being parsed first. A first switch to manual
// gets one zero, so that the memo has a row to type in.
void BandpassPlacerRun::SetMode(int mode)
{
    selected_ = PlacerLoad;
    inputs_.mode = mode;
    place_.Mode = mode;
    if (mode == 1 && place_.FiniteZeroCount == 0)
        place_.FiniteZeroCount = 1;
    ShowBandpassPlacerInputs(place_, spec_, inputs_);
}

void BandpassPlacerRun::Run(char selected)
{
    if (wait_ == BandpassPlacerWait::Codes || wait_ == BandpassPlacerWait::Finished || wait_ == BandpassPlacerWait::Closed)
        return; // Run is disabled from the ladder stage on
    outOfTime_ = false;
    pressIterations_ = 0;
    if (!running_) {
        if (selected != PlacerLoad)
            return;
        // A zero here makes ZeroEntry ask for fixed zeros instead of placing a candidate left by
        // an earlier run.
        place_.WorkZeros[0] = 0.0;
        running_ = true;
        loadCaption_ = "Restart";
        // Caption and selection are set before Advance because a refusal inside it sets both back
        // to Load.
        selected_ = PlacerAutoSolve;
        Advance();
        return;
    }
    // The command wait: repeating the previous command takes a second press.
    const char letter = selected == lastKey_ ? PlacerNoLetter : selected;
    // The cleared letter is what gets remembered, so pressing one command three times sends it,
    // then no letter, then the command again.
    lastKey_ = letter;
    // The run state is still the manual check, so whichever command is selected, this parses the
    // inputs and checks them again.
    if (wait_ == BandpassPlacerWait::RunOnly) {
        Advance();
        return;
    }
    // No value means that the solver waits again and the wait stays as it is.
    const std::optional<int> r = SessionLetter(SolverCommand(letter));
    if (r && AfterSession(*r))
        Advance();
}

void BandpassPlacerRun::Close()
{
    running_ = false;
    // Advance has no case for this state and returns at once if it is entered.
    runState_ = 99;
    wait_ = BandpassPlacerWait::Closed;
}

// The run state is set to the entry state of the stored mode, so the next Load starts over there.
// Zeros and masks are left alone.
void BandpassPlacerRun::BackToLoad()
{
    selected_ = PlacerLoad;
    loadCaption_ = "Load";
    running_ = false;
    runState_ = place_.Mode != 0 ? 1 : 0;
    wait_ = BandpassPlacerWait::Load;
}

// Result 0 means the zeros are accepted, 1 quits, and anything else returns to Load. True tells
// the caller to go on with Advance.
bool BandpassPlacerRun::AfterSession(int r)
{
    if (r == 0) {
        runState_ = 'M';
        return true;
    }
    if (r == 1)
        Close();
    else
        BackToLoad();
    return false;
}

// Each case either sets the next state and loops, or leaves a wait behind and returns. The usual
// paths are 0, 'M', 'S' for automatic and 1, 'M', 'S' for manual.
void BandpassPlacerRun::Advance()
{
    for (;;) {
        // Only the first start finds -1; the mode is taken from the inputs then, not at
        // construction, since the user may have changed it.
        if (runState_ == -1)
            runState_ = inputs_.mode;
        switch (runState_) {
        case 0:
        case 'P': {
            const std::optional<int> r = SessionBegin();
            if (!r) {
                wait_ = BandpassPlacerWait::Command;
                return;
            }
            if (!AfterSession(*r))
                return;
            break;
        }
        case 1:
            if (!ManualZeroCheck()) {
                wait_ = BandpassPlacerWait::RunOnly;
                return;
            }
            // The check has just parsed the inputs again, so the mode may differ from the one the
            // run started with.
            runState_ = place_.Mode == 0 ? 'P' : 'M';
            loadCaption_ = "Restart";
            break;
        case 'M':
            // The refusal has already set the wait, either Command or Load.
            if (!LadderOrderFits())
                return;
            ZeroSequence();
            runState_ = 'S';
            break;
        case 'S':
            LadderBegin();
            wait_ = BandpassPlacerWait::Codes;
            return;
        default:
            return;
        }
    }
}

// On success the typed frequencies are sorted and their transformed values stored; on failure the
// machine stays in this state until Run is pressed again.
bool BandpassPlacerRun::ManualZeroCheck()
{
    PLACEDAT& p = place_;
    p.Resume = 1;
    ParseBandpassPlacerInputs(inputs_, p, spec_);
    const int n = std::clamp(p.FiniteZeroCount, 0, BandpassMaxFiniteZeros);
    // A value under 0.01 is not moved forward, so an empty row keeps its place: 5, 0, 3 stays as
    // typed and zero 2 is the one reported.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 1; i < n; ++i)
            if (p.FiniteZeros[i] > p.FiniteZeros[i + 1] && p.FiniteZeros[i + 1] >= 0.01) {
                std::swap(p.FiniteZeros[i], p.FiniteZeros[i + 1]);
                swapped = true;
            }
    }
    auto waitForRun = [&](const std::string& message) {
        ShowSystemMessage(message);
        selected_ = PlacerLoad;
        loadCaption_ = "Load";
        return false;
    };
    if ((p.ZerosAtDc + p.ZerosAtInfinity) % 2 != 0)
        return waitForRun(ManualParityMessage);
    for (int i = 1; i <= n; ++i) {
        const double f = p.FiniteZeros[i];
        // A zero on a band edge has no finite transformed value either.
        if (f < 0.001 || (f >= p.PassbandLow && f <= p.PassbandHigh))
            return waitForRun(FormatText(InvalidZeroFormat, i));
        const double z = PlacerZ(f, p.PassbandLow, p.PassbandHigh);
        p.WorkZeros[i] = z;
        // In automatic mode the 'X' letter in SessionLetter fills ZeroSequence instead.
        if (p.Mode == 1)
            p.ZeroSequence[i] = z;
    }
    return true;
}

// ---- Placement stage ----

std::optional<int> BandpassPlacerRun::SessionBegin()
{
    PLACEDAT& p = place_;
    // A resumed run with a mask keeps its zeros and enters the solver without reading the inputs
    // again.
    if (p.Resume == 1 && MaskCount(p) >= 1)
        return SessionLetter(SolverEnter());
    // Cleared before parsing, so that in automatic mode the order limit is tested on the extreme
    // zeros alone.
    p.FiniteZeroCount = 0;
    ParseBandpassPlacerInputs(inputs_, p, spec_);
    if (spec_.RippleDb == 0.0)
        spec_.RippleDb = 0.001;
    const int m = MaskCount(p);
    if (m > BandpassMaxMaskPoints) {
        p.Resume = 0;
        return 2;
    }
    // Sorting, with each loss moved along with its frequency, puts the highest lower point at
    // index below and the lowest upper point right after it. ZeroEntry also relies on the last
    // point being the highest.
    SortPairsAscending(m, p.MaskFrequency, p.MaskLossDb);
    if (p.Resume == 1)
        return SessionLetter(SolverEnter());
    const int below = p.MaskPointsBelow;
    // The innermost points are the stop-band edges; with none below, the 0 Hz slot
    // stands for the lower edge. The upper band needs a point of its own.
    p.MaskFrequency[0] = 0.0;
    // With a pass band of 95 to 105 and two points below, 80, 90, 110 passes, while 80, 100, 110
    // is refused. A point exactly on a band edge is accepted.
    if (p.MaskPointsAbove < 1 || p.MaskFrequency[below] > p.PassbandLow || p.MaskFrequency[below + 1] < p.PassbandHigh) {
        ShowSystemMessage(BadMaskMessage);
        p.Resume = 0;
        return 2;
    }
    if (!ZeroEntry()) {
        p.Resume = 0;
        return 2;
    }
    return SessionLetter(SolverEnter());
}

// Carries out each letter the solver returns and enters the solver again, until it gives none
// (waiting) or a letter ends the placement.
std::optional<int> BandpassPlacerRun::SessionLetter(std::optional<char> letter)
{
    PLACEDAT& p = place_;
    while (letter) {
        switch (*letter) {
        case '!':
            ShowSystemMessage(TooManyZerosMessage);
            autoSolving_ = false;
            [[fallthrough]];
        case 'Z':
            if (!ZeroEntry()) {
                p.Resume = 0;
                return 2;
            }
            break;
        case 'A':
            // One zero is added at each extreme, which keeps their sum even and raises the order
            // by two: 30 may grow to 32, 32 may not grow.
            if (2 * p.FiniteZeroCount + p.ZerosAtDc + p.ZerosAtInfinity + 2 > BandpassMaxOrder) {
                ShowSystemMessage(ZeroCountsMessage);
                autoSolving_ = false;
            } else {
                p.ZerosAtDc += 1;
                p.ZerosAtInfinity += 1;
            }
            break;
        case PlacerQuit:
            return 1;
        case PlacerLoad:
            p.Resume = 0;
            return 2;
        case 'X':
            // WorkZeros still holds frequencies here. They must be saved now, because ZeroSequence
            // overwrites the array with transformed values, two slots to a zero.
            for (int i = 1; i <= p.FiniteZeroCount; ++i) {
                p.FiniteZeros[i] = p.WorkZeros[i];
                p.ZeroSequence[i] = PlacerZ(p.WorkZeros[i], p.PassbandLow, p.PassbandHigh);
            }
            return 0;
        default:
            break;
        }
        // The texts must follow the new counts, or a later parse would put the old ones back.
        ShowBandpassPlacerInputs(p, spec_, inputs_);
        letter = SolverEnter();
    }
    return std::nullopt;
}

// Slot 0 of WorkZeros chooses the job: 0 asks the user for fixed zeros, anything else is a
// frequency at which to add one. The result is false only when the question about extreme zeros is
// cancelled.
bool BandpassPlacerRun::ZeroEntry()
{
    PLACEDAT& p = place_;
    if (p.WorkZeros[0] == 0.0) {
        while ((p.ZerosAtDc + p.ZerosAtInfinity) % 2 != 0) {
            ShowSystemMessage(EntryParityMessage);
            const auto answer = CurrentUi().InputBox("Re-Enter Extreme Zeros", "Zeros @ DC, Zeros @ inf.", " ");
            if (!answer)
                return false;
            int dc = p.ZerosAtDc, inf = p.ZerosAtInfinity;
            ReadPair(*answer, dc, inf);
            // An answer out of range is dropped and the stored counts, still odd, bring the
            // question up again.
            if (dc < 0 || inf < 0 || dc + inf > BandpassMaxOrder)
                continue;
            p.ZerosAtDc = dc;
            p.ZerosAtInfinity = inf;
        }
        int count = 0;
        // A refused entry is asked again, a few times at most.
        for (int i = 1, refusals = 0; refusals < 8;) {
            if (i > BandpassMaxOrder) {
                ShowSystemMessage(TooManyZerosMessage);
                break;
            }
            const std::string caption = FormatText("Finite Zero (%s) %d", Unit().c_str(), i);
            const auto answer = CurrentUi().InputBox(caption + ":", "Enter any fixed Zeros, <CR> for none ", " ");
            // Cancel, a blank answer or a plain 0 ends the list; the zeros accepted so far stay.
            if (!answer || answer->find_first_not_of(" \t") == std::string::npos)
                break;
            double f = 0.0;
            const bool number = ParseNumber(*answer, f);
            if (number && f == 0.0)
                break;
            const double stored = f * DimBlock->FrequencyFactor;
            if (!number || !(f > 0.0) || !std::isfinite(stored)) {
                ShowSystemMessage(caption + " must be a number above 0, or none");
                // Refusals add up over the whole entry, not per zero; the eighth ends it.
                ++refusals;
                continue;
            }
            p.WorkZeros[i] = stored;
            count = i;
            ++i;
        }
        p.FiniteZeroCount = count;
    } else if (p.FiniteZeroCount >= BandpassMaxOrder) {
        ShowSystemMessage(TooManyZerosMessage);
        p.WorkZeros[0] = 0.0;
    } else {
        // Just off the minimum, so that the new zero does not sit on a mask point: away
        // from the pass band, unless that is past ten times the last mask point (where
        // the search no longer looks) or onto a zero placed there before.
        const double candidate = p.WorkZeros[0];
        const bool above = candidate >= p.PassbandLow;
        // With a pass band of 95 to 105, a candidate at 110 gives 110.11 outward and about 109.89
        // inward.
        const double outward = above ? candidate * 1.001 : candidate / 1.001;
        const double inward = above ? candidate / 1.001 : candidate * 1.001;
        const double far = 10.0 * p.MaskFrequency[MaskCount(p)];
        const bool taken = std::any_of(p.WorkZeros + 1, p.WorkZeros + 1 + p.FiniteZeroCount,
                                       [outward](double zero) { return std::fabs(zero - outward) < 1e-5; });
        // The inward place is used only if it stays outside the pass band. A candidate at 105.05
        // would land near 104.95, so it goes outward even if that spot is far or taken.
        const bool inwardInStopBand = above ? inward > p.PassbandHigh : inward < p.PassbandLow;
        // Raised only after the search for a taken spot, which must cover just the slots already
        // filled.
        p.FiniteZeroCount += 1;
        p.WorkZeros[p.FiniteZeroCount] = (outward > far || taken) && inwardInStopBand ? inward : outward;
        // Marks the candidate as used, so the same one is not placed twice.
        p.WorkZeros[0] = 0.0;
    }
    // Slot 0 is left out of the sort because it is the candidate marker, not a zero.
    std::sort(p.WorkZeros + 1, p.WorkZeros + 1 + p.FiniteZeroCount);
    return true;
}

// Refused before the zero sequence: a ladder the design cannot keep would be lost at
// the first save.
bool BandpassPlacerRun::LadderOrderFits()
{
    const PLACEDAT& p = place_;
    const int order = 2 * std::clamp(p.FiniteZeroCount, 0, BandpassMaxFiniteZeros) + p.ZerosAtDc + p.ZerosAtInfinity;
    if (order <= BandpassLadderMaxOrder)
        return true;
    ShowSystemMessage(FormatText(LadderOrderFormat, order, BandpassLadderMaxOrder));
    if (p.Mode == 0) {
        // The solver placed the zeros: its command wait keeps them while the extreme
        // zeros are made fewer, and Continue tries again.
        wait_ = BandpassPlacerWait::Command;
        return false;
    }
    BackToLoad(); // typed zeros stay in the memo
    return false;
}

// ---- Zero sequence ----

namespace {

// Zero numbers of a sequence answer, up to a carriage return; other characters separate.
std::vector<int> SequenceDigits(const std::string& answer)
{
    // Digits are taken one by one, so "312" and "3,1,2" read alike; that works because there are
    // at most 9 finite zeros.
    std::vector<int> digits;
    for (const char ch : answer) {
        if (ch == '\r')
            break;
        if (ch >= '0' && ch <= '9')
            digits.push_back(ch - '0');
    }
    return digits;
}

} // namespace

// Needs FiniteZeros for display and ZeroSequence holding the matching transformed values in the
// same order. It leaves the chosen order in ZeroSequence and the full zero list in WorkZeros.
void BandpassPlacerRun::ZeroSequence()
{
    PLACEDAT& p = place_;
    for (double* a : {p.PoleRe, p.PoleIm, p.PolyNumerator, p.PolyA, p.PolyScaledNumerator, p.PolyB})
        std::fill(a, a + ApproxPolySize, 0.0);
    // Comes first because the automatic order and the DC slots further down both use this ratio.
    p.EdgeRatio = p.PassbandLow / p.PassbandHigh;
    const int n = std::clamp(p.FiniteZeroCount, 0, BandpassMaxFiniteZeros);

    auto page = NewTextPage();
    int32_t cursor = 0;
    Put(*page, cursor, "Zero Sequence ");
    Put(*page, cursor, " ");
    for (int i = 1; i <= n; ++i)
        Put(*page, cursor, " %d) %5.3f (%s)", i, Shown(p.FiniteZeros[i]), Unit().c_str());
    Put(*page, cursor, " ");
    Put(*page, cursor, "#,#..-> (in box below)");
    ShowPage(*page, cursor - 1);

    // The offered answer is the full list, so accepting it or cancelling keeps the zeros as
    // numbered. Clearing the box gives the automatic order, as does having no finite zeros, since
    // the list then holds no digit.
    std::string ascending;
    for (int i = 1; i <= n; ++i)
        ascending += FormatText("%d, ", i);
    if (!ascending.empty())
        ascending.resize(ascending.size() - 2);
    const std::string shown = " " + ascending;

    double order[BandpassMaxFiniteZeros + 1] = {};
    for (;;) {
        const std::string answer =
            CurrentUi().InputBox("Enter Sequence of Zeros ", shown + " <CR> Auto", shown).value_or(shown);
        const std::vector<int> digits = SequenceDigits(answer);
        const bool named = std::all_of(digits.begin(), digits.end(), [n](int d) { return d >= 1 && d <= n; });
        if (digits.empty()) {
            AutomaticZeroOrder(p, order);
            break;
        }
        if (static_cast<int>(digits.size()) == n && named) {
            // Answer 3,1,2 puts stored zero 3 first. The separate array keeps the stored values
            // readable until all are picked.
            for (int i = 1; i <= n; ++i)
                order[i] = p.ZeroSequence[digits[static_cast<size_t>(i - 1)]];
            break;
        }
        ShowSystemMessage(FormatText(ZeroCountFormat, n));
    }
    for (int i = 1; i <= n; ++i) {
        // A finite zero fills two neighbouring slots: zero 1 takes 1 and 2, zero 2 takes 3 and 4.
        p.WorkZeros[2 * i - 1] = p.WorkZeros[2 * i] = order[i];
        p.ZeroSequence[i] = order[i];
    }
    p.FilterOrder = std::min(2 * n + p.ZerosAtDc + p.ZerosAtInfinity, BandpassMaxOrder);
    // Extreme zeros follow the finite ones, DC first. With 2 finite, 1 at DC and 1 at infinity the
    // order is 6, slot 5 gets 1/EdgeRatio and slot 6 gets 1.
    for (int i = 2 * n + 1; i <= p.FilterOrder; ++i)
        p.WorkZeros[i] = i <= 2 * n + p.ZerosAtDc ? 1.0 / p.EdgeRatio : 1.0;
    auto modes = NewTextPage();
    // Must run after the zero list and FilterOrder are complete, since it works from the same
    // block.
    p.ModeFactorCount = SynthesizeNaturalModes(p, *modes, spec_.RippleDb);
    ShowPage(*modes, modes->LastLine);
}

} // namespace corvane
