#pragma once
// The design state: eight blocks that exist once per process, allocated by the main
// window at start and freed at exit, and the handful of process-wide values beside
// them. Every block holds base units (ohm, farad, henry, hertz, second, inch).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "design/PlaceBlock.h"
#include "design/AnalysisBlock.h"
#include "design/Netlist.h"
#include "design/PowerBlock.h"
#include "design/PulseBlock.h"
#include "design/TemBlock.h"

class QWidget;

namespace corvane {

// Display units: a factor and a shown name per quantity. Impedance and frequency
// factors count base units per shown unit (shown = base / factor); the others count
// shown units per base unit (shown = base x factor).
struct DIMSET {
    double ImpedanceFactor;
    double CapacitanceFactor;
    double InductanceFactor;
    double FrequencyFactor;
    double LengthFactor;
    double TimeFactor;
    char ImpedanceUnit[5];
    char CapacitanceUnit[5];
    char InductanceUnit[5];
    char FrequencyUnit[5];
    char LengthUnit[5];
    char TimeUnit[5];
};

// Codes kept in SPECDAT.
enum TransferTypeCode : int32_t {
    TransferChebyshev = 1, // Butterworth when RippleDb is 0
    TransferBessel = 2,
    TransferGauss6 = 3,
    TransferGauss12 = 4,
    TransferUserG = 5,
    TransferUserKQ = 6,
    TransferElliptic = 7,
    TransferPolePlaced = 8,
};

enum LoadingTypeCode : int32_t { LoadingTapped = 11, LoadingTransformer = 12, LoadingOpenStub = 13, LoadingCapLoaded = 14 };

// Specification and prototype of the current design. Arrays from 0 unless noted.
struct SPECDAT {
    char Title[80];
    char PartNumber[80];
    int32_t DesignType;
    int32_t Order;
    double BandwidthLevelDb;
    double TerminationRatio;    // 0 = singly terminated
    double RippleDb;            // 0 = maximally flat
    double CenterFrequency;     // cut-off for low-pass and high-pass
    double SpcReservedValue;    // kept by the .spc file only
    double SystemImpedance;
    double InternalImpedance;
    double Bandwidth;           // low-pass: stop-band edge; high-pass: upper edge
    double ResonatorLengthDeg;
    double ShapeFactor;
    double StopbandDb;
    double GValue[25];          // g0 .. g24; GValue[1] != 0 means a prototype exists
    double GValueZero[25];
    double KQValue[27];         // [0] input Q, [k] K(k,k+1), [N] output Q
    double NormEdge3dB;
    double NormRippleEdge;
    double LoZ;
    double HiZ;
    double TubularDim[8];
    double HairpinCouplingDb;
    double EqCenterFreq[20];    // sections 0-9 delay, 10-19 amplitude
    double EqDelayOrLoss[20];
    double EqBandwidth[20];
    double SteppedLineValues[25]; // [0] holds the count as a number
    double CeramicSizeMm;
    double CeramicEr;           // negative marks a user-entered value
    double PuckMountEr;
    double PuckCoreEr;
    double PuckDiameter;
    double PuckHeight;
    double PuckHoleDiameter;
    double PuckTuningGap;
    double CavityDiameter;
    double CavityHeight;
    double PuckFloorHeight;
    double CoaxLength;
    double CeramicTolerance;
    double CoreOffset;
    double CoreHeight;
    double PuckModeGHz[112];    // from 1
    double Qc;
    double Qd;
    double UnloadedQ;
    char PuckModeName[50];
    int32_t ModesToSearch;
    int32_t EqSectionKind[20];
    int32_t AmplitudeEqPresent;
    int32_t DelayEqPresent;
    int32_t TransferType;       // TransferTypeCode
    int32_t SpcReservedCode;    // kept by the .spc file only
    int32_t LoadingType;        // LoadingTypeCode, also 9 and 10
    int32_t CoaxTab;
    int32_t PuckShape;          // 0 round, 1 square
    int32_t FinishOrCoupling;   // puck: 518..521 finish; narrow-band: coupling kind
    int32_t OutlineResonators;
    int32_t PackageType;        // 19 .. 25
    int32_t ConnectorType;      // 0 SMA, 1 N, 2 BNC, 3 TNC
    char FoldFlags[24];
    char GapCoupling[24];
    char FilterClass;           // 'L', 'H', 'B', 'N', 'A'
    char FirstElement;          // 'S' series first, 'P' shunt first
    char SectionLetter;         // 'L' or 'H'
    char RealisationLetter;     // 'I' or 'R'
};

// The eight blocks, each reached through one process-wide pointer (null before
// allocation and after freeing).
extern DIMSET* DimBlock;
extern SPECDAT* SpecBlock;
extern TEMDAT* TemBlock;
extern ANAPARAM* AnaBlock;
extern CIRCUIT* CircuitBlock;
extern PLACEDAT* PlaceBlock;
extern For_Tran* PulseBlock;
extern PWRDAT* PowerBlock;

// Allocates the eight blocks zero-filled, in start-up order; any set still allocated
// is freed first.
void AllocateDesignBlocks();
// Frees them in shut-down order; safe when nothing is allocated.
void FreeDesignBlocks();

// Process-wide values.
inline constexpr size_t PathTextSize = 255;
extern char HomeDir[PathTextSize];          // working directory at start
extern char DesignBaseName[PathTextSize];   // current file set without extension
extern char FileSetPath[PathTextSize];      // design file being read or written
extern uint32_t HatchColor;
extern uint32_t PlotBackColor;
extern uint32_t PlotBorderColor;
extern uint32_t PlotShadowColor;
extern int32_t ReportKind;

// One window of each kind; null while that window is closed. The window clears its
// own pointer when it closes.
extern QWidget* CircuitView;
extern QWidget* RetLossPlot;
extern QWidget* PhaseDelayPlot;
extern QWidget* SmithPlot;
extern QWidget* ProtoPlot;
extern QWidget* CustomPlot;
extern QWidget* KQListing;
extern QWidget* AnaListing;
extern QWidget* TemSpacingListing;
extern QWidget* ConvertListing;
extern QWidget* PowerListing;
extern QWidget* PulseTrainView;
extern QWidget* PulseSpectrumView;
extern QWidget* PowerPlotView;
extern QWidget* MechOutline;

// Copies text into a fixed buffer, cut to fit and always terminated.
template <size_t N>
void CopyText(char (&dest)[N], std::string_view text)
{
    const size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(dest, text.data(), n);
    dest[n] = '\0';
}

} // namespace corvane
