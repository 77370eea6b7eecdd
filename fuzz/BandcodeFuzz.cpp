// Bandcode, recalled by the band-pass placer's "Recall Last" for its ladder. The first
// bytes pick the extreme zeros, the typed finite zeros and the termination of a manual
// run brought to the element-code wait; the rest is the file. A refused recall leaves
// the run waiting.

#include <array>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "prototype/BandpassPlacer.h"

using namespace corvane;

namespace {

struct Extremes {
    int dc, inf;
};
constexpr std::array<Extremes, 6> ExtremeCounts{{{2, 2}, {1, 3}, {1, 1}, {4, 4}, {3, 1}, {0, 2}}};

// Typed finite zeros in MHz around a 950-1050 MHz pass band.
const std::array<std::vector<double>, 4> FiniteZeros{{{}, {1200}, {880, 1150}, {850, 1120, 1300}}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    fuzz::Prepare();
    fuzz::FreshBlocks();
    DimBlock->FrequencyFactor = 1e6;
    CopyText(DimBlock->FrequencyUnit, "MHz");
    DimBlock->CapacitanceFactor = 1e12;
    DimBlock->InductanceFactor = 1e9;
    SPECDAT& spec = *SpecBlock;
    spec.CenterFrequency = 1e9;
    spec.Bandwidth = 100e6;
    spec.RippleDb = 0.1;
    spec.TerminationRatio = data[1] & 0x80 ? 0.0 : 1.0;
    spec.SystemImpedance = 50.0;

    const Extremes extremes = ExtremeCounts[data[0] % ExtremeCounts.size()];
    const std::vector<double>& zeros = FiniteZeros[(data[1] & 0x7f) % FiniteZeros.size()];
    BandpassPlacerRun run(*SpecBlock, *PlaceBlock, *CircuitBlock, fuzz::ScratchFile("Bandcode").string());
    run.SetMode(1);
    BandpassPlacerInputs& in = run.Inputs();
    in.edit1 = std::to_string(zeros.size());
    in.edit2 = FormatText("%d,%d", extremes.dc, extremes.inf);
    in.memo.clear();
    for (size_t i = 0; i < zeros.size(); ++i)
        in.memo += FormatText("%d) %g\n", static_cast<int>(i + 1), zeros[i]);
    run.Run(PlacerLoad);
    if (run.Waiting() != BandpassPlacerWait::Codes)
        return 0; // a pick the run refuses before the codes

    fuzz::WriteScratchFile("Bandcode", fuzz::AsText({data + 2, size - 2}));
    const auto before = fuzz::DesignStateHash();
    run.ChooseCodes(0);
    if (run.Waiting() == BandpassPlacerWait::Codes)
        fuzz::Check(fuzz::DesignStateHash() == before, "refused recalled codes left the blocks as they were");
    fuzz::CheckDesignStateSound();
    return 0;
}
