// colors.dat, loaded at start-up from the working folder: a file that does not hold
// four colours leaves the default colours.

#include "FuzzSupport.h"
#include "app/ColorSet.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Prepare();
    fuzz::FreshBlocks();
    fuzz::WriteScratchFile(ColorSetFileName, fuzz::AsText({data, size}));
    const auto before = fuzz::DesignStateBytes();
    LoadColorSet();
    if (!ParseColorSet(fuzz::AsText({data, size})))
        fuzz::Check(fuzz::DesignStateBytes() == before, "a refused colour set left the defaults");
    fuzz::CheckDesignStateSound();
    return 0;
}
