#pragma once
// Loss estimates a design starts its analysis from: for the ceramic coaxial kinds the
// resonator length and its material, conductor and unloaded Q; for the others the
// element Q's the sweep gives to elements without their own. And the frequency window
// a ceramic coaxial resonator of a given size and material can reach.

#include <optional>

namespace corvane {

// Whether a material outside the table may be asked about (never from a paint).
enum class MaterialQuestion { Ask, DoNotAsk };

inline constexpr const char* MaterialQuestionCaption = "Unknown Material, enter Qd at:";
inline constexpr const char* MaterialQuestionPrompt = "1 GHz";
inline constexpr const char* MaterialQCancelledMessage =
    "No material Q was entered for this dielectric; the unloaded Q was not estimated.";
inline constexpr const char* MaterialQRefusedMessage =
    "Qd must be a number above 0; the unloaded Q was not estimated.";

// Material Q at 1 GHz of a listed dielectric constant (exact match); nullopt otherwise.
std::optional<double> ListedMaterialQAt1GHz(double k);
// Material Q at f0 (Hz) from its 1-GHz value; the K = 92 material falls with f itself.
double MaterialQAt(double k, double qAt1GHz, double f0);
// Conductor Q of a ceramic coaxial resonator of size sMm at f0 (Hz).
double CeramicConductorQ(double sMm, double f0);
// Physical length (inch) of a resonator of `degrees` at f0 in a dielectric k (|k|).
double CoaxResonatorLengthInch(double degrees, double k, double f0);

// Returns false when the ceramic estimate could not be made (a material without a
// known Q that was not, or may not be, asked about): nothing is written then. The
// element Q's of the other kinds come from the ground-plane spacing of TEMDAT (an LC
// design's package height) and the centre frequency; without both they stay as they are.
bool EstimateUnloadedQ(MaterialQuestion question = MaterialQuestion::Ask);
// Forgets the answers given for materials outside the table.
void ForgetMaterialAnswers();

// The frequency window (Hz) of the current size and material; fraction of a wavelength
// from the electrical length for the coaxial resonator (36), a quarter wave otherwise.
struct FrequencyWindow {
    double low;
    double high;
};
FrequencyWindow CoaxFrequencyWindow();
// 0 when the centre frequency lies in the window, -1 after the limits message.
int CheckCoaxFrequencyLimits();

} // namespace corvane
