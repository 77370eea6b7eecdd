#include "design/BlockSnapshot.h"

#include <vector>

namespace corvane {

namespace {

// A trial takes and drops a snapshot of some megabytes many times a press: fresh memory
// for each costs its pages' faults and zeroing (the larger share of a trial's time under
// the sanitizers), so a thread keeps the memory of the last few snapshots dropped.
constexpr std::size_t KeptSnapshots = 8;

std::vector<std::unique_ptr<BlockSnapshot::Blocks>>& Kept()
{
    thread_local std::vector<std::unique_ptr<BlockSnapshot::Blocks>> kept;
    return kept;
}

BlockSnapshot::Blocks* TakeMemory()
{
    auto& kept = Kept();
    if (kept.empty())
        return new BlockSnapshot::Blocks;
    BlockSnapshot::Blocks* blocks = kept.back().release();
    kept.pop_back();
    return blocks;
}

} // namespace

void BlockSnapshot::Recycle::operator()(Blocks* blocks) const
{
    auto& kept = Kept();
    if (kept.size() < KeptSnapshots)
        kept.emplace_back(blocks);
    else
        delete blocks;
}

BlockSnapshot::BlockSnapshot() : blocks_(TakeMemory())
{
    blocks_->dim = *DimBlock;
    blocks_->spec = *SpecBlock;
    blocks_->tem = *TemBlock;
    blocks_->ana = *AnaBlock;
    blocks_->circuit = *CircuitBlock;
    blocks_->place = *PlaceBlock;
    blocks_->pulse = *PulseBlock;
    blocks_->power = *PowerBlock;
}

} // namespace corvane
