// lpcodes, recalled by the low-pass pole placer's "Recall Last" for its ladder. The
// first byte picks the typed zeros and the zeros at infinity of a run brought to the
// element-code wait; the rest is the file. A refused recall leaves the run waiting.

#include <array>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "prototype/PolePlacer.h"

using namespace corvane;

namespace {

// The placer window as the run sees it: typed texts, nothing shown.
class TypedConsole final : public PlacerConsole {
public:
    explicit TypedConsole(PlacerInputText typed) : typed_(std::move(typed)) {}
    void ShowLines(const std::vector<std::string>&) override {}
    void ClearLines() override {}
    void ReadInputs() override { ParsePlacerInputs(typed_, *PlaceBlock, *SpecBlock, *DimBlock); }
    void SetOrderCaption(const std::string&) override {}
    void CheckCommand(int) override {}
    void SetLoadCaption(const std::string&) override {}

private:
    PlacerInputText typed_;
};

// Finite zeros (normalised to the cut-off) and zeros at infinity.
struct Zeros {
    std::vector<std::string> finite;
    int infinite;
};

const std::array<Zeros, 6> Runs{{
    {{"1) 2.0"}, 2},
    {{"1) 1.5", "2) 3"}, 3},
    {{"1) 1.3", "2) 1.8", "3) 4"}, 2},
    {{}, 5},
    {{"1) 2.5"}, 1},
    {{"1) 1.2", "2) 1.6", "3) 2.4", "4) 5"}, 4},
}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    fuzz::Prepare();
    fuzz::FreshBlocks();
    DimBlock->FrequencyFactor = 1e6;
    CopyText(DimBlock->FrequencyUnit, "MHz");
    SPECDAT& spec = *SpecBlock;
    spec.FilterClass = 'L';
    spec.CenterFrequency = 1e6;
    spec.Bandwidth = 1e6;
    spec.RippleDb = 0.1;
    spec.BandwidthLevelDb = 3.0;
    spec.TerminationRatio = data[0] & 0x80 ? 0.0 : 1.0;
    spec.NormEdge3dB = 1.0;
    spec.NormRippleEdge = 1.0;
    const Zeros& zeros = Runs[(data[0] & 0x7f) % Runs.size()];
    PlacerInputText typed;
    typed.mode = 1;
    typed.count = std::to_string(zeros.finite.size());
    typed.infinite = std::to_string(zeros.infinite);
    typed.ripple = "0.1";
    typed.lines = zeros.finite;
    PlaceBlock->Mode = 1;
    LastPlacerKey = PlacerNoKey;
    PlacerSolving = 0;
    SuspectZero = 0;
    TypedConsole console(typed);
    console.ReadInputs();
    PolePlacerRun run(console, *SpecBlock, *PlaceBlock, *DimBlock);
    fuzz::Check(run.Start() == PlacerWait::ElementCodes, "the typed zeros reach the element codes");

    fuzz::WriteScratchFile(PlacerCodeFileName, fuzz::AsText({data + 1, size - 1}));
    const auto before = fuzz::DesignStateHash();
    if (run.FeedCodeChoice(0) == PlacerWait::ElementCodes)
        fuzz::Check(fuzz::DesignStateHash() == before, "refused recalled codes left the blocks as they were");
    else
        fuzz::Check(run.Codes().size() <= PlacerMaxCodes, "recalled codes within the code list");
    fuzz::CheckDesignStateSound();
    return 0;
}
