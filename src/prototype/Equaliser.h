#pragma once
// Delay and amplitude equaliser engine: the response of the sections added to a loaded
// response and the delay optimiser (placement and coordinate line searches on the
// delay variance); synthesis/EqualiserCircuit builds the netlist. Base units throughout; arrays from 1.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace corvane {

inline constexpr int EqMaxSections = 10;
inline constexpr int EqMaxPoints = 1002;
inline constexpr int32_t DelayEqualizerType = 33;
inline constexpr int32_t AmplitudeEqualizerType = 34;

// Delay designer modes.
namespace EqMode {
enum : int32_t { Auto = 0, Manual = 1, Optimise = 2 };
}
// Amplitude section kinds.
namespace EqAmpKind {
enum : int32_t { Series = 0, Shunt = 1, Constant = 2 };
}

// The program's pi and 2 pi, which the element models share.
inline constexpr double EqPi = 3.141592654;
inline constexpr double EqTwoPi = 6.283185308;

// Least Q of a second-order delay section whose delay has a peak away from DC.
inline constexpr double EqMinimumQ = 0.57736;

// One equaliser design as the designer window holds it.
struct EqualiserDesign {
    int32_t DesignType = DelayEqualizerType;
    double SystemImpedance = 50.0;       // Z0, ohms
    double BandStart = 0.0;              // Hz
    double BandStop = 0.0;               // Hz
    int32_t DataFirst = 0;
    int32_t DataLast = 0;
    int32_t DataCount = 0;               // N, points 1..N
    std::array<double, EqMaxPoints + 1> DataFreq{};  // Hz, ascending
    std::array<double, EqMaxPoints + 1> DataValue{}; // delay s (33) or level dB (34)
    std::array<double, EqMaxPoints + 1> Response{};  // DataValue plus all sections
    std::array<double, EqMaxSections + 1> SectionFreq{};      // Hz
    std::array<double, EqMaxSections + 1> SectionValue{};     // delay s (33) or loss dB (34)
    std::array<double, EqMaxSections + 1> SectionBandwidth{}; // Hz (34)
    std::array<int32_t, EqMaxSections + 1> SectionKind{};     // 33: order 1 or 2; 34: EqAmpKind
    int32_t SectionCount = 1;            // M, 1..EqMaxSections
    int32_t DelayMode = EqMode::Auto;

    bool operator==(const EqualiserDesign&) const = default;
};

// Mean, largest and smallest magnitude of x[1..n].
void SeriesStats(double& mean, double& largest, double& smallest, int n, const double* x);
// Variance of x[1..n] about its mean, in display time units squared.
double DelayVariance(int n, const double* x);

// Why the sections cannot be evaluated or built ("" when they can): a section outside
// its realisable range names itself and its limit in display units.
std::string EqualiserRefusal(const EqualiserDesign& design);

// Response := DataValue plus every section's delay or level. 0 done; 1 after the
// refusal message (the response then holds the sections before the refused one).
int Evaluate(EqualiserDesign& design);

// Delay (s) that section k adds at f (Hz); level (dB) for the amplitude designer.
// Only for sections that EqualiserRefusal accepts.
double SectionResponse(const EqualiserDesign& design, int k, double f);

enum class EqSearchArray { Delay, Frequency };
// Coordinate search over the section delays or frequencies: each parameter steps by
// `factor` (below 1) while DelayVariance does not grow. Returns the best variance
// reached, or -1.0 when the sections could not be evaluated (message shown).
double LineSearch(EqualiserDesign& design, EqSearchArray which, double factor, double best);

// The delay designer in Auto mode (placement, then optimisation) or Opt mode
// (optimisation of the current sections); `redraw` runs after every pass.
// 0 finished; 1 stopped after a refusal message.
int AutoDesign(EqualiserDesign& design, const std::function<void()>& redraw);

// Section quantities shared by the response and the circuit builder.
// Q of a second-order section of delay tau (s) at f0 (Hz).
double SecondOrderQ(double f0, double tau);
// Frequency scaling that puts the delay peak of a second-order section at f0.
double PeakScaling(double q);
// Real pole of the first-order section whose delay at w0 is tau.
double FirstOrderPole(double tau, double w0);
// Amplitude section k: level ratio 10^(dB/20), r = (f0 + bw) / f0, the angular edge
// frequency (f0 + bw above the middle data point, f0 - bw otherwise) and w0.
struct AmplitudeElements {
    double a;
    double r;
    double we;
    double w0;
};
AmplitudeElements AmplitudeParameters(const EqualiserDesign& design, int k);

} // namespace corvane
