#pragma once
// A copy of all eight design blocks, taken when a designer that may replace the design
// opens and put back when it is cancelled or closed, so that the user's filter, its
// analysis and its files stay as they were.

#include <memory>

#include "design/Blocks.h"
#include "platform/Ui.h"

namespace corvane {

class BlockSnapshot {
public:
    BlockSnapshot();
    void Restore() const
    {
        *DimBlock = blocks_->dim;
        *SpecBlock = blocks_->spec;
        *TemBlock = blocks_->tem;
        *AnaBlock = blocks_->ana;
        *CircuitBlock = blocks_->circuit;
        *PlaceBlock = blocks_->place;
        *PulseBlock = blocks_->pulse;
        *PowerBlock = blocks_->power;
    }
    int32_t DesignType() const { return blocks_->spec.DesignType; }

    // Several blocks are large (sweep points, spectra): kept on the heap.
    struct Blocks {
        DIMSET dim;
        SPECDAT spec;
        TEMDAT tem;
        ANAPARAM ana;
        CIRCUIT circuit;
        PLACEDAT place;
        For_Tran pulse;
        PWRDAT power;
    };
    // Hands a copy's memory back to its thread for the next snapshot.
    struct Recycle {
        void operator()(Blocks* blocks) const;
    };

private:
    std::unique_ptr<Blocks, Recycle> blocks_;
};

inline constexpr const char* ReplaceFilterQuestion = "Replace the current filter design with this resonator?";

// When a resonator designer closes: true when its resonator becomes the design. A new
// resonator replaces another resonator at once and a filter only after the user's yes;
// otherwise (nothing designed, or no) every block is put back as `before` holds it.
inline bool KeepDesignedResonator(const BlockSnapshot& before, bool designed)
{
    const int32_t type = before.DesignType();
    const bool overResonator = type == 35 || type == 36;
    if (designed && (overResonator || AskYesNoSafeNo(ReplaceFilterQuestion) == IdYes))
        return true;
    before.Restore();
    return false;
}

} // namespace corvane
