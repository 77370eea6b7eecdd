// colors.dat, loaded at start-up from the working folder: a file that does not hold
// four colours leaves the default colours; no block is involved.

#include <array>

#include "FuzzSupport.h"
#include "design/Blocks.h"
#include "files/ColorSetFile.h"

using namespace corvane;

namespace {

std::array<uint32_t, 4> Colors() { return {HatchColor, PlotBackColor, PlotBorderColor, PlotShadowColor}; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Prepare();
    SetDefaultColors();
    fuzz::WriteScratchFile(ColorSetFileName, fuzz::AsText({data, size}));
    const auto defaults = Colors();
    LoadColorSet();
    const auto parsed = ParseColorSet(fuzz::AsText({data, size}));
    if (!parsed)
        fuzz::Check(Colors() == defaults, "a refused colour set left the defaults");
    else
        fuzz::Check(Colors() == std::array{parsed->hatch, parsed->plotBack, parsed->plotBorder, parsed->plotShadow},
                    "an accepted colour set is the one the file holds");
    return 0;
}
