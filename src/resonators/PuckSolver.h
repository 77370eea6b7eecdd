#pragma once
// Dielectric puck resonator solver: the cavity is cut at the hole radius r1 and the
// puck radius r2 into three coaxial regions, each a stack of three dielectric layers
// between floor and lid. Axial modes of every region are matched radially at r1 and
// r2; the determinant of the matching matrix vanishes at a resonance. Rotationally
// symmetric TE and TM modes. Lengths in mm, frequency in GHz.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "resonators/CylinderFunctions.h"

namespace corvane {

// Status codes; the non-trivial ones are the message numbers the dialog shows.
enum PuckStatus : int {
    PuckContinue = 0,
    PuckConverged = 1,
    PuckAxialSearchFailed = 416,
    PuckDeterminantFailed = 417,
    PuckNegativeParameter = 418,
    PuckNoConvergence = 419,
    PuckFalseMode = 420,
    PuckUnphysicalEigenvalue = 421,
    PuckUnphysicalMode = 422,
    PuckNotInCourtney = 423,
    PuckCoreTooLarge = 424,
    // The press's processor time ran out before the search ended (an evaluation costs
    // more the more wavelengths the cavity spans, so a count of evaluations bounds no time).
    PuckOutOfTime = 425,
};

enum PuckUnknown : int {
    PuckSolveFrequency = 501,
    PuckSolveDiameter = 503,
    PuckSolveMaterial = 504,
    PuckSolveHeight = 505,
    PuckSolveInnerDiameter = 506,
    PuckSolveTuningHeight = 507,
    PuckConductorQSearch = 512,
};

inline constexpr int PuckMaxModes = 16;
// A puck mode holds at least this share of its energy inside the puck; a mode where
// neither puck nor cavity holds PuckHybridShare is a hybrid of the two.
inline constexpr double PuckModeShare = 0.5;
inline constexpr double PuckHybridShare = 0.7;

// The dialog's inputs, lengths in inches as the design block keeps them.
struct PuckInputs {
    double freqHz = 0.0;
    double puckDia = 0.0, puckHt = 0.0, puckId = 0.0;
    double puckEr = 1.0, mountEr = 1.0;
    int modes = 4;
    double cavDia = 0.0, cavHt = 0.0, puckToFloor = 0.0, puckToTuning = 0.0;
    double coreEr = 1.0, coreHt = 0.0, coreOffset = 0.0;
    int unknown = PuckSolveFrequency;
    bool tm = false;
    bool courtney = false;
};

// One axial mode of one region: radial constant s2 = kz^2 - er_mid k0^2 and the
// coefficients of its shape. With sn(q,x) = sin(sqrt(q) x)/sqrt(q) (sinh for q < 0,
// x for q = 0) and cs(q,x) its cosine partner: TE bottom B1 sn(q1,z), TM bottom
// B1 cs(q1,z); middle B2 cs(kz^2,u) + B3 sn(kz^2,u) about the middle layer's centre;
// TE top B4 sn(q3,w), TM top B4 cs(q3,w), w = z - H.
struct PuckAxialMode {
    double s2 = 0.0;
    double kz = 0.0;
    std::array<double, 5> coef{};
};

// Called after every residual evaluation with the value moved and the residual; the
// dialog shows it and pumps messages.
using PuckProgress = std::function<void(double value, double residual)>;

struct PuckSolverState {
    int UnknownCode = PuckSolveFrequency;
    int ModeCount = 2;
    int ModeStep = 1;
    int EstimatorPhase = 0;
    int MatrixOrder = 0;
    int RadialIndex = 0, AxialIndex = 0;
    int BracketSlot = 0;
    int SlowSteps = 0;
    bool tm = false;  // mode family
    std::string ModeName;
    double LastValue = 0.0, InitialStep = 0.0, Step = 0.0;
    double BestValue = 0.0;
    double Residual = 0.0;
    double ResidualFloor = 0.0;
    double BisectBase = 0.0;
    std::array<std::array<double, 4>, 4> LayerEr{};  // [layer][region], 1..3
    std::array<double, 4> Diameter{};                // hole, puck, cavity
    double SavedHeightBelow = 0.0;
    double HeightBelow = 0.0, PuckHeight = 0.0, HeightAbove = 0.0, CavityHeight = 0.0;
    double CoreBelow = 0.0, CoreHeight = 0.0, CoreAbove = 0.0, CoreTotal = 0.0;
    std::array<double, 4> Radius{};
    double CoreOffset = 0.0;
    double CoreEr = 1.0;  // the core's permittivity as entered
    double FreqGHz = 0.0;
    double ResonantFreqGHz = 0.0;
    bool FrequencyGiven = false, Symmetric = false, OddOnly = false, FrequencySearch = false;
    bool CourtneyMode = false, NextModeSearch = false;
    // Set by an axial search that found its function already past zero at the start
    // (shown as "Eigenvalue Search will not Converge!" before status 416).
    bool AxialSignChangeMissing = false;
    // Both mirror symmetries of a symmetric cavity (the odd-only reduction would hide
    // every mode whose field is odd about the puck's mid-plane).
    bool AllAxialModes = false;
    // Estimator history: bracket ends and the converged point (value, residual).
    std::array<double, 4> histX{}, histR{};
    // Work tables, axial modes [region 1..3][mode 0..ModeCount-1].
    std::array<std::vector<PuckAxialMode>, 4> modes;
    PuckMatrix ModeMatrix{};
    PuckVector ModeVector{};
    PuckProgress progress;
    int evaluations = 0;
    // A scan stops (not converging) once `evaluations` reaches this.
    int EvaluationLimit = 0;
    // Share of the named mode's energy (TE electric, TM magnetic) inside the puck.
    double EnergyInPuck = 0.0;
};

// Fills the state from the inputs (lengths to mm); the mode count must be 1..16.
void PreparePuckState(const PuckInputs& in, PuckSolverState& s);
// Radii and the core column's layers; 1 when the core does not fit.
int UpdatePuckGeometry(PuckSolverState& s);

// Axial modes of one region (1..3) for the current frequency: 0 ok, 1 failed.
int SolveTeAxialModes(PuckSolverState& s, int region);
int SolveTmAxialModes(PuckSolverState& s, int region);
// Evaluates an axial mode shape at height z (mm, from the floor).
double AxialModeValue(const PuckSolverState& s, int region, const PuckAxialMode& m, double z);

// Mode-matching matrix at the current frequency from the stored axial modes.
void BuildModeMatrix(PuckSolverState& s);
void EvaluatePuckResidual(PuckSolverState& s, int& status);
void NamePuckMode(PuckSolverState& s, int& status);

double NextPuckEstimate(PuckSolverState& s, double x, int& status, int iteration);
int SolvePuckFrequency(PuckSolverState& s);
int SolvePuckDiameter(PuckSolverState& s);
int SolvePuckInnerDiameter(PuckSolverState& s);
int SolvePuckHeight(PuckSolverState& s);
int SolvePuckMaterial(PuckSolverState& s);
int SolvePuckTuningHeight(PuckSolverState& s);

// Conductor Q of the found resonance from the wall loss of its solved field (side
// wall, floor and lid; finish constant k = 1/resistivity in 1/(ohm cm)). 0 between
// plates or when the field cannot be solved.
double PuckConductorQ(const PuckSolverState& found, double finishK);

// No resonance of the state's family lies below this (the cavity filled wholly with
// its densest material).
double LowestPossibleFrequencyGHz(const PuckSolverState& s);
// The lowest resonance of the family whose field turns inside the puck and keeps at
// least PuckModeShare of its energy there, scanning up from
// LowestPossibleFrequencyGHz; named. Converged, or the failing status.
int SolvePuckLowestMode(PuckSolverState& s);
// The next resonance strictly above FreqGHz (the one shown), named.
int SolvePuckNextMode(PuckSolverState& s);

// The dimension that spans the most wavelengths at FreqGHz (the puck's in its own
// material): what makes an evaluation, and a scan past the cavity's own modes, long.
enum class PuckDimension { CavityDiameter, CavityHeight, PuckDiameter, PuckHeight };
struct PuckSpan {
    PuckDimension dimension = PuckDimension::CavityDiameter;
    double wavelengths = 0.0;
};
PuckSpan LargestElectricalSpan(const PuckSolverState& s);

// Closed-form start frequency (GHz) of the dominant mode, lengths in mm.
double PuckStartFrequencyGHz(double diaMm, double heightMm, double er, bool courtney, bool tm);

// One Calc of the designer on a prepared state: the unknown of `in` from its closed-form
// start, then its search; with `nextMode` the next resonance above in.freqHz. The mode
// found is named; converged (or the naming's warning), else the failing status. Once the
// running press (design/PressClock) has no time left it ends with PuckOutOfTime.
int RunPuckCalc(PuckSolverState& s, const PuckInputs& in, bool nextMode);

} // namespace corvane
