/*
 * Finds the termination ratio nearest the typed one at which a construction succeeds, by altering
 * SpecBlock for each trial and restoring it at the end.
 */
#include "synthesis/EndsRatio.h"

#include <cmath>

#include "design/Blocks.h"
#include "design/LimitText.h"
#include "design/TextFormat.h"
#include "platform/HeldMessages.h"
#include "prototype/ProtoChoice.h"
#include "prototype/Prototype.h"

namespace corvane {

namespace {

// Powers of two from a millionth to a million.
constexpr double RatioGridTop = 1048576.0;
// Forty halvings of 2^20 end at 2^-20, about 9.5e-7.
constexpr int RatioGridHalvings = 40;

} // namespace

std::optional<std::string> EndsRatioRefusal(const char* message, const std::function<bool()>& builds)
{
    SPECDAT& s = *SpecBlock;
    const int transfer = s.TransferType;
    if (transfer != TransferChebyshev && transfer != TransferBessel && transfer != TransferGauss6 &&
        transfer != TransferGauss12) {
        return std::nullopt;
    }
    const SPECDAT kept = s;
    std::optional<std::string> refusal;
    {
        const HeldMessages quiet(HeldMessages::Prompts::Hold);
        const auto realisable = [&s, &kept, &builds](double ratio) {
            // Each trial starts from the typed specification, so nothing left by the previous one
            // carries over.
            s = kept;
            s.TerminationRatio = ratio;
            return ratio > 0.0 && MakeLowpassPrototype() == 0 && builds();
        };
        const double typed = kept.TerminationRatio;
        const bool larger = typed < 1.0; // towards equal ends
        // Equal ends are tried first; if they fail, no ratio is named. A typed 0.01 searches
        // upwards and yields a least value, a typed 30 downwards and yields a most.
        if (typed != 1.0 && realisable(1.0)) {
            const double edge = NearestPassingEdge(typed, larger, RatioGridTop, RatioGridHalvings, realisable);
            if (std::isfinite(edge)) {
                refusal = FormatText(message, larger ? "least" : "most",
                                     LimitText(edge, larger ? Allowed::AtLeast : Allowed::AtMost, realisable).c_str());
            }
        }
    }
    s = kept;
    return refusal;
}

} // namespace corvane
