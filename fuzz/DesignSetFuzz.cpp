// The design file set: the input is the .spc, .tem, .net, .dim and .ana files joined
// by fuzz::PartSeparator (a part not given is a missing file), read in the program's order
// into a fresh set of blocks. Each file is refused whole or committed whole.

#include <array>
#include <string>
#include <utility>

#include "FuzzSupport.h"
#include "design/Blocks.h"
#include "files/DesignFiles.h"

using namespace corvane;

namespace {

struct Member {
    const char* extension;
    int (*read)();
};

int ReadNet() { return NetFileIO(FileRead, *CircuitBlock); }

constexpr std::array<Member, 5> Members{{
    {".spc", [] { return SpcFileIO(FileRead); }},
    {".tem", [] { return TemFileIO(FileRead); }},
    {".net", &ReadNet},
    {".dim", [] { return DimFileIO(FileRead); }},
    {".ana", [] { return AnaFileIO(FileRead); }},
}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Prepare();
    fuzz::FreshBlocks();
    const auto parts = fuzz::SplitParts({data, size}, Members.size());
    for (size_t k = 0; k < Members.size(); ++k) {
        const std::string name = std::string("set") + Members[k].extension;
        if (k < parts.size())
            fuzz::WriteScratchFile(name, parts[k]);
        else
            fuzz::RemoveScratchFile(name);
    }
    CopyText(DesignBaseName, fuzz::ScratchFile("set").string());
    // The set reads its members one after another in this order (DesignFileSetIO).
    size_t state = fuzz::DesignStateHash();
    for (const Member& member : Members) {
        CopyText(FileSetPath, fuzz::ScratchFile(std::string("set") + member.extension).string());
        const bool read = member.read() == 1;
        const size_t before = std::exchange(state, fuzz::DesignStateHash());
        if (!read)
            fuzz::Check(state == before, "a refused design file left the blocks as they were");
        fuzz::CheckDesignStateSound();
    }
    return 0;
}
