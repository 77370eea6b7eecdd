// Touchstone files, read through the reader dialog as the program does on a fresh
// set of blocks. The first byte picks the port count of the file's extension.

#include <string>

#include "FuzzSupport.h"
#include "design/Blocks.h"
#include "circuit/forms/TouchstoneReaderDialog.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    fuzz::Prepare(true);
    fuzz::FreshBlocks();
    const std::string name = "data.s" + std::to_string(data[0] % 3 + 2) + "p";
    fuzz::WriteScratchFile(name, fuzz::AsText({data + 1, size - 1}));
    fuzz::AnswerOpenFileWith(fuzz::ScratchFile(name).string());
    const auto before = fuzz::DesignStateHash();
    if (!RunSPReader(nullptr))
        fuzz::Check(fuzz::DesignStateHash() == before, "a refused Touchstone file left the blocks as they were");
    fuzz::CheckDesignStateSound();
    fuzz::RemoveScratchFile(name);
    return 0;
}
