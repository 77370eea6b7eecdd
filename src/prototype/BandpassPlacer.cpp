#include "prototype/BandpassPlacer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "design/NumberText.h"
#include "design/TextFormat.h"
#include "prototype/CodeFile.h"
#include "prototype/LadderPass.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

constexpr double TwoPi = 6.283185308;
constexpr int SeriesLength = 6;
// The report shows margins to 0.01 dB. A series gets somewhere when it betters the
// worst margin by more than that, or the levels' misfit by more than ProgressShare.
constexpr double ReportResolution = 0.01;
constexpr double ProgressShare = 0.01;

std::string& ZeroOrderText()
{
    static std::string text = " None";
    return text;
}

std::string Unit() { return FieldText(DimBlock->FrequencyUnit); }
double Shown(double hertz) { return hertz / DimBlock->FrequencyFactor; }

// Marks zero k's line of a solver report as the one in question.
void FlagZeroLine(TextPage& page, int k)
{
    const std::string head = FormatText("Fx[%d] =", k);
    for (int i = 0; i < TextPageLines; ++i) {
        std::string line = page.Line[i];
        if (line.rfind(head, 0) == 0 && line.find("<-- ?") == std::string::npos) {
            std::snprintf(page.Line[i], TextLineSize, "%s <-- ?", line.c_str());
            return;
        }
    }
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

template <typename... Args>
void Put(TextPage& page, int32_t& cursor, const char* format, Args... args)
{
    page.NextLine = cursor;
    if constexpr (sizeof...(Args) == 0)
        WriteLine(page, "%s", format);
    else
        WriteLine(page, "%s", FormatText(format, args...).c_str());
    cursor += 1;
}

int MaskCount(const PLACEDAT& p) { return p.MaskPointsBelow + p.MaskPointsAbove; }
bool DoublyTerminated(const SPECDAT& s) { return s.TerminationRatio != 0.0; }

} // namespace

const std::string& BandpassZeroOrderText() { return ZeroOrderText(); }

namespace {

// A memo value in the frequency unit, with the digits that read back into the block.
std::string FrequencyText(double hertz)
{
    const double factor = DimBlock->FrequencyFactor;
    return RoundTripText(Shown(hertz), hertz, [factor](double shown) { return shown * factor; });
}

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
        const int total = std::clamp(MaskCount(place), below, BandpassMaxMaskPoints);
        in.memo += "Lower Stopband\n";
        for (int i = 1; i <= below; ++i)
            in.memo += MaskLine(place, i);
        in.memo += "Upper Stopband\n";
        for (int i = below + 1; i <= total; ++i)
            in.memo += MaskLine(place, i);
    }
    in.panel16 = FormatText("Filter order: %d", 2 * place.FiniteZeroCount + place.ZerosAtDc + place.ZerosAtInfinity);
}

namespace {

// Two counts "a , b"; each one the text does not give keeps its value.
void ReadPair(const std::string& text, int& a, int& b) { std::sscanf(text.c_str(), "%d , %d", &a, &b); }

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

void ParseBandpassPlacerInputs(const BandpassPlacerInputs& in, PLACEDAT& place, SPECDAT& spec)
{
    place.Mode = in.mode;
    const std::vector<std::string> lines = SplitLines(in.memo);
    auto line = [&](size_t k) { return k < lines.size() ? lines[k] : std::string(); };
    if (in.mode == 1) {
        int count = place.FiniteZeroCount;
        std::sscanf(in.edit1.c_str(), "%d", &count);
        if (count < 0 || count > BandpassMaxFiniteZeros) {
            ShowSystemMessage(FiniteCountMessage);
        } else {
            place.FiniteZeroCount = count;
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
    for (const char ch : text)
        if (ch >= '0')
            codes.push_back(ch - '0');
    return codes;
}

bool ReadBandcode(const std::string& path, std::string& text)
{
    CodeFileLine read = ReadCodeFileLine(path, BandcodeLineLimit, true);
    text = std::move(read.line);
    return read.status == CodeFileStatus::Read;
}

void WriteBandcode(const std::string& path, std::string_view text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) // a folder we cannot write to keeps the last codes
        file << text;
}

void AutomaticZeroOrder(const PLACEDAT& place, double order[])
{
    const int n = std::clamp(place.FiniteZeroCount, 0, BandpassMaxFiniteZeros);
    const double f0 = std::sqrt(place.PassbandLow * place.PassbandHigh);
    std::vector<double> lower, upper;
    for (int i = 1; i <= n; ++i) {
        const double z = place.ZeroSequence[i];
        (PlacerFrequency(z, place.PassbandHigh, place.EdgeRatio) < f0 ? lower : upper).push_back(z);
    }
    for (int i = 1; i <= n; ++i)
        order[i] = place.ZeroSequence[i];
    if (lower.empty() || upper.empty())
        return;
    bool takeUpper = upper.size() > lower.size();
    size_t l = 0, u = 0;
    for (int i = 1; i <= n; ++i) {
        if ((takeUpper && u < upper.size()) || l >= lower.size())
            order[i] = upper[u++];
        else
            order[i] = lower[l++];
        takeUpper = !takeUpper;
    }
}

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
        codes[0] = '2';
        codes += last == 8 ? "1 4 2 " : "4 1 2 ";
    }
    return codes;
}

std::string RestoredExtremeCodes(std::string_view codes, int d, int v, int dc, int inf)
{
    const std::vector<int> list = ReadElementCodes(codes);
    bool flag = !list.empty() && list.back() == 2;
    std::string tail;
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
    place_.PassbandLow = spec_.CenterFrequency - 0.5 * spec_.Bandwidth;
    place_.PassbandHigh = spec_.CenterFrequency + 0.5 * spec_.Bandwidth;
    // Mask points kept as ratios to the centre frequency (below 50); 0 stays unset.
    const double f0 = spec_.CenterFrequency;
    const int below = place_.MaskPointsBelow;
    for (int i = 1; i <= std::clamp(MaskCount(place_), 0, BandpassMaxMaskPoints); ++i) {
        const double value = place_.MaskFrequency[i];
        if (value > 0.0 && value < 50.0)
            place_.MaskFrequency[i] = i > below ? f0 * value : f0 / value;
    }
    console_ = {PlacerFirstLine};
    ShowBandpassPlacerInputs(place_, spec_, inputs_);
}

void BandpassPlacerRun::EditChanged()
{
    ParseBandpassPlacerInputs(inputs_, place_, spec_);
    ShowBandpassPlacerInputs(place_, spec_, inputs_);
}

void BandpassPlacerRun::SetMode(int mode)
{
    selected_ = PlacerLoad;
    inputs_.mode = mode;
    place_.Mode = mode;
    if (mode == 1 && place_.FiniteZeroCount == 0)
        place_.FiniteZeroCount = 1;
    ShowBandpassPlacerInputs(place_, spec_, inputs_);
}

void BandpassPlacerRun::ShowPage(const TextPage& page, int last)
{
    console_.clear();
    for (int i = 0; i <= std::min(last, TextPageLines - 1); ++i)
        console_.emplace_back(page.Line[i]);
}

void BandpassPlacerRun::Run(char selected)
{
    if (wait_ == BandpassPlacerWait::Codes || wait_ == BandpassPlacerWait::Finished || wait_ == BandpassPlacerWait::Closed)
        return; // Run is disabled from the ladder stage on
    if (!running_) {
        if (selected != PlacerLoad)
            return;
        place_.WorkZeros[0] = 0.0;
        running_ = true;
        loadCaption_ = "Restart";
        selected_ = PlacerAutoSolve;
        Advance();
        return;
    }
    // The command wait: repeating the previous command takes a second press.
    const char letter = selected == lastKey_ ? PlacerNoLetter : selected;
    lastKey_ = letter;
    if (wait_ == BandpassPlacerWait::RunOnly) {
        Advance();
        return;
    }
    const std::optional<int> r = SessionLetter(SolverCommand(letter));
    if (r && AfterSession(*r))
        Advance();
}

void BandpassPlacerRun::Close()
{
    running_ = false;
    runState_ = 99;
    wait_ = BandpassPlacerWait::Closed;
}

void BandpassPlacerRun::BackToLoad()
{
    selected_ = PlacerLoad;
    loadCaption_ = "Load";
    running_ = false;
    runState_ = place_.Mode != 0 ? 1 : 0;
    wait_ = BandpassPlacerWait::Load;
}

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

void BandpassPlacerRun::Advance()
{
    for (;;) {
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
            runState_ = place_.Mode == 0 ? 'P' : 'M';
            loadCaption_ = "Restart";
            break;
        case 'M':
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

bool BandpassPlacerRun::ManualZeroCheck()
{
    PLACEDAT& p = place_;
    p.Resume = 1;
    ParseBandpassPlacerInputs(inputs_, p, spec_);
    const int n = std::clamp(p.FiniteZeroCount, 0, BandpassMaxFiniteZeros);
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
        if (p.Mode == 1)
            p.ZeroSequence[i] = z;
    }
    return true;
}

// ---- Placement stage ----

std::optional<int> BandpassPlacerRun::SessionBegin()
{
    PLACEDAT& p = place_;
    if (p.Resume == 1 && MaskCount(p) >= 1)
        return SessionLetter(SolverEnter());
    p.FiniteZeroCount = 0;
    ParseBandpassPlacerInputs(inputs_, p, spec_);
    if (spec_.RippleDb == 0.0)
        spec_.RippleDb = 0.001;
    const int m = MaskCount(p);
    if (m > BandpassMaxMaskPoints) {
        p.Resume = 0;
        return 2;
    }
    SortPairsAscending(m, p.MaskFrequency, p.MaskLossDb);
    if (p.Resume == 1)
        return SessionLetter(SolverEnter());
    const int below = p.MaskPointsBelow;
    // The innermost points are the stop-band edges; with none below, the 0 Hz slot
    // stands for the lower edge. The upper band needs a point of its own.
    p.MaskFrequency[0] = 0.0;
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
            for (int i = 1; i <= p.FiniteZeroCount; ++i) {
                p.FiniteZeros[i] = p.WorkZeros[i];
                p.ZeroSequence[i] = PlacerZ(p.WorkZeros[i], p.PassbandLow, p.PassbandHigh);
            }
            return 0;
        default:
            break;
        }
        ShowBandpassPlacerInputs(p, spec_, inputs_);
        letter = SolverEnter();
    }
    return std::nullopt;
}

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
            if (!answer || answer->find_first_not_of(" \t") == std::string::npos)
                break;
            double f = 0.0;
            const bool number = ParseNumber(*answer, f);
            if (number && f == 0.0)
                break;
            const double stored = f * DimBlock->FrequencyFactor;
            if (!number || !(f > 0.0) || !std::isfinite(stored)) {
                ShowSystemMessage(caption + " must be a number above 0, or none");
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
        // Just off the minimum, so that the new zero does not sit on a mask point.
        const double candidate = p.WorkZeros[0];
        p.FiniteZeroCount += 1;
        p.WorkZeros[p.FiniteZeroCount] = candidate >= p.PassbandLow ? candidate * 1.001 : candidate / 1.001;
        p.WorkZeros[0] = 0.0;
    }
    std::sort(p.WorkZeros + 1, p.WorkZeros + 1 + p.FiniteZeroCount);
    return true;
}

// ---- Solver ----

void BandpassPlacerRun::WriteSolverHeading(TextPage& page)
{
    int32_t& cursor = approx_.ApproxLineCursor;
    Put(page, cursor, " Zeros:  DC = %d   Inf.= %d ", place_.ZerosAtDc, place_.ZerosAtInfinity);
    Put(page, cursor, " %4.3f dB Passband: %5.3f - %5.3f (%s)", spec_.RippleDb, Shown(place_.PassbandLow),
        Shown(place_.PassbandHigh), Unit().c_str());
    Put(page, cursor, " ");
}

std::optional<char> BandpassPlacerRun::SolverEnter()
{
    PLACEDAT& p = place_;
    const int n = p.FiniteZeroCount;
    const int m = MaskCount(p);
    if (n > BandpassMaxFiniteZeros || m > BandpassMaxMaskPoints || n < 0 || m < 0)
        return '!';
    approx_.ApproxEps2 = std::pow(10.0, 0.1 * spec_.RippleDb) - 1.0;
    const double f1 = p.PassbandLow, f2 = p.PassbandHigh;
    if (p.Resume == 0)
        std::copy(p.WorkZeros + 1, p.WorkZeros + 1 + n, p.FiniteZeros + 1);
    page_ = NewTextPage();
    approx_.ApproxLineCursor = 0;
    Put(*page_, approx_.ApproxLineCursor, autoSolving_ ? " --- SOLVING ---  " : " - EVALUATION -  ");
    WriteSolverHeading(*page_);
    nLow_ = nHigh_ = 0;
    for (int i = 1; i <= n; ++i) {
        nLow_ += p.FiniteZeros[i] < f1 ? 1 : 0;
        nHigh_ += p.FiniteZeros[i] > f2 ? 1 : 0;
        Put(*page_, approx_.ApproxLineCursor, "Fx[%d] = %9.4f %s%s", i, Shown(p.FiniteZeros[i]), Unit().c_str(),
            i == flaggedZero_ ? " <-- ?" : "");
    }
    flaggedZero_ = 0;
    p.MaskLossDb[0] = p.MaskLossDb[1];
    p.MaskFrequency[0] = 0.0;
    p.MaskLossDb[m + 1] = p.MaskLossDb[m];
    p.MaskFrequency[m + 1] = 10.0 * p.MaskFrequency[m];
    approx_.ApproxF1Sq = f1 * f1;
    approx_.ApproxF2Sq = f2 * f2;
    for (int i = 1; i <= n; ++i)
        approx_.ApproxZeroZ[i] = PlacerZ(p.FiniteZeros[i], f1, f2);
    remaining_ = 0;
    seriesDone_ = 0;
    EvaluateMinima();
    best_ = {WorstMargin(), LevelMisfit()};
    return SolverLoop();
}

void BandpassPlacerRun::EvaluateMinima()
{
    PLACEDAT& p = place_;
    ApproxState& s = approx_;
    const int n = p.FiniteZeroCount;
    const int m = MaskCount(p);
    const int below = p.MaskPointsBelow;
    const double fA = p.MaskFrequency[below], fB = p.MaskFrequency[below + 1];
    const double far = 10.0 * p.MaskFrequency[m];
    const double* z = s.ApproxZeroZ;
    const double* F = p.FiniteZeros;
    auto atEdge = [&](double f, int k) {
        s.ApproxFmin = f;
        s.ApproxAmin = ApproxLossDb(s, p, f);
        s.ApproxMargin = s.ApproxAmin - p.MaskLossDb[k];
    };
    if (LowerBandFree()) {
        // DC zeros and no lower mask: the gap is the zero at DC itself, no requirement.
        s.ApproxFmin = 0.0;
        s.ApproxAmin = ApproxZeroLoss;
        s.ApproxMargin = ApproxZeroLoss - p.MaskLossDb[0];
    } else if (nLow_ == 0) {
        atEdge(fA, below);
    } else {
        FindStopbandMinimum(s, p, p.PassbandHigh / p.PassbandLow, z[1]);
    }
    RecordStopbandMinimum(s, p, 1, m, 0.0, nLow_ > 0 ? F[1] : fA);
    for (int g = 2; g <= nLow_; ++g) {
        FindStopbandMinimum(s, p, z[g - 1], z[g]);
        RecordStopbandMinimum(s, p, g, m, F[g - 1], F[g]);
    }
    if (nLow_ > 0) {
        atEdge(fA, below);
        RecordStopbandMinimum(s, p, nLow_ + 1, m, F[nLow_], fA);
    }
    atEdge(fB, below + 1);
    RecordStopbandMinimum(s, p, nLow_ + 2, m, fB, nHigh_ > 0 ? F[nLow_ + 1] : far);
    if (nHigh_ > 0) {
        for (int j = nLow_ + 1; j <= n - 1; ++j) {
            FindStopbandMinimum(s, p, z[j], z[j + 1]);
            RecordStopbandMinimum(s, p, j + 2, m, F[j], F[j + 1]);
        }
        FindStopbandMinimum(s, p, z[n], 1.0);
        // The loss falls towards its one minimum in the gap: past the mask's far end
        // the gap's smallest loss is at that end.
        if (s.ApproxFmin > far)
            atEdge(far, m);
        RecordStopbandMinimum(s, p, n + 2, m, F[n], far);
    }
}

bool BandpassPlacerRun::FinishSeries()
{
    for (;;) {
        if (remaining_ > 0) {
            if (!Iterate())
                return false;
            continue;
        }
        if (!SeriesGotNowhere())
            return true;
        RestartSeriesGuarded();
    }
}

std::optional<char> BandpassPlacerRun::SolverLoop()
{
    PLACEDAT& p = place_;
    const int n = p.FiniteZeroCount;
    for (;;) {
        if (!FinishSeries())
            return 'D';
        if (seriesDone_ > 0 && !autoSolving_)
            CrossEdgesIfBetter();
        settled_ = ReportStopbandMinima(approx_, p, n + 2, *page_);
        // A finished series that could not level the margins says why and flags the zero;
        // so does a step refused outright.
        const bool seriesEnded = seriesDone_ > 0 && !autoSolving_;
        std::string why = seriesEnded && !MarginsEqualPerSide() ? UnequalMarginsReason() : std::string();
        if (!stepRefused_.empty())
            why = stepRefused_;
        stepRefused_.clear();
        if (!why.empty() && heldZero_ > 0)
            FlagZeroLine(*page_, heldZero_);
        ShowPage(*page_, approx_.ApproxLineCursor - 1);
        if (!why.empty())
            ShowSystemMessage(FormatText(UnequalMarginsFormat, why.c_str()));
        if (autoSolving_) {
            if (approx_.MinimaMargin[0] <= -10.0)
                return ZeroAtWorstMinimum();
            autoSolving_ = false;
            StartSeries();
            continue;
        }
        return std::nullopt;
    }
}

// Auto Solve's next zero goes where the worst stop-band minimum sits. At 0 Hz no finite
// zero can go (a candidate of 0 would ask for the fixed zeros afresh, again and again):
// a zero at DC lifts it, with one at infinity to keep the extreme zeros even. Past the
// largest order that pair is refused with a message and Auto Solve stops.
char BandpassPlacerRun::ZeroAtWorstMinimum()
{
    PLACEDAT& p = place_;
    if (p.FiniteZeros[0] > 0.0) {
        p.WorkZeros[0] = p.FiniteZeros[0];
        return 'Z';
    }
    std::copy(p.FiniteZeros + 1, p.FiniteZeros + 1 + p.FiniteZeroCount, p.WorkZeros + 1);
    return 'A';
}

namespace {

// A better end of a series: level beats unequal, then the larger worst margin.
bool Better(bool level, double worst, bool otherLevel, double otherWorst)
{
    if (level != otherLevel)
        return level;
    return worst > otherWorst + ReportResolution;
}

} // namespace

int BandpassPlacerRun::TransitionZero(const double f[]) const
{
    const PLACEDAT& p = place_;
    const double fA = p.MaskFrequency[p.MaskPointsBelow], fB = p.MaskFrequency[p.MaskPointsBelow + 1];
    for (int k = 1; k <= p.FiniteZeroCount; ++k) {
        const bool lower = p.MaskPointsBelow > 0 && f[k] > fA && f[k] < p.PassbandLow;
        if (lower || (f[k] > p.PassbandHigh && f[k] < fB))
            return k;
    }
    return 0;
}

bool BandpassPlacerRun::CoincidingZeros(const double f[], int& k, int& j) const
{
    for (k = 2; k <= place_.FiniteZeroCount; ++k)
        for (j = 1; j < k; ++j)
            if (std::fabs(f[k] - f[j]) < 1e-5)
                return true;
    return false;
}

// A zero typed between a stop-band edge and the pass band shares the edge's gap with
// its neighbour, so Newton cannot level the margins from there. The series is run once
// more with each such zero mirrored across its edge into the stop band, and the better
// end is kept: where only the crossing levels the margins, the zero crosses.
void BandpassPlacerRun::CrossEdgesIfBetter()
{
    PLACEDAT& p = place_;
    ApproxState& s = approx_;
    const int n = p.FiniteZeroCount;
    if (TransitionZero(seriesStart_.f) == 0)
        return;
    const double fA = p.MaskFrequency[p.MaskPointsBelow], fB = p.MaskFrequency[p.MaskPointsBelow + 1];
    struct End {
        double z[BandpassMaxFiniteZeros + 1] = {};
        double f[BandpassMaxFiniteZeros + 1] = {};
        int held = 0, remaining = 0, done = 0, flagged = 0;
        double target = 0.0;
        bool noPivot = false, stuck = false, guarded = false;
        std::string refused;
        Best best;
    } typed;
    std::copy(s.ApproxZeroZ, s.ApproxZeroZ + n + 1, typed.z);
    std::copy(p.FiniteZeros, p.FiniteZeros + n + 1, typed.f);
    typed.held = heldZero_, typed.target = heldTarget_, typed.noPivot = noPivot_, typed.stuck = stuck_;
    typed.guarded = guarded_, typed.remaining = remaining_, typed.done = seriesDone_, typed.refused = stepRefused_;
    typed.best = best_;
    typed.flagged = flaggedZero_;
    const bool typedLevel = MarginsEqualPerSide();
    const double typedWorst = WorstMargin();

    double f[BandpassMaxFiniteZeros + 1] = {};
    std::copy(seriesStart_.f, seriesStart_.f + n + 1, f);
    for (int k = 1; k <= n; ++k) {
        if (p.MaskPointsBelow > 0 && f[k] > fA && f[k] < p.PassbandLow) {
            const double outer = k > 1 && f[k - 1] < fA ? f[k - 1] : 0.0;
            f[k] = std::max(2.0 * fA - f[k], 0.5 * (outer + fA));
        } else if (f[k] > p.PassbandHigh && f[k] < fB) {
            const double outer = k < n && f[k + 1] > fB ? f[k + 1] : 2.0 * fB;
            f[k] = std::min(2.0 * fB - f[k], 0.5 * (fB + outer));
        }
    }
    for (int k = 1; k <= n; ++k) {
        p.FiniteZeros[k] = f[k];
        s.ApproxZeroZ[k] = PlacerZ(f[k], p.PassbandLow, p.PassbandHigh);
    }
    SortPairsAscending(n, p.FiniteZeros, s.ApproxZeroZ);
    int second = 0, first = 0;
    if (!CoincidingZeros(p.FiniteZeros, second, first)) {
        EvaluateMinima();
        best_ = {WorstMargin(), LevelMisfit()};
        // Newton starts afresh from the mirrored guess: it gets a second series to settle.
        StartSeries();
        bool finished = FinishSeries();
        if (finished && !MarginsEqualPerSide()) {
            StartSeries();
            finished = FinishSeries();
        }
        seriesDone_ += typed.done;
        if (finished && Better(MarginsEqualPerSide(), WorstMargin(), typedLevel, typedWorst))
            return;
    }
    std::copy(typed.z, typed.z + n + 1, s.ApproxZeroZ);
    std::copy(typed.f, typed.f + n + 1, p.FiniteZeros);
    EvaluateMinima();
    heldZero_ = typed.held, heldTarget_ = typed.target, noPivot_ = typed.noPivot, stuck_ = typed.stuck;
    guarded_ = typed.guarded, remaining_ = typed.remaining, seriesDone_ = typed.done, stepRefused_ = typed.refused;
    best_ = typed.best;
    flaggedZero_ = typed.flagged;
}

void BandpassPlacerRun::StartSeries()
{
    remaining_ = SeriesLength;
    seriesDone_ = 0;
    heldZero_ = 0;
    noPivot_ = false;
    stuck_ = false;
    guarded_ = false;
    const int n = place_.FiniteZeroCount;
    std::copy(approx_.ApproxZeroZ, approx_.ApproxZeroZ + n + 1, seriesStart_.z);
    std::copy(place_.FiniteZeros, place_.FiniteZeros + n + 1, seriesStart_.f);
    seriesStart_.worst = WorstMargin();
    seriesStart_.misfit = LevelMisfit();
}

// Plain Newton can wander, or circle round the answer: a series that ends unequal
// with neither a worst margin nor margins as close to their levels as any before it
// has got nowhere. Full steps are then tried again halved; halved steps that got
// nowhere leave the series stuck.
bool BandpassPlacerRun::SeriesGotNowhere()
{
    if (seriesDone_ == 0 || MarginsEqualPerSide())
        return false;
    const double worst = WorstMargin(), misfit = LevelMisfit();
    const bool ahead = worst > best_.worst + ReportResolution || misfit < (1.0 - ProgressShare) * best_.misfit;
    best_.worst = std::max(best_.worst, worst);
    best_.misfit = std::min(best_.misfit, misfit);
    if (ahead)
        return false;
    stuck_ = stuck_ || guarded_;
    return !guarded_;
}

void BandpassPlacerRun::RestartSeriesGuarded()
{
    const int n = place_.FiniteZeroCount;
    std::copy(seriesStart_.z, seriesStart_.z + n + 1, approx_.ApproxZeroZ);
    std::copy(seriesStart_.f, seriesStart_.f + n + 1, place_.FiniteZeros);
    EvaluateMinima();
    StartSeries();
    guarded_ = true;
}

double BandpassPlacerRun::SideSpread(int side) const
{
    const int n = place_.FiniteZeroCount;
    double lo = 1e300, hi = -1e300;
    for (int gap = LowerBandFree() ? 2 : 1; gap <= n + 2; ++gap) {
        if ((gap <= nLow_ + 1 ? 0 : 1) != side)
            continue;
        lo = std::min(lo, approx_.MinimaMargin[gap]);
        hi = std::max(hi, approx_.MinimaMargin[gap]);
    }
    return hi > lo ? hi - lo : 0.0;
}

double BandpassPlacerRun::LevelMisfit() const
{
    double sum[2] = {}, squares[2] = {};
    int count[2] = {};
    for (int gap = LowerBandFree() ? 2 : 1; gap <= place_.FiniteZeroCount + 2; ++gap) {
        const int side = gap <= nLow_ + 1 ? 0 : 1;
        const double m = approx_.MinimaMargin[gap];
        sum[side] += m;
        squares[side] += m * m;
        count[side] += 1;
    }
    double misfit = 0.0;
    for (int side = 0; side < 2; ++side)
        if (count[side] > 0)
            misfit += std::max(0.0, squares[side] - sum[side] * sum[side] / count[side]);
    return misfit;
}

double BandpassPlacerRun::WorstMargin() const
{
    double worst = std::numeric_limits<double>::infinity();
    for (int gap = LowerBandFree() ? 2 : 1; gap <= place_.FiniteZeroCount + 2; ++gap)
        worst = std::min(worst, approx_.MinimaMargin[gap]);
    return worst;
}

bool BandpassPlacerRun::MarginsEqualPerSide() const
{
    return SideSpread(0) < ReportResolution && SideSpread(1) < ReportResolution;
}

std::string BandpassPlacerRun::UnequalMarginsReason() const
{
    if (noPivot_)
        return "two gaps share one loss minimum, so their margins move together.";
    if (stuck_ && heldZero_ == 0)
        return "no step of the zeros brings them closer from here. Type the zeros elsewhere, add a zero or change"
               " the mask.";
    const PLACEDAT& p = place_;
    if (heldZero_ < 1 || heldZero_ > p.FiniteZeroCount)
        return {};
    const double f = p.FiniteZeros[heldZero_];
    double low = 0.0, high = 0.0;
    if (!ZoneOf(f, low, high))
        return {};
    const double fA = p.MaskFrequency[p.MaskPointsBelow];
    const double fB = p.MaskFrequency[p.MaskPointsBelow + 1];
    const double far = 10.0 * p.MaskFrequency[MaskCount(p)];
    const bool below = f < p.PassbandLow;
    // Below the pass band z falls from DC towards the edge; above it rises from the edge.
    const bool outwards = below ? heldTarget_ <= low : heldTarget_ >= high;
    if (heldTarget_ > low && heldTarget_ < high)
        return FormatText("zero %d at %.6g %s would have to meet another zero. Type one of them elsewhere or"
                          " remove it.",
                          heldZero_, Shown(f), Unit().c_str());
    // Inwards, a zero in the stop band meets its edge; one between the edge and the pass
    // band only goes on towards the pass band, and levels nothing until it crosses the edge.
    const bool between = below ? p.MaskPointsBelow > 0 && f > fA : f < fB;
    if (!outwards && between)
        return FormatText("zero %d at %.6g %s would have to move on towards the pass band at %.6g %s. Type it %s the"
                          " %s stop-band edge at %.6g %s, add a zero or change the mask.",
                          heldZero_, Shown(f), Unit().c_str(), Shown(below ? p.PassbandLow : p.PassbandHigh),
                          Unit().c_str(), below ? "below" : "above", below ? "lower" : "upper", Shown(below ? fA : fB),
                          Unit().c_str());
    std::string where;
    if (below)
        where = outwards ? std::string("to DC")
                         : FormatText("past the lower stop-band edge at %.6g %s", Shown(fA), Unit().c_str());
    else if (outwards)
        where = FormatText("beyond %.6g %s, ten times the highest mask point", Shown(far), Unit().c_str());
    else
        where = FormatText("past the upper stop-band edge at %.6g %s", Shown(fB), Unit().c_str());
    return FormatText("zero %d at %.6g %s would have to move %s. Type it elsewhere, add a zero or change the mask.",
                      heldZero_, Shown(f), Unit().c_str(), where.c_str());
}

bool BandpassPlacerRun::LowerBandFree() const
{
    return place_.MaskPointsBelow == 0 && place_.ZerosAtDc > 0 && nLow_ == 0;
}

namespace {

// Half the derivative of ln|P| at the stop-band frequency fm with respect to the
// transformed zero zk: d/dzk ln|(z + zk)/(z - zk)| = 2z/(z^2 - zk^2).
double LossDerivative(double fm, double zk, double f1, double f2)
{
    const double u = (fm * fm - f2 * f2) / (fm * fm - f1 * f1);
    const double d = u - zk * zk;
    return d == 0.0 ? 1e10 : std::sqrt(u) / d;
}

// Gaussian elimination with row exchanges; a and b from index 1. False when a pivot
// vanishes (two gaps with one minimum) or the result is not a number.
template <size_t N>
bool SolveInPlace(int size, double (&a)[N][N], double (&b)[N], double (&x)[N])
{
    for (int c = 1; c <= size; ++c) {
        int pivot = c;
        for (int r = c + 1; r <= size; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        if (!(std::fabs(a[pivot][c]) > 0.0))
            return false;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (int r = c + 1; r <= size; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int k = c; k <= size; ++k)
                a[r][k] -= f * a[c][k];
            b[r] -= f * b[c];
        }
    }
    for (int r = size; r >= 1; --r) {
        double sum = b[r];
        for (int k = r + 1; k <= size; ++k)
            sum -= a[r][k] * x[k];
        x[r] = sum / a[r][r];
        if (!std::isfinite(x[r]))
            return false;
    }
    return true;
}

constexpr int StepHalvings = 40;
// The share of the misfit's first-order fall a kept step must reach (Armijo's rule).
constexpr double SufficientDecrease = 1e-4;

} // namespace

bool BandpassPlacerRun::ZoneOf(double f, double& low, double& high) const
{
    const PLACEDAT& p = place_;
    const double f1 = p.PassbandLow, f2 = p.PassbandHigh;
    const double fA = p.MaskFrequency[p.MaskPointsBelow];
    const double fB = p.MaskFrequency[p.MaskPointsBelow + 1];
    // A zero between a stop-band edge and the pass band would share the edge's gap
    // with its neighbour; one typed there may stay (its z with a hair to spare, so that
    // standing still fits) but not go further in. Above, the mask reaches ten times
    // its highest point.
    constexpr double Hair = 1e-12;
    const double here = PlacerZ(f, f1, f2);
    if (f < f1) {
        low = f2 / f1; // DC
        high = fA > 0.0 && f < fA ? PlacerZ(fA, f1, f2) : here * (1.0 + Hair);
        return true;
    }
    if (f > f2) {
        const double far = 10.0 * p.MaskFrequency[MaskCount(p)];
        low = f > fB ? PlacerZ(fB, f1, f2) : here * (1.0 - Hair); // the pass-band edge is z = 0
        high = f < far ? PlacerZ(far, f1, f2) : 1.0;               // 1 is infinity
        return true;
    }
    return false;
}

int BandpassPlacerRun::StepMisfit(const double dz[], double t) const
{
    const PLACEDAT& p = place_;
    const int n = p.FiniteZeroCount;
    double f[BandpassMaxFiniteZeros + 1] = {};
    for (int k = 1; k <= n; ++k) {
        double low = 0.0, high = 0.0;
        const double z = approx_.ApproxZeroZ[k] + t * dz[k];
        // The zero keeps its side and the sign of z: (z + zk)/(z - zk) inverts with it.
        if (!ZoneOf(p.FiniteZeros[k], low, high) || !(z > low && z < high))
            return k;
        f[k] = PlacerFrequency(z, p.PassbandHigh, p.PassbandLow / p.PassbandHigh);
        for (int i = 1; i < k; ++i)
            if (std::fabs(f[i] - f[k]) < 1e-5)
                return k;
    }
    return 0;
}

bool BandpassPlacerRun::Iterate()
{
    PLACEDAT& p = place_;
    ApproxState& s = approx_;
    const int n = p.FiniteZeroCount;
    const double f1 = p.PassbandLow, f2 = p.PassbandHigh;
    const double q = std::log(10.0) / 40.0;
    remaining_ -= 1;
    seriesDone_ += 1;
    iterationsRun_ += 1;
    int later = 0, earlier = 0;
    if (CoincidingZeros(p.FiniteZeros, later, earlier)) {
        // Their gap has no width and the step no direction that parts them.
        stepRefused_ = FormatText("zeros %d and %d both stand at %.6g %s, and no step can part them. Type one of"
                                  " them elsewhere or remove it.",
                                  earlier, later, Shown(p.FiniteZeros[later]), Unit().c_str());
        flaggedZero_ = later;
        heldZero_ = 0;
        return false;
    }

    // One row per gap: its margin after the step is its side's level, one level below
    // the pass band and one above (unknowns n + 1 and n + 2). With the lower band
    // free, its gap and level drop out.
    const bool free = LowerBandFree();
    const int first = free ? 2 : 1;
    const int size = n + 3 - first;
    double a[BandpassMaxFiniteZeros + 3][BandpassMaxFiniteZeros + 3] = {};
    double b[BandpassMaxFiniteZeros + 3] = {};
    for (int j = 1; j <= size; ++j) {
        const int gap = first + j - 1;
        const bool lower = gap <= nLow_ + 1;
        for (int k = 1; k <= n; ++k)
            a[j][k] = LossDerivative(s.MinimaFreq[gap], s.ApproxZeroZ[k], f1, f2);
        a[j][lower || free ? n + 1 : n + 2] = -q;
        b[j] = -q * s.MinimaMargin[gap];
    }
    // A zero between a stop-band edge and the pass band leaves its two gaps one minimum,
    // at the edge: it stays where it is for this step and the other zeros level the rest
    // (crossing the edge is tried after the series).
    int rows = size;
    const int held = TransitionZero(p.FiniteZeros);
    for (int j = 2; j <= size && held > 0 && rows == size; ++j)
        if (s.MinimaFreq[first + j - 1] == s.MinimaFreq[first + j - 2]) {
            for (int r = j; r < size; ++r) {
                std::copy(a[r + 1], a[r + 1] + size + 1, a[r]);
                b[r] = b[r + 1];
            }
            for (int r = 1; r < size; ++r)
                for (int c = held; c < size; ++c)
                    a[r][c] = a[r][c + 1];
            rows = size - 1;
        }
    double solved[BandpassMaxFiniteZeros + 3] = {};
    double x[BandpassMaxFiniteZeros + 3] = {};
    const bool pivots = SolveInPlace(rows, a, b, solved);
    for (int c = 1; c <= size; ++c)
        x[c] = rows == size ? solved[c] : c < held ? solved[c] : c == held ? 0.0 : solved[c - 1];
    if (!pivots) {
        flaggedZero_ = 0;
        remaining_ = 0; // coinciding minima: nothing to step on
        noPivot_ = true;
        return true;
    }

    // A full step that would carry a zero out of its zone is shortened; the zero held
    // now is the one a report names.
    double t = 1.0;
    int misfit = StepMisfit(x, t);
    heldZero_ = misfit;
    if (misfit != 0)
        heldTarget_ = s.ApproxZeroZ[misfit] + x[misfit];
    for (int h = 0; misfit != 0 && h < StepHalvings; ++h) {
        t *= 0.5;
        misfit = StepMisfit(x, t);
    }
    // A zero that no step keeps in its zone (it stands at its limit and the step leads
    // out) is held where it stands; the others take their step.
    for (int holds = 0; misfit != 0 && holds < n; ++holds) {
        x[misfit] = 0.0;
        t = 1.0;
        misfit = StepMisfit(x, t);
        for (int h = 0; misfit != 0 && h < StepHalvings; ++h) {
            t *= 0.5;
            misfit = StepMisfit(x, t);
        }
    }

    TextPage& page = *page_;
    for (int i = 0; i <= std::min(s.ApproxLineCursor + 10, TextPageLines - 1); ++i)
        std::snprintf(page.Line[i], TextLineSize, " ");
    s.ApproxLineCursor = 0;
    Put(page, s.ApproxLineCursor, "ITERATION No.= %d ", seriesDone_);
    Put(page, s.ApproxLineCursor, " ");
    WriteSolverHeading(page);
    if (misfit != 0) {
        // No step short enough keeps the zero in its zone: say where it was headed.
        flaggedZero_ = misfit;
        heldZero_ = misfit;
        heldTarget_ = s.ApproxZeroZ[misfit] + x[misfit];
        stepRefused_ = UnequalMarginsReason();
        return false;
    }
    // Newton's full step, as long as the series gets somewhere. In a series run again
    // because it did not, a step is halved only when it leaves the worst margin worse
    // and the margins no closer to their levels (the squared misfit, which the Newton
    // step always lessens at first); when no step is kept, there is nowhere to go.
    const double worst = WorstMargin();
    const double misfitBefore = LevelMisfit();
    double z[BandpassMaxFiniteZeros + 1] = {};
    double f[BandpassMaxFiniteZeros + 1] = {};
    std::copy(s.ApproxZeroZ, s.ApproxZeroZ + n + 1, z);
    std::copy(p.FiniteZeros, p.FiniteZeros + n + 1, f);
    const int heldFrom = heldZero_;
    for (int h = 0;; ++h) {
        for (int k = 1; k <= n; ++k) {
            s.ApproxZeroZ[k] = z[k] + t * x[k];
            p.FiniteZeros[k] = PlacerFrequency(s.ApproxZeroZ[k], f2, f1 / f2);
        }
        SortPairsAscending(n, p.FiniteZeros, s.ApproxZeroZ);
        // The held zero keeps its name through the sort.
        for (int i = 1; i <= n && heldFrom > 0; ++i)
            if (s.ApproxZeroZ[i] == z[heldFrom] + t * x[heldFrom])
                heldZero_ = i;
        EvaluateMinima();
        if (!guarded_ || MarginsEqualPerSide() || WorstMargin() >= worst ||
            LevelMisfit() <= (1.0 - SufficientDecrease * t) * misfitBefore)
            break;
        if (h == StepHalvings) {
            std::copy(z, z + n + 1, s.ApproxZeroZ);
            std::copy(f, f + n + 1, p.FiniteZeros);
            EvaluateMinima();
            heldZero_ = heldFrom;
            stuck_ = true;
            remaining_ = 0;
            break;
        }
        t *= 0.5;
    }
    for (int k = 1; k <= n; ++k)
        Put(page, s.ApproxLineCursor, "Fx[%d] = %9.4f %s", k, Shown(p.FiniteZeros[k]), Unit().c_str());
    return true;
}

std::optional<char> BandpassPlacerRun::SolverCommand(char letter)
{
    PLACEDAT& p = place_;
    const int n = p.FiniteZeroCount;
    switch (letter) {
    case PlacerOptimize:
        StartSeries();
        return SolverLoop();
    case PlacerBandEdge: {
        const double d = 0.1 * (p.PassbandHigh - p.PassbandLow);
        const double lo = FrequencyAtLoss(approx_, p, 3.0, p.PassbandLow - d);
        const double hi = FrequencyAtLoss(approx_, p, 3.0, p.PassbandHigh + d);
        ShowSystemMessage(FormatText(" 3 dB points: %4.3f, %4.3f (%s)", Shown(lo), Shown(hi), Unit().c_str()));
        return std::nullopt;
    }
    case PlacerAnalyze: {
        auto page = NewTextPage();
        TransferFunctionTable(approx_, p, *page);
        ShowPage(*page, page->LastLine);
        return std::nullopt;
    }
    case PlacerMask: {
        auto page = NewTextPage();
        int32_t cursor = 0;
        Put(*page, cursor, "    Mask (%s):", Unit().c_str());
        Put(*page, cursor, " ");
        Put(*page, cursor, " LSB:");
        for (int k = 1; k <= MaskCount(p); ++k) {
            if (k == p.MaskPointsBelow + 1)
                Put(*page, cursor, " USB:");
            Put(*page, cursor, "%7.2f %4.1f dB ", Shown(p.MaskFrequency[k]), p.MaskLossDb[k]);
        }
        ShowPage(*page, cursor - 1);
        return std::nullopt;
    }
    case PlacerAutoSolve:
        autoSolving_ = true;
        if (settled_ == 1) {
            std::copy(p.FiniteZeros + 1, p.FiniteZeros + 1 + n, p.WorkZeros + 1);
            return 'A';
        }
        selected_ = PlacerContinue;
        return ZeroAtWorstMinimum();
    case PlacerContinue:
        std::copy(p.FiniteZeros + 1, p.FiniteZeros + 1 + n, p.WorkZeros + 1);
        return 'X';
    case PlacerQuit:
    case PlacerLoad:
        return letter;
    default:
        return std::nullopt;
    }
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

void BandpassPlacerRun::ZeroSequence()
{
    PLACEDAT& p = place_;
    for (double* a : {p.PoleRe, p.PoleIm, p.PolyNumerator, p.PolyA, p.PolyScaledNumerator, p.PolyB})
        std::fill(a, a + ApproxPolySize, 0.0);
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
            for (int i = 1; i <= n; ++i)
                order[i] = p.ZeroSequence[digits[static_cast<size_t>(i - 1)]];
            break;
        }
        ShowSystemMessage(FormatText(ZeroCountFormat, n));
    }
    for (int i = 1; i <= n; ++i) {
        p.WorkZeros[2 * i - 1] = p.WorkZeros[2 * i] = order[i];
        p.ZeroSequence[i] = order[i];
    }
    p.FilterOrder = std::min(2 * n + p.ZerosAtDc + p.ZerosAtInfinity, BandpassMaxOrder);
    for (int i = 2 * n + 1; i <= p.FilterOrder; ++i)
        p.WorkZeros[i] = i <= 2 * n + p.ZerosAtDc ? 1.0 / p.EdgeRatio : 1.0;
    auto modes = NewTextPage();
    p.ModeFactorCount = SynthesizeNaturalModes(p, *modes, spec_.RippleDb);
    ShowPage(*modes, modes->LastLine);
}

// ---- Ladder stage ----

void BandpassPlacerRun::LadderBegin()
{
    PLACEDAT& p = place_;
    const int n = std::clamp(p.FiniteZeroCount, 0, BandpassMaxFiniteZeros);
    if (!DoublyTerminated(spec_))
        std::fill(p.PolyScaledNumerator, p.PolyScaledNumerator + p.ModeFactorCount + 1, 0.0);
    const double f0 = std::sqrt(p.PassbandLow * p.PassbandHigh);
    signs_.clear();
    for (int i = 1; i <= n; ++i)
        signs_ += PlacerFrequency(p.ZeroSequence[i], p.PassbandHigh, p.EdgeRatio) < f0 ? '-' : '+';
    ZeroOrderText() = signs_.empty() ? std::string(" None") : " " + signs_;
    inputs_.panel16 = FormatText("Zero Order: %s", ZeroOrderText().c_str());
    int d = p.ZerosAtDc, v = p.ZerosAtInfinity;
    reduced_ = false;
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

bool BandpassPlacerRun::ChooseCodeText(int item, std::string& text)
{
    const PLACEDAT& p = place_;
    const int lower = static_cast<int>(std::count(signs_.begin(), signs_.end(), '-'));
    const int upper = static_cast<int>(signs_.size()) - lower;
    int error = 0;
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
    const int expected = p.FiniteZeroCount + p.ZerosAtDc + p.ZerosAtInfinity;
    const std::vector<int> codes = ReadElementCodes(text);
    if (static_cast<int>(codes.size()) != expected) {
        // Extra codes would have no element values to keep.
        ShowSystemMessage(FormatText(CodeCountFormat, expected));
        return;
    }
    if (!LadderFromCodes(codes))
        return; // choose again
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
        store(seriesBranch ? BranchKind::PLC : BranchKind::SLC, seriesBranch, cv, lv);
        const double f = 1.0 / (TwoPi * std::sqrt(lv * cv));
        PrintLadderElement(approx_, *page, lv * dim.InductanceFactor, cv * dim.CapacitanceFactor,
                           f / dim.FrequencyFactor, seriesBranch ? 5 : 4, line);
    };
    int k = 1;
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
    return spec.TerminationRatio == 1.0 && (first || second);
}

std::string PartlessValues(const CIRCUIT& circuit, double systemImpedance, double load)
{
    struct Spread {
        double least = std::numeric_limits<double>::infinity();
        double most = 0.0;
        void Add(double v)
        {
            if (v > 0.0) {
                least = std::min(least, v);
                most = std::max(most, v);
            }
        }
        double Ratio() const { return most > 0.0 ? most / least : 1.0; }
    };
    Spread inductors, capacitors;
    const int last = std::clamp(circuit.BranchCount, 0, MaxBranches);
    for (int i = 1; i <= last; ++i) {
        const BranchRecord& b = circuit.Branch[i];
        if (b.Kind == BranchKind::L) {
            inductors.Add(b.Value1);
        } else if (b.Kind == BranchKind::C) {
            capacitors.Add(b.Value1);
        } else if (b.Kind == BranchKind::PLC || b.Kind == BranchKind::SLC) {
            capacitors.Add(b.Value1);
            inductors.Add(b.Value2);
        }
    }
    std::string message;
    if (inductors.Ratio() > PartSpreadLimit)
        message += FormatText(PartSpreadFormat, "inductors", inductors.Ratio());
    if (capacitors.Ratio() > PartSpreadLimit)
        message += FormatText(PartSpreadFormat, "capacitors", capacitors.Ratio());
    if (load > 0.0 && systemImpedance > 0.0) {
        const double turns = std::sqrt(std::max(load / systemImpedance, systemImpedance / load));
        if (turns > TransformerTurnsLimit)
            message += FormatText(TransformerTurnsFormat, load, systemImpedance, turns);
    }
    return message;
}

bool UsableDirectSpec(const SPECDAT& spec)
{
    const double f0 = spec.CenterFrequency, bw = spec.Bandwidth;
    return std::isfinite(f0) && std::isfinite(bw) && bw > 0.0 && f0 - 0.5 * bw > 0.0 && spec.SystemImpedance > 0.0 &&
           std::isfinite(spec.SystemImpedance);
}

} // namespace corvane
