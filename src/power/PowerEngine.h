#pragma once
// Power analysis: walks the ladder from the load to the source at one frequency,
// carrying the rail voltage and the series current past every branch, and keeps
// the largest element voltage, current and dissipation, or one point of a spectrum.
// RMS phasors throughout: a dissipation is |I|^2 R with no factor one half.

#include <cstdint>
#include <string>

#include "design/Netlist.h"
#include "reports/TextPage.h"

namespace corvane {

// What a branch handler returns for its branch.
struct ElementResult {
    Complex Voltage{};
    Complex Current{};
    double Power = 0;
};

// Walk modes: 0 keeps the maxima; 1, 2, 3 file the current, voltage and power
// spectrum point `point` (1 .. N) of the branch that carries that maximum.
inline constexpr int PowerModeMaxima = 0;
inline constexpr int PowerModeCurrent = 1;
inline constexpr int PowerModeVoltage = 2;
inline constexpr int PowerModePower = 3;

inline constexpr int PowerReportVoltage = 17;
inline constexpr int PowerReportCurrent = 18;
inline constexpr int PowerReportPower = 19;
inline constexpr int PowerOutputGraph = 20;

// Spectrum slots of PWRDAT hold points 1 .. PowerSpectrumPoints.
inline constexpr int PowerSpectrumPoints = 1002;

void ComplexConjugate(Complex& out, Complex in);

// 1 when the network analysis at f failed (it has shown its own message), else 0.
int SolveTwoPortAt(Complex zs, Complex zl, double f);

// The first branch (1-based) whose elements the walk cannot follow (all-pass and
// amplitude-equaliser sections, cross couplings), else 0; and the refusal naming it.
int FirstUnwalkedBranch(const CIRCUIT& circuit);
std::string UnwalkedBranchMessage(const CIRCUIT& circuit, int branch);

// Writes the head of the page (lines 0 .. 11) and seeds v and i at the load.
// False when the network analysis failed: only lines 0 and 1 are written then.
bool PowerAnalysisHead(Complex& v, Complex& i, const CIRCUIT& circuit, TextPage& page, Complex zs, Complex zl,
                       double f);

// One walk from the load (branch-N end, zl) to the source (branch-1 end, zs). False
// when the network analysis failed (it has shown its own message), gave no number, or
// the circuit holds a branch the walk cannot follow: nothing is filed.
bool PowerLadderWalk(const CIRCUIT& circuit, TextPage& page, Complex zs, Complex zl, double f, int mode,
                     int point = 0);

// The resistance rm seen through a lossless line of impedance Re zt whose length is
// `phase` degrees at the circuit's reference frequency, scaled by zt / Re zt.
Complex MismatchImpedance(const CIRCUIT& circuit, double rm, Complex zt, double phase, double f);

// The mismatched side of the set-up ('L' load, 'S' source) at `phase` and f, turned
// from the circuit's own termination into zs or zl; also kept in SpunImpedance.
// The set-up impedances of PWRDAT are never touched.
void SpinAt(const CIRCUIT& circuit, Complex& zs, Complex& zl, double phase, double f);

// Zeroes the three maxima, their phases and MismatchPhase; frequencies and branches stay.
void ClearPowerMaxima();

// Re-runs the walk at the maximum of `kind` (17, 18, 19) and appends its description.
void PowerReport(const CIRCUIT& circuit, TextPage& page, int kind);
void PowerReportToPage(TextPage& page);

// Fills FreqAxis and the three spectra for points 1 .. PointCount; `page` is scratch.
// Stops at the first failed network analysis and returns false.
bool ComputePowerSpectra(const CIRCUIT& circuit, TextPage& page);

// ---- Branch handlers (one per BranchKind), called by the walk only ----------------

// Which line an element writes: 0 a single element; -1 first, 2 middle (series) of a
// pi inverter, 3 middle (shunt) of a tee inverter, 1 last sub-element.
enum DrawRole : int { DrawSingle = 0, DrawFirst = -1, DrawLast = 1, DrawPiMiddle = 2, DrawTeeMiddle = 3 };

void WalkResistor(TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch, ElementResult& out);
void WalkCapacitor(double f, TextPage& page, Complex& v, Complex& i, double c, double fRef, int32_t series,
                   int branch, ElementResult& out, int role);
void WalkInductor(double f, TextPage& page, Complex& v, Complex& i, double l, double fRef, int32_t series,
                  int branch, ElementResult& out, int role);
void WalkPiInverter(double f, TextPage& page, Complex& v, Complex& i, double k, double fRef, int branch,
                    ElementResult& out);
void WalkTeeInverter(double f, TextPage& page, Complex& v, Complex& i, double k, double fRef, int branch,
                     ElementResult& out);
void WalkShuntSectionC(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                       ElementResult& out);
void WalkShuntSectionL(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                       ElementResult& out);
void WalkSeriesSectionC(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                        ElementResult& out);
void WalkSeriesSectionL(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                        ElementResult& out);
void WalkParallelLC(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                    ElementResult& out);
void WalkSeriesLC(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                  ElementResult& out);
void WalkLine(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
              ElementResult& out);
void WalkShortedStub(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                     ElementResult& out);
void WalkOpenStub(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                  ElementResult& out);
void WalkLineWithC(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                   ElementResult& out);
void WalkTransformer(TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                     ElementResult& out);
void WalkNotch(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
               ElementResult& out);
void WalkCoupledSection(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                        ElementResult& out);
// A hair-pin's coupled section is three branches (series open stub, line, series open
// stub) ending at `branch`; the walk takes them as one pair of lines.
bool IsHairpinPairAt(const CIRCUIT& circuit, int branch);
void WalkHairpinPair(double f, TextPage& page, Complex& v, Complex& i, const CIRCUIT& circuit, int branch,
                     ElementResult& out);

} // namespace corvane
