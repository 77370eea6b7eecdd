#pragma once
// The automatic road of a new design: the order a set of rejection points needs, the
// attenuation reached there, the dissipation loss for an unloaded Q (or the Q for a
// loss), and the constructions of the filter class that suit these numbers.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "design/Blocks.h"

namespace corvane {

inline constexpr int MaxRejectionPoints = 10;
inline constexpr int MaxCandidates = 15;

// Shown when a rejection point needs more poles than a prototype can hold.
inline constexpr const char* OrderCappedMessage =
    "This set of specs requires more than 23 poles; the estimate is held at 23.";
// Shown when a loss target cannot be met by any positive Q; with the field's name in
// place of "The loss" where a dialog names it.
inline constexpr const char* LossTargetMessage = "The loss must be above 0 dB and reachable with a Q of 1 or more.";
inline constexpr const char* LossTargetCause = "must be above 0 dB and reachable with a Q of 1 or more.";
inline constexpr const char* NoStandardDesignLines[4] = {"No standard design exists", "for given specs.  Contact",
                                                        "Bexlor Engineeering for a", "custom solution."};

struct Candidate {
    int Code = -1;
    std::string Name;
};

// The selector's own data; points are numbered 1 .. MaxRejectionPoints.
struct AutoSelectData {
    int RejectionCount = 1;
    double RequiredQ = 500;
    double LossAtFo = 1.0;
    double LossAtFc = 2.0;
    double PointAttenuationDb = 0;
    std::array<double, MaxRejectionPoints + 1> RejectionRatio{};
    std::array<double, MaxRejectionPoints + 1> RejectionSpecDb{};
    std::array<double, MaxRejectionPoints + 1> RejectionActualDb{};
    std::vector<Candidate> Candidates;
    // Set by a rule set when the Q is beyond the class's limit: the road ends cancelled.
    bool QBeyondLimit = false;
    int LargestStep = 1;
    AutoSelectData();
};

// A count typed by the user, held within 1 .. MaxRejectionPoints.
int BoundedRejectionCount(int typed);

// Ratio of a typed rejection value (Hz) for the filter class; 0 when invalid.
double RejectionRatioOf(char filterClass, double value, const SPECDAT& spec);
// The shown value (Hz) of a ratio.
double RejectionValueOf(char filterClass, double ratio, const SPECDAT& spec);

// Attenuation (dB) at the normalised ratio for SpecBlock's order, ripple and cut-off.
double RejectionAttenuationDb(const SPECDAT& spec, double ratio);
// Order that reaches `specDb` at `ratio` (1 .. MaxPrototypeOrder; an even Chebyshev
// order that the termination ratio does not allow is raised by one). `capped` is set
// when more than MaxPrototypeOrder would be needed.
int RequiredOrder(const SPECDAT& spec, double specDb, double ratio, bool& capped);

// Sets SpecBlock->Order for the point, refreshes the g-values and returns the
// attenuation reached; the losses follow when RequiredQ is not 0.
double EstimateFilterOrder(AutoSelectData& data, double specDb, double ratio, bool& capped);
// The whole order estimate over the points in use; returns false when it was capped
// (said when `report`).
bool EstimateOrderForPoints(AutoSelectData& data, bool report = true);
// LossAtFo and LossAtFc for RequiredQ and SpecBlock's order.
void DissipationLoss(AutoSelectData& data);
// RequiredQ giving LossAtFo (mode 0) or LossAtFc (mode 1); false (nothing changed,
// LossTargetMessage shown, naming `field` when given) when the target cannot be met.
bool RequiredUnloadedQ(AutoSelectData& data, int mode, std::string_view field = {});
// True when the Q, both losses and the attenuation of every point in use are numbers.
bool ResultsFinite(const AutoSelectData& data);
// Group delay of the normalised prototype of the design's order at w (rad/s).
double PrototypeGroupDelay(const SPECDAT& spec, double w);

// The rule set of SpecBlock->FilterClass: fills data.Candidates and shows the warnings.
void RunConstructionSelector(AutoSelectData& data);
// Makes candidate `index` the design type and writes its starting values.
void ApplyConstruction(const AutoSelectData& data, int index);

// Makes `code` the design type as a choice dialog does: a value of a field that several
// constructions share (internal impedance, resonator length, first element, section
// letter) stays only where the new construction gives it the same meaning and unit as
// the one before; otherwise the new construction's starting value takes its place.
void TakeDesignType(SPECDAT& spec, int code);

} // namespace corvane
