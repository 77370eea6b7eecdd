// gval.dat in the home folder, looked up for the order, termination and transfer
// type of the design. The first three bytes pick them; the rest is the file.

#include <array>

#include "FuzzSupport.h"
#include "design/Blocks.h"
#include "prototype/GValFile.h"

using namespace corvane;

namespace {

constexpr std::array<double, 8> Ratios{0.0, 0.1, 0.25, 0.5, 1.0, 2.0, 4.0, 10.0};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    fuzz::Prepare();
    fuzz::FreshBlocks();
    SPECDAT& spec = *SpecBlock;
    spec.Order = data[0] % (MaxGValOrder + 2);
    spec.TerminationRatio = Ratios[data[1] % Ratios.size()];
    spec.TransferType = TransferBessel + data[2] % 3;
    fuzz::WriteScratchFile(GValFileName, fuzz::AsText({data + 3, size - 3}));
    const auto before = fuzz::DesignStateHash();
    if (ReadGValFile() != 0)
        fuzz::Check(fuzz::DesignStateHash() == before, "a refused g-value lookup left the blocks as they were");
    fuzz::CheckDesignStateSound();
    return 0;
}
