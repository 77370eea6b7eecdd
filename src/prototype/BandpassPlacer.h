#pragma once
// Direct-synthesis band-pass placer: the run machine behind the placer window. The
// finite transmission zeros are placed against a two-sided stop-band mask (or typed
// by hand), ordered for extraction, and the ladder is extracted into CIRCUIT.
//
// The machine is fed by commands: Run(selected command), ChooseCodes(item) and
// Close(). Each call works until the next wait and returns; Waiting() says what it
// waits for. The window and the tests drive the same calls. Value questions along
// the way (zeros, sequences, codes) go through CurrentUi().InputBox.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/Blocks.h"
#include "prototype/ApproxEngine.h"

namespace corvane {

struct LadderPass;

// Command letters of the eight command buttons.
inline constexpr char PlacerLoad = 'R';
inline constexpr char PlacerOptimize = 'O';
inline constexpr char PlacerAnalyze = 'A';
inline constexpr char PlacerAutoSolve = 'S';
inline constexpr char PlacerMask = 'M';
inline constexpr char PlacerBandEdge = '3';
inline constexpr char PlacerQuit = 'Q';
inline constexpr char PlacerContinue = '\n';
inline constexpr char PlacerNoLetter = 0;

inline constexpr int BandpassMaxFiniteZeros = 9;
inline constexpr int BandpassMaxMaskPoints = 13;
inline constexpr int BandpassMaxOrder = 32;
// The design keeps g0 .. g(N+1) of its ladder: the highest order it can hold and save.
inline constexpr int BandpassLadderMaxOrder = static_cast<int>(sizeof(SPECDAT::GValue) / sizeof(double)) - 2;
inline constexpr size_t BandcodeLineLimit = 79;

inline constexpr const char* BandpassPlacerCaption = "Direct Synthesized Bandpass";
inline constexpr const char* PlacerFirstLine = "To start, type in data at right, select load, and hit run.";
inline constexpr const char* ManualParityMessage = " Total # of extreme zeros must be Even ";
inline constexpr const char* InvalidZeroFormat = "Zero # %d is invalid!";
inline constexpr const char* BadMaskMessage = "Inappropriate mask, Redo Mask";
inline constexpr const char* EntryParityMessage = "Total number of extreme zeros must be even!";
inline constexpr const char* TooManyZerosMessage = "Too many finite zeros!";
inline constexpr const char* ZeroCountFormat = "Enter data for %d zeros";
inline constexpr const char* NoBandcodeMessage = " No previous codes recorded!";
inline constexpr const char* AutoCodesRefusedMessage = " Not programmed, do it manually.";
// The advice after UnrealisedCodesFormat: the automatic codes only where they build.
inline constexpr const char* TryAutomaticCodesAdvice = " Try the automatic codes or another order.";
inline constexpr const char* TryAnotherOrderAdvice = " Try another order of the codes (Help lists the rules).";
// Element values beyond what parts can have, and the far-end transformer beyond what
// can be wound.
inline constexpr double PartSpreadLimit = 1e6;
inline constexpr double TransformerTurnsLimit = 10.0;
inline constexpr const char* PartSpreadFormat =
    " No parts have these values: the %s span %.3g : 1 across the ladder (more than 1e6 : 1).";
inline constexpr const char* TransformerTurnsFormat =
    " No transformer matches this far end: %.4g ohms against %.4g ohms needs %.3g : 1 turns (more than 10 : 1).";
inline constexpr const char* UnequalMarginsFormat = " Margins cannot be made equal: %s";
inline constexpr const char* NegativeValuesMessage = " ** Negative Values **  <* Any Key *>";
inline constexpr const char* BadCodesMessage = " Element codes are digits 1 to 8, separated by blanks!";
inline constexpr const char* CodeCountFormat = " Enter %d element codes!";
inline constexpr const char* MaskCountMessage = "Mask steps must be 0 or more, at most 13 in all!";
inline constexpr const char* ZeroCountsMessage = "Zero counts must be 0 or more, filter order at most 32!";
inline constexpr const char* FiniteCountMessage = "Number of finite zeros must be 0 to 9!";
inline constexpr const char* LadderOrderFormat =
    "Filter order %d: a ladder of order above %d cannot be kept with the design. Use fewer zeros at DC or infinity.";

// The input controls as texts: what the window shows and what the user typed.
struct BandpassPlacerInputs {
    int mode = 0;          // 0 automatic, 1 manual
    std::string edit1;     // mask counts "lo,hi" or the finite zero count
    std::string edit2;     // zeros at DC, at infinity
    std::string edit3;     // ripple dB
    std::string memo;      // mask points or finite zeros, one per line
    std::string panel1;    // captions
    std::string panel3;
    std::string panel16;
};

// PLACEDAT/SPECDAT into the controls' texts.
void ShowBandpassPlacerInputs(const PLACEDAT& place, const SPECDAT& spec, BandpassPlacerInputs& in);
// The controls' texts into PLACEDAT/SPECDAT. Counts out of range are refused with a
// message and keep their stored values.
void ParseBandpassPlacerInputs(const BandpassPlacerInputs& in, PLACEDAT& place, SPECDAT& spec);

// Element codes of a code text: every character at or above '0' is one code.
std::vector<int> ReadElementCodes(std::string_view text);
// First line of the Bandcode file at `path`, at most 79 characters; false when the
// file is missing or refused (over the readers' limit, with a message).
bool ReadBandcode(const std::string& path, std::string& text);
void WriteBandcode(const std::string& path, std::string_view text);

// Automatic extraction order of the finite zeros (ZeroSequence[1..n], z values):
// the two sides alternate, the larger side first (lower on a tie).
void AutomaticZeroOrder(const PLACEDAT& place, double order[]);
// Automatic element codes for the zero signs ('-' lower, '+' upper) and the reduced
// extreme counts d, v.
std::string AutomaticCodes(std::string_view signs, int d, int v);
// Codes that restore the extreme zeros removed by the reduction from (dc, inf) to (d, v).
std::string RestoredExtremeCodes(std::string_view codes, int d, int v, int dc, int inf);
// The process-wide zero order text (" None" until a ladder is built).
const std::string& BandpassZeroOrderText();

// After a placement: end g-values from the terminations the synthesis produced
// (relative to the system impedance, inverted behind a series last branch; the ideal
// IdealEndGValue at a single termination's far end); true when an equally terminated
// design has an end to match to the system impedance.
bool ReconcileEndValues(SPECDAT& spec, const CIRCUIT& circuit);
inline constexpr const char* DirectSpecMessage =
    "Center frequency, bandwidth and impedance must be above 0, the bandwidth below twice the center!";
// True when the requirements can be placed (f1 above 0, an impedance to scale to).
bool UsableDirectSpec(const SPECDAT& spec);

// Why a built ladder cannot be made from parts (element spread, far-end transformer);
// empty when it can. `load` 0 for an open or shorted far end.
std::string PartlessValues(const CIRCUIT& circuit, double systemImpedance, double load);

// Kinds of wait.
enum class BandpassPlacerWait {
    Load,      // no run: inputs may change, Run with Load selected starts
    Command,   // the solver waits for a command
    RunOnly,   // a message asked for Run (manual zero check)
    Codes,     // the ladder stage waits for a Zmode choice
    Finished,  // ladder built: Done, Cancel, Help
    Closed,    // the dialog closes with Cancel
};

class BandpassPlacerRun {
public:
    BandpassPlacerRun(SPECDAT& spec, PLACEDAT& place, CIRCUIT& circuit, std::string bandcodePath = "Bandcode");

    // The Run button with `selected` the letter of the selected command button.
    void Run(char selected);
    // A Zmode choice: 0 Recall Last, 1 Automatic, 2 User Input.
    void ChooseCodes(int item);
    // A close request or Cancel: Quit while waiting.
    void Close();
    // The Mode radio group.
    void SetMode(int mode);

    BandpassPlacerWait Waiting() const { return wait_; }
    bool Running() const { return running_; }
    BandpassPlacerInputs& Inputs() { return inputs_; }
    // The console lines and the command the machine selected for the user.
    const std::vector<std::string>& Console() const { return console_; }
    char Selected() const { return selected_; }
    const std::string& LoadCaption() const { return loadCaption_; }
    int IterationsRun() const { return iterationsRun_; }
    // 1 when the last report found two successive margins within 0.01 dB.
    int Settled() const { return settled_; }
    ApproxState& Approx() { return approx_; }
    // Re-reads and re-shows the inputs (leaving an edit).
    void EditChanged();

private:
    // Solver (one pass): nullopt while it waits for a command.
    std::optional<char> SolverEnter();
    std::optional<char> SolverCommand(char letter);
    std::optional<char> SolverLoop();
    char ZeroAtWorstMinimum();
    void EvaluateMinima();
    bool Iterate(); // false: no step shorter than the Newton step kept the zeros in their zones ('D')
    // Iterations of the current series, its guarded rerun included; false on 'D'.
    bool FinishSeries();
    // The first zero between a stop-band edge and the pass band among f[1..n]; 0 when none.
    int TransitionZero(const double f[]) const;
    // After a series from a zero between a stop-band edge and the pass band: the same
    // series with the zero across the edge, kept when it ends better.
    void CrossEdgesIfBetter();
    // Zeros k and j (k > j) within 1e-5 Hz of each other; false when none.
    bool CoincidingZeros(const double f[], int& k, int& j) const;
    // Transformed-value zone of a zero at frequency f: its side of the pass band,
    // outside the stop-band edge; false inside the pass band.
    bool ZoneOf(double f, double& low, double& high) const;
    // The first zero that t times the step dz carries out of its zone; 0 when none.
    int StepMisfit(const double dz[], double t) const;
    // Largest less smallest margin of one side's gaps (0 below, 1 above).
    double SideSpread(int side) const;
    // The smallest margin of the gaps that carry a requirement.
    double WorstMargin() const;
    // Sum of the squared distances of each side's margins from that side's mean.
    double LevelMisfit() const;
    // Each side's gaps end within the report's 0.01 dB of one margin.
    bool MarginsEqualPerSide() const;
    // Why the series ended with unequal margins; empty when nothing held it.
    std::string UnequalMarginsReason() const;
    // No lower mask over zeros at DC: the lower band asks nothing.
    bool LowerBandFree() const;
    void WriteSolverHeading(TextPage& page);
    void StartSeries();
    // A series that bettered neither the worst margin nor the levels' misfit seen
    // since the zeros were loaded: one of full steps is run again from its start with
    // steps that must keep one of them (true); one of such steps is stuck.
    bool SeriesGotNowhere();
    void RestartSeriesGuarded();
    // False, once, when the press has no time left for another step of the search.
    bool TimeForAnotherStep();
    // The message of a search the press's time cut short; empty when none was.
    std::string StoppedEarlyText() const;
    bool AfterSession(int r);

    // Placement stage: nullopt while waiting, else 0, 1, 2.
    std::optional<int> SessionBegin();
    std::optional<int> SessionLetter(std::optional<char> letter);
    bool ZeroEntry();

    void Advance();
    bool ManualZeroCheck();
    void BackToLoad();
    bool LadderOrderFits();
    void ZeroSequence();
    void LadderBegin();
    bool ChooseCodeText(int item, std::string& text);
    // The automatic code text for the zero order; nullopt when the quiet check refuses it.
    std::optional<std::string> AutomaticCodeText() const;
    // One extraction by the codes: the far-end load and the worst pass-band loss of the
    // ladder it gives (singly terminated, its pass-band ripple).
    struct Extraction;
    Extraction Extract(const std::vector<int>& codes) const;
    bool Realised(const Extraction& e) const;
    // True when the automatic codes differ from `tried` and build a ladder that realises the function.
    bool AutomaticCodesBuild(const std::vector<int>& tried) const;
    // False, with a message, when the codes give a ladder that does not realise the function.
    bool LadderFromCodes(const std::vector<int>& codes);
    void BuildCircuit(const LadderPass& pass, const std::vector<int>& codes, double load);
    void ShowPage(const TextPage& page, int last);

    SPECDAT& spec_;
    PLACEDAT& place_;
    CIRCUIT& circuit_;
    std::string bandcodePath_;
    BandpassPlacerInputs inputs_;
    ApproxState approx_;
    std::vector<std::string> console_;
    std::string loadCaption_ = "Load";
    BandpassPlacerWait wait_ = BandpassPlacerWait::Load;
    char selected_ = PlacerLoad;
    char lastKey_ = -1;
    int runState_ = -1;
    bool running_ = false;

    // Solver state.
    bool autoSolving_ = false;
    int flaggedZero_ = 0;
    int nLow_ = 0;
    int nHigh_ = 0;
    int remaining_ = 0;
    int seriesDone_ = 0;
    int settled_ = 0;
    int iterationsRun_ = 0;
    // This press's search ran out of time (set by TimeForAnotherStep, cleared per press).
    bool outOfTime_ = false;
    int pressIterations_ = 0; // iterations of this press
    // The zero whose full Newton step left its zone in the last iteration, with where
    // that step would have put it (transformed value); a solve without a pivot.
    int heldZero_ = 0;
    double heldTarget_ = 0.0;
    bool noPivot_ = false;
    bool stuck_ = false;   // a guarded series kept no step or got nowhere
    bool guarded_ = false; // steps are kept only when they better the worst margin or the misfit
    struct {
        double z[BandpassMaxFiniteZeros + 1] = {};
        double f[BandpassMaxFiniteZeros + 1] = {};
        double worst = 0.0;
        double misfit = 0.0;
    } seriesStart_;
    struct Best {
        double worst = 0.0;
        double misfit = 0.0;
    } best_;
    // Why the last step could not be taken at all (coinciding zeros); shown with the report.
    std::string stepRefused_;
    std::unique_ptr<TextPage> page_;

    // Ladder stage.
    std::string signs_;
    int reducedDc_ = 0;
    int reducedInf_ = 0;
    bool reduced_ = false;
};

} // namespace corvane
