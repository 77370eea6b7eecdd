// The equaliser's data file, read in the display units the first byte picks. A refused
// file gives no point; an accepted one gives finite points at rising frequencies above
// 0, at least 2 and no more than the equaliser holds.

#include <array>
#include <cmath>

#include "FuzzSupport.h"
#include "prototype/Equaliser.h"
#include "prototype/EqualiserDataFile.h"

using namespace corvane;

namespace {

constexpr std::array<double, 4> FrequencyFactors{1.0, 1e3, 1e6, 1e9};
// Shown time units per second; 0 keeps the values (dB of the amplitude equaliser).
constexpr std::array<double, 4> TimeFactors{0.0, 1e9, 1e12, 1.0};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    fuzz::Prepare();
    fuzz::WriteScratchFile("eq.dat", fuzz::AsText({data + 1, size - 1}));
    const EqDataFileResult read = ReadEqualiserDataFile(fuzz::ScratchFile("eq.dat").string(),
                                                        FrequencyFactors[data[0] % 4], TimeFactors[(data[0] >> 2) % 4]);
    if (!read.refusal.empty()) {
        fuzz::Check(read.points.empty(), "a refused data file gives no point");
        return 0;
    }
    fuzz::Check(read.points.size() >= 2 && read.points.size() <= EqMaxPoints, "point count within the equaliser");
    for (size_t i = 0; i < read.points.size(); ++i) {
        const EqDataPoint& p = read.points[i];
        fuzz::Check(std::isfinite(p.frequency) && std::isfinite(p.value), "data points finite");
        fuzz::Check(p.frequency > 0 && (i == 0 || p.frequency > read.points[i - 1].frequency),
                    "data frequencies above 0 and rising");
    }
    return 0;
}
