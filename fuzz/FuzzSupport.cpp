/*
 * Gives the fuzz harnesses a private scratch folder, a user interface that answers by itself,
 * resettable design blocks and the checks run after a reader. Prepare comes first, since the
 * scratch files rely on the folder it makes, and FreshBlocks must have allocated the blocks before
 * they are hashed or checked. A harness then writes its input as a file, takes DesignStateHash,
 * runs the reader, and compares the hash again where a refusal must change nothing. Failures end
 * in Check, which aborts the process, so a harness that runs on has met no broken rule so far.
 */
#include "FuzzSupport.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

#include "design/Blocks.h"
#include "design/ColorSet.h"
#include "files/DesignFiles.h"
#include "platform/Ui.h"

namespace corvane::fuzz {
namespace {

// Empty until Prepare has made the folder, which is also how Prepare knows its first call.
std::filesystem::path scratchFolder;
// Kept from one input to the next until AnswerOpenFileWith replaces it; empty at the start.
std::string openFileAnswer;

// Answers every box with OK, every question with its first choice, and runs a
// modal dialog by clicking its OK button.
class SilentUi final : public Ui {
public:
    int MessageBox(std::string_view, std::string_view, MessageButtons buttons) override
    {
        // Any button set other than a lone OK is answered with IdYes.
        return buttons == MessageButtons::Ok ? IdOk : IdYes;
    }
    std::optional<std::string> InputBox(std::string_view, std::string_view, std::string_view) override
    {
        // No text is given, so code that asks for one must cope with an empty optional.
        return std::nullopt;
    }
    int RunModal(QDialog& dialog) override
    {
        // Set before the click, so a dialog whose OK handler does not accept, or one without a
        // button named "OK", comes out as IdCancel instead of keeping an earlier result.
        dialog.setResult(QDialog::Rejected);
        if (auto* ok = dialog.findChild<QPushButton*>("OK"))
            ok->click();
        return dialog.result() == QDialog::Accepted ? IdOk : IdCancel;
    }
    std::string OpenFileName(std::string_view, std::string_view, std::string_view) override { return openFileAnswer; }
    std::string SaveFileName(std::string_view, std::string_view, std::string_view) override { return {}; }
    void PumpMessages() override {}
    void ShowProgress(std::string_view) override {}
    void SetBusy(bool) override {}
    bool OpenUrl(std::string_view) override { return false; }
};

// Doubles and arrays of doubles, each finite.
void Finite(double value, const char* what) { Check(std::isfinite(value), what); }

// Taking the array by reference keeps its length N, so the entries beyond those in use are checked
// too; in zero-filled blocks these hold 0 and pass.
template <size_t N>
void Finite(const double (&values)[N], const char* what)
{
    for (double value : values)
        Finite(value, what);
}

void Finite(const Complex& value, const char* what)
{
    Finite(value.real(), what);
    Finite(value.imag(), what);
}

// An unloaded Q may be infinite: the files spell a lossless element that way.
void FiniteOrLossless(double q, const char* what) { Check(!std::isnan(q) && q != -HUGE_VAL, what); }

// Looks for the terminator inside the array's own N characters, without reading past them: a
// 4-character array passes with "MHz" but fails when all four places hold letters.
template <size_t N>
void Terminated(const char (&text)[N], const char* what)
{
    Check(std::memchr(text, '\0', N) != nullptr, what);
}

void CheckDims(const DIMSET& d)
{
    for (double factor : {d.ImpedanceFactor, d.CapacitanceFactor, d.InductanceFactor, d.FrequencyFactor,
                          d.LengthFactor, d.TimeFactor})
        Finite(factor, "DIMSET factor");
    // Pointers to the arrays rather than to their first characters, so that Terminated can still
    // deduce the length.
    for (const auto* unit : {&d.ImpedanceUnit, &d.CapacitanceUnit, &d.InductanceUnit, &d.FrequencyUnit,
                             &d.LengthUnit, &d.TimeUnit})
        Terminated(*unit, "DIMSET unit name");
}

void CheckSpec(const SPECDAT& s)
{
    for (double value : {s.BandwidthLevelDb, s.TerminationRatio, s.RippleDb, s.CenterFrequency, s.SpcReservedValue,
                         s.SystemImpedance, s.InternalImpedance, s.Bandwidth, s.ResonatorLengthDeg, s.ShapeFactor,
                         s.StopbandDb, s.NormEdge3dB, s.NormRippleEdge, s.LoZ, s.HiZ, s.HairpinCouplingDb,
                         s.CeramicSizeMm, s.CeramicEr, s.PuckMountEr, s.PuckCoreEr, s.PuckDiameter, s.PuckHeight,
                         s.PuckHoleDiameter, s.PuckTuningGap, s.CavityDiameter, s.CavityHeight, s.PuckFloorHeight,
                         s.CoaxLength, s.CeramicTolerance, s.CoreOffset, s.CoreHeight})
        Finite(value, "SPECDAT value");
    Finite(s.GValue, "SPECDAT GValue");
    Finite(s.GValueZero, "SPECDAT GValueZero");
    Finite(s.KQValue, "SPECDAT KQValue");
    Finite(s.TubularDim, "SPECDAT TubularDim");
    Finite(s.EqCenterFreq, "SPECDAT EqCenterFreq");
    Finite(s.EqDelayOrLoss, "SPECDAT EqDelayOrLoss");
    Finite(s.EqBandwidth, "SPECDAT EqBandwidth");
    Finite(s.SteppedLineValues, "SPECDAT SteppedLineValues");
    Finite(s.PuckModeGHz, "SPECDAT PuckModeGHz");
    // Plus infinity passes for these, while NaN and minus infinity fail.
    for (double q : {s.Qc, s.Qd, s.UnloadedQ})
        FiniteOrLossless(q, "SPECDAT Q");
    Check(s.Order >= 0 && s.Order <= MaxOrder, "SPECDAT Order within the g-value arrays");
    Terminated(s.PuckModeName, "SPECDAT PuckModeName");
}

void CheckTem(const TEMDAT& t)
{
    for (double value : {t.tapLineZ, t.outTapAngle, t.inTapAngle, t.groundPlaneSpacing, t.groundPlaneMax,
                         t.dielectricConstant, t.effectiveDielectric, t.resonatorLength, t.metalThickness,
                         t.inTapLocation, t.outTapLocation, t.wallDistance, t.coverHeight, t.nominalWidth})
        Finite(value, "TEMDAT value");
    Finite(t.rodOddModeZ, "TEMDAT rodOddModeZ");
    Finite(t.rodEvenModeZ, "TEMDAT rodEvenModeZ");
    Finite(t.rodSelfZ, "TEMDAT rodSelfZ");
    Finite(t.rodMutualZ, "TEMDAT rodMutualZ");
    Finite(t.loadingCap, "TEMDAT loadingCap");
    Finite(t.gap, "TEMDAT gap");
    Finite(t.width, "TEMDAT width");
    Check(t.rodCount >= 0 && t.rodCount <= MaxRodCount, "TEMDAT rodCount within the rod arrays");
}

void CheckPlace(const PLACEDAT& p)
{
    for (double value : {p.PassbandLow, p.PassbandHigh, p.EdgeRatio})
        Finite(value, "PLACEDAT value");
    for (const auto* values : {&p.FiniteZeros, &p.WorkZeros, &p.PoleRe, &p.PoleIm, &p.ZeroSequence,
                               &p.ZeroSequenceWork, &p.PolyNumerator, &p.PolyA, &p.PolyScaledNumerator, &p.PolyB})
        Finite(*values, "PLACEDAT array");
    Finite(p.MaskLossDb, "PLACEDAT MaskLossDb");
    Finite(p.MaskFrequency, "PLACEDAT MaskFrequency");
    // Both counts draw on the same MaxMaskPoints, so their sum is what is limited. It is formed in
    // 64 bits because two large counts could overflow an int and come out below the limit.
    Check(p.MaskPointsBelow >= 0 && p.MaskPointsAbove >= 0 &&
              int64_t{p.MaskPointsBelow} + p.MaskPointsAbove <= MaxMaskPoints,
          "PLACEDAT mask counts within the mask arrays");
}

void CheckCircuit(const CIRCUIT& c)
{
    Finite(c.RefFrequency, "CIRCUIT RefFrequency");
    for (const Complex& z : c.Termination)
        Finite(z, "CIRCUIT Termination");
    // Runs over the whole array, not the first BranchCount records, so a wrong count cannot lead
    // the loop out of bounds before the count itself is checked below.
    for (const BranchRecord& r : c.Branch) {
        for (double value : {r.Value1, r.Value2, r.Value3, r.Value4, r.Value5, r.Value6, r.Value7, r.RefFrequency})
            Finite(value, "CIRCUIT branch value");
        FiniteOrLossless(r.LineQ, "CIRCUIT branch LineQ");
    }
    Check(c.NetworkCount >= 0 && c.NetworkCount <= MaxNetworks, "CIRCUIT NetworkCount within its arrays");
    Check(c.PortCount >= 0 && c.PortCount <= MaxNetPorts, "CIRCUIT PortCount within its arrays");
    Check(c.BranchCount >= 0 && c.BranchCount <= MaxBranches, "CIRCUIT BranchCount within its arrays");
}

void CheckAnalysis(const ANAPARAM& a)
{
    for (double value : {a.BandwidthLevel, a.StartFreq, a.StopFreq, a.StepFreq, a.SpareValue, a.PlotReference})
        Finite(value, "ANAPARAM value");
    for (double q : {a.TLineQ, a.CapQ, a.IndQ})
        FiniteOrLossless(q, "ANAPARAM Q");
    Finite(a.MarkerFreq, "ANAPARAM MarkerFreq");
    Finite(a.GridRef, "ANAPARAM GridRef");
    Finite(a.GridPerDiv, "ANAPARAM GridPerDiv");
    for (const SweepPoint& point : a.Point) {
        Finite(point.Frequency, "ANAPARAM point frequency");
        for (const auto& row : point.S)
            for (const Complex& s : row)
                Finite(s, "ANAPARAM point S");
    }
    Check(a.PointCount >= 0 && a.PointCount <= MaxSweepPoints, "ANAPARAM PointCount within the point array");
    Check(a.TraceCount >= 0 && a.TraceCount <= MaxTraceRecords, "ANAPARAM TraceCount within the trace array");
    for (const TraceRecord& trace : a.Trace) {
        // Check reports only a fixed text, so the trace, its ports and the point are printed here,
        // before the Finite call below aborts.
        for (size_t i = 0; i < std::size(trace.Values); ++i)
            if (!std::isfinite(trace.Values[i]))
                std::fprintf(stderr, "trace %d (ports %d %d, domain %d), point %zu: %g\n",
                             static_cast<int>(&trace - a.Trace), trace.FirstPort, trace.SecondPort, trace.TraceDomain,
                             i, trace.Values[i]);
        Finite(trace.Values, "ANAPARAM trace value");
        // Port 0 is allowed because a zero-filled trace record holds it.
        Check(trace.FirstPort >= 0 && trace.FirstPort <= MaxPorts && trace.SecondPort >= 0 &&
                  trace.SecondPort <= MaxPorts,
              "ANAPARAM trace ports within the S matrix");
    }
}

} // namespace

// Called for each input, but the folder and the application are each made once. The two conditions
// are separate, so a later call may still add the widgets to a folder already made.
void Prepare(bool withWidgets)
{
    if (scratchFolder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-fuzz-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so pattern holds the real path
        // afterwards.
        Check(mkdtemp(pattern.data()) != nullptr, "scratch folder");
        scratchFolder = pattern;
        // Readers that open a bare name, such as "about.jpg", then find the scratch file.
        std::filesystem::current_path(scratchFolder);
        CopyText(HomeDir, scratchFolder.string());
        // Static, because the pointer handed to SetCurrentUi has to outlive this call.
        static SilentUi ui;
        SetCurrentUi(&ui);
        // The folder goes with the process however it ends.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchFolder, ignored);
        });
    }
    if (withWidgets && !qApp) {
        // Must be set before the QApplication is constructed, which picks its platform then;
        // offscreen needs no display.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // QApplication keeps referring to argc and argv for its whole life, so they are static as
        // well.
        static int argc = 1;
        static char name[] = "corvane-fuzz";
        static char* argv[] = {name, nullptr};
        static QApplication application(argc, argv);
    }
}

// Block must be the full type of the object, since sizeof sets how much is cleared. Padding is
// cleared too, which matters because DesignStateHash reads it.
template <typename Block>
void ZeroFill(Block* block)
{
    std::memset(static_cast<void*>(block), 0, sizeof(Block));
}

// Allocated once, then zero-filled in place: the same state as a new allocation,
// without two megabytes of fresh memory per input.
void FreshBlocks()
{
    // One pointer stands for all eight blocks, which are allocated together.
    if (!DimBlock) {
        AllocateDesignBlocks();
    } else {
        ZeroFill(DimBlock);
        ZeroFill(SpecBlock);
        ZeroFill(TemBlock);
        ZeroFill(AnaBlock);
        ZeroFill(CircuitBlock);
        ZeroFill(PlaceBlock);
        ZeroFill(PulseBlock);
        ZeroFill(PowerBlock);
    }
    // The colours live outside the blocks but count in DesignStateHash, so they are reset as well.
    SetDefaultColors();
}

// Pass a relative name: joining an absolute path would drop the scratch folder.
std::filesystem::path ScratchFile(std::string_view name) { return scratchFolder / name; }

void WriteScratchFile(std::string_view name, std::string_view bytes)
{
    // Binary keeps the input's bytes unchanged, and truncation stops a shorter input from keeping
    // the tail of the one before.
    std::ofstream out(ScratchFile(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushed here because the stream's destructor would hide a failed write; a file that could
    // not be opened is caught here too.
    Check(static_cast<bool>(out.flush()), "scratch file written");
}

void RemoveScratchFile(std::string_view name)
{
    // With an error code, remove does not throw, and a file that is already absent is the state
    // wanted.
    std::error_code ignored;
    std::filesystem::remove(ScratchFile(name), ignored);
}

void AnswerOpenFileWith(const std::string& path) { openFileAnswer = path; }

// Compares states within one run: different hashes prove a change, equal ones make it only very
// unlikely. All eight blocks must be allocated.
size_t DesignStateHash()
{
    size_t hash = 0;
    auto mix = [&hash](const auto& block) {
        // The raw bytes are hashed, so a change in padding or in an unused array entry counts as
        // well.
        const std::string_view bytes(reinterpret_cast<const char*>(&block), sizeof block);
        // The product is taken before the xor, so order matters: block hashes a then b give a *
        // prime ^ b, not the same as b then a.
        hash = hash * 1099511628211u ^ std::hash<std::string_view>{}(bytes);
    };
    mix(*DimBlock);
    mix(*SpecBlock);
    mix(*TemBlock);
    mix(*AnaBlock);
    mix(*CircuitBlock);
    mix(*PlaceBlock);
    mix(*PulseBlock);
    mix(*PowerBlock);
    for (uint32_t color : {HatchColor, PlotBackColor, PlotBorderColor, PlotShadowColor})
        mix(color);
    return hash;
}

// Works in every build, unlike assert, and aborts so that the fuzzer records the input as a crash.
void Check(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "reader check failed: %s\n", what);
    std::abort();
}

// Returns only if every check passed, as the first failure aborts.
void CheckDesignStateSound()
{
    CheckDims(*DimBlock);
    CheckSpec(*SpecBlock);
    CheckTem(*TemBlock);
    CheckPlace(*PlaceBlock);
    CheckCircuit(*CircuitBlock);
    CheckAnalysis(*AnaBlock);
}

// Gives between 1 and count parts, and one even for empty data or a count of 0. The parts are
// views, so they last only as long as the input bytes.
std::vector<std::string_view> SplitParts(Input data, size_t count)
{
    std::vector<std::string_view> parts;
    std::string_view rest = AsText(data);
    // Written as size + 1 < count because count - 1 would wrap around at 0.
    while (parts.size() + 1 < count) {
        const size_t at = rest.find(PartSeparator);
        if (at == std::string_view::npos)
            break;
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + PartSeparator.size());
    }
    // The last part takes all that remains, further separators included: with "|" as the separator
    // and a count of 2, "a|b|c" gives "a" and "b|c".
    parts.push_back(rest);
    return parts;
}

} // namespace corvane::fuzz
