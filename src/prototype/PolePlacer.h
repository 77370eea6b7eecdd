#pragma once
// The low-pass pole placer: a generalised Chebyshev low-pass prototype whose finite
// transmission zeros are moved until every stop-band gap has the same margin over a
// stop-band mask (or whose zeros the user types), then its ladder extracted by
// element codes. The run is a state machine fed by console commands; the placer
// window feeds it from its radio buttons and Run button, tests from a script. It
// talks back through PlacerConsole (the console list and the few window fields the
// run writes) and asks its questions through the platform's input box.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/Blocks.h"
#include "prototype/ApproxEngine.h"

namespace corvane {

// Console command keys (the command radio buttons).
inline constexpr int PlacerKeyLoad = 'R';
inline constexpr int PlacerKeyOptimize = 'O';
inline constexpr int PlacerKeyAnalyze = 'A';
inline constexpr int PlacerKeyAutoSolve = 'S';
inline constexpr int PlacerKeyMask = 'M';
inline constexpr int PlacerKeyBandedge = '3';
inline constexpr int PlacerKeyQuit = 'Q';
inline constexpr int PlacerKeyContinue = 10;
inline constexpr int PlacerNoKey = -1;

inline constexpr int PlacerMaskSteps = 15;       // mask table of PLACEDAT
inline constexpr int PlacerMaxTypedZeros = 32;   // finite-zero table of PLACEDAT
inline constexpr int PlacerMaxSolverZeros = 9;   // the solver refuses more
inline constexpr int PlacerMaxCodes = 31;        // code list
inline constexpr size_t PlacerCodeTextLimit = 255;
inline constexpr size_t PlacerCodeFileLimit = 79;
inline constexpr size_t PlacerSequenceLimit = 19;
// Consecutive solver calls without a command before Auto Solve is stopped.
inline constexpr int PlacerSolvingCallCap = 64;

inline constexpr const char* PlacerCaption = "Gval Pole Placer";
inline constexpr const char* PlacerStartLine = "To start, type in data at right, select load, and hit run.";
inline constexpr const char* PlacerZeroEdgeMessage = "Finite Zero (%d) must be > Cutoff Frequency";
inline constexpr const char* PlacerTooManyZerosMessage = "Too many finite zeros!";
inline constexpr const char* PlacerNoCodesMessage = " No previous codes recorded! <* Any Key *>";
inline constexpr const char* PlacerNegativeMessage = " ** Negative Values ** ";
inline constexpr const char* PlacerSequenceMessage = "Enter data for %d zeros";
inline constexpr const char* PlacerBandedgeMessage = " 3 dB point :%4.2f ";
inline constexpr const char* PlacerAllPoleImpractical = "An all-pole design isn't practical.";
inline constexpr const char* PlacerAllPoleCaption = "All-pole design: %d zeros at inf.";
inline constexpr const char* PlacerCodesCaption = "Manually Enter Codes";
inline constexpr const char* PlacerCodesPrompt = "Element Sequence (Start at Output end)";
inline constexpr const char* PlacerCodesDefault = "0.0";
inline constexpr const char* PlacerCodeFileName = "lpcodes";
// Mended faults: the system's own refusals where the old code stepped on.
inline constexpr const char* PlacerNoMaskMessage = "Enter at least one stop-band step (frequency above 1)!";
inline constexpr const char* PlacerCodeTextMessage = "Element codes must be 3, 4, 7 or 8, at most 31 of them!";
inline constexpr const char* PlacerSingularMessage =
    "Two stop-band minima coincide: the zeros cannot be moved, change the zeros or the mask!";
inline constexpr const char* PlacerInfinityMessage = "At least one zero at infinity is needed!";
inline constexpr const char* PlacerCodeFileError = "Could not write the lpcodes file!";

// The key Menu returned last; it outlives the window.
extern int LastPlacerKey;
// Solver flags kept from one solver call to the next.
extern int PlacerSolving;
extern int SuspectZero;

// The key of a Run press with `checkedKey` the checked command: the same command
// twice in a row gives PlacerNoKey and needs a second press.
int TakePlacerKey(int checkedKey);

// ---- inputs shown and read back ----

struct PlacerInputText {
    int mode = 0;              // Mode item index
    std::string count;         // Edit1
    std::string infinite;      // Edit2
    std::string ripple;        // Edit3
    std::vector<std::string> lines; // Edit4, one step or zero per line
    std::string countCaption;  // Panel1
    std::string heading;       // Panel3
    std::optional<std::string> orderCaption; // Panel16 (manual mode only)
};

double PlacerShownFrequency(double stored, const SPECDAT& spec, const DIMSET& dim);
double PlacerStoredFrequency(double shown, const SPECDAT& spec, const DIMSET& dim);
PlacerInputText ShowPlacerInputs(const PLACEDAT& place, const SPECDAT& spec, const DIMSET& dim);
// A field or line that does not read leaves its value; counts above the tables are cut.
void ParsePlacerInputs(const PlacerInputText& text, PLACEDAT& place, SPECDAT& spec, const DIMSET& dim);
// Mask frequencies left above 10 by an earlier design become 1.1 x the step before.
void RepairStoredMask(PLACEDAT& place);

// ---- automatic zero placement ----

// Chebyshev loss of order n at transformed frequency x, dB.
double ChebyshevLossAt(int n, double x, double eps2);
// All-pole order for the mask; `tried` collects the orders evaluated per step.
int EstimateAllPoleOrder(const PLACEDAT& place, double eps2, std::vector<int>* tried = nullptr);
// Zero extraction order from a sequence answer: indices 1..n into order[1..n]; the
// automatic order when the answer names none. False when it names the wrong number
// of zeros, a zero outside 1..n or one zero twice.
bool ParseZeroSequence(std::string_view answer, int n, int order[]);

// Slot 0 (worst minimum) becomes finite zero n+1 at 1.001 x its frequency, the zeros
// sorted; false (nothing changed) when slot 0 is empty or the table full.
bool AppendWorstMinimumZero(PLACEDAT& place);

// Crout decomposition without row exchanges (unit diagonal in the upper factor),
// a and b from index 1; false when a pivot is zero or not a number.
using PlacerMatrix = std::array<std::array<double, PlacerMaxSolverZeros + 2>, PlacerMaxSolverZeros + 2>;
using PlacerVector = std::array<double, PlacerMaxSolverZeros + 2>;
bool PlacerCroutSolve(int size, PlacerMatrix a, const PlacerVector& b, PlacerVector& x);

// ---- element codes ----

// Codes of a code text (separators below '0'); false with the list untouched when a
// character is not a code 3, 4, 7 or 8 or there are more than PlacerMaxCodes.
bool ParseCodeText(std::string_view text, std::vector<int>& codes);
std::vector<int> ZerosFirstCodes(int finite, int infinite);
std::vector<int> ZerosMiddleCodes(int finite, int infinite);
// lpcodes: the first line (at most 79 characters), nullopt when there is no file.
std::optional<std::string> ReadCodeFile(const std::string& path);
// Replaces the file's content with the text (no line end); false when it fails.
bool WriteCodeFile(const std::string& path, std::string_view text);

// ---- the run ----

class PlacerConsole {
public:
    virtual ~PlacerConsole() = default;
    virtual void ShowLines(const std::vector<std::string>& lines) = 0; // Edit5, item 0 selected
    virtual void ClearLines() = 0;
    virtual void ReadInputs() = 0;                        // ParsePlacerInputs from the window
    virtual void SetOrderCaption(const std::string& text) = 0; // Panel16
    virtual void CheckCommand(int key) = 0;               // the radio button of a key
    virtual void SetLoadCaption(const std::string& text) = 0;
};

enum class PlacerWait { Command, ElementCodes, Ended };

class PolePlacerRun {
public:
    PolePlacerRun(PlacerConsole& console, SPECDAT& spec, PLACEDAT& place, const DIMSET& dim);

    // The Run press that starts the run, with the Mode item index read.
    PlacerWait Start();
    // A later Run press with its key (TakePlacerKey).
    PlacerWait Feed(int key);
    // The choice in "Pole Removal Mode" (0..3) during the ladder stage.
    PlacerWait FeedCodeChoice(int choice);
    // The window closed while the run waits: as Quit.
    void Abort();

    PlacerWait Waiting() const { return wait_; }
    int RunState() const { return runState_; }
    bool Cancelled() const { return runState_ == QuitState; }
    const std::vector<int>& Codes() const { return codes_; }
    ApproxState& Engine() { return engine_; }

    static constexpr int StartState = -1;
    static constexpr int CheckState = 1;
    static constexpr int AutomaticState = 'P';
    static constexpr int SequenceState = 'M';
    static constexpr int LadderState = 'S';
    static constexpr int QuitState = 99;

private:
    enum class Phase { Idle, SolverCommand, InputWait };

    PlacerWait Drive();
    // Automatic state: placement steps up to the solver loop; nullopt while waiting.
    std::optional<int> BeginPlacement();
    std::optional<int> SolverLoop(std::optional<char> result);
    std::optional<int> ActOnSolver(char r, bool& again);
    void ZeroEntry();
    bool CheckTypedZeros();
    bool OrderInRange();
    void ZeroSequence();

    // The solver (one call spans a report and the commands that follow it).
    std::optional<char> SolverBegin();
    std::optional<char> SolverCommand(int key);
    std::optional<char> SolverSteps();
    void Evaluate();
    // 0 stepped, 'D' no step short enough kept the zeros in place, 'E' singular system.
    char NewtonStep();
    // Zeros at or below the first mask step moved just above it; true when any moved.
    bool LiftZerosAboveEdge();
    bool RoomForZeros(int more);
    void ShowOrder();
    void Report();
    void ShowPage(int last);
    void WriteLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

    bool LadderCodes(int choice);
    void LadderValues();

    PlacerConsole& console_;
    SPECDAT& spec_;
    PLACEDAT& place_;
    const DIMSET& dim_;
    ApproxState engine_{};
    std::unique_ptr<TextPage> page_;
    PlacerWait wait_ = PlacerWait::Command;
    Phase phase_ = Phase::Idle;
    int runState_ = StartState;
    int stepTotal_ = 6;
    int stepsLeft_ = 0;
    // This press's search ran out of time; the Newton steps it took.
    bool outOfTime_ = false;
    int pressSteps_ = 0;
    int reportFlag_ = 0;
    int solvingCalls_ = 0;
    std::vector<int> codes_;
};

// The placer window, run modally: 0 when it closed with Done, else 1.
int RunPolePlacer(char kind);

} // namespace corvane
