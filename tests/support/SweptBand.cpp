/*
 * Samples a loss curve on an even grid, then finds the outermost level crossings and the largest
 * loss between them.
 */
#include "support/SweptBand.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "design/Blocks.h"
#include "circuit/Solver.h"

namespace corvane::testing {

double SweptLossDb(double f)
{
    const CIRCUIT& c = *CircuitBlock;
    if (AnalyzeAtFrequency(NetworkResults, f, c.Termination[2], c.Termination[1]) != 0) {
        // NaN marks a failed analysis; MeasureBand turns it into analysed = false.
        return NAN;
    }
    // std::norm is the squared magnitude, hence 10 and not 20: |M21| = 0.5 gives about 6.02 dB.
    return -10.0 * std::log10(std::norm(NetworkResults[0].M21));
}

SweptBand MeasureBand(double fLo, double fHi, int points, double levelDb)
{
    return MeasureBand(SweptLossDb, fLo, fHi, points, levelDb);
}

SweptBand MeasureBand(const std::function<double(double)>& lossDb, double fLo, double fHi, int points, double levelDb)
{
    SweptBand band;
    std::vector<double> f(static_cast<size_t>(points));
    std::vector<double> loss(static_cast<size_t>(points));
    for (int k = 0; k < points; ++k) {
        f[static_cast<size_t>(k)] = fLo + (fHi - fLo) * k / (points - 1);
        loss[static_cast<size_t>(k)] = lossDb(f[static_cast<size_t>(k)]);
        band.analysed = band.analysed && !std::isnan(loss[static_cast<size_t>(k)]);
    }
    size_t first = 0;
    size_t last = 0;
    for (size_t k = 1; k < f.size(); ++k) {
        // Opposite signs mean a crossing; a NaN neighbour makes the test false. With losses 5, 1,
        // 1, 5 at 10, 11, 12, 13 and level 3, the edges are 10.5 and 12.5.
        if ((loss[k - 1] - levelDb) * (loss[k] - levelDb) < 0.0) {
            const double at = f[k - 1] + (f[k] - f[k - 1]) * (levelDb - loss[k - 1]) / (loss[k] - loss[k - 1]);
            if (band.lowerEdge == 0.0) {
                band.lowerEdge = at;
                first = k;
            }
            band.upperEdge = at;
            last = k;
        }
    }
    // Here first is 1 and last is 3, so only the samples inside the edges count. A single crossing
    // leaves the peak at 0.
    for (size_t k = first; k < last; ++k) {
        band.peakLossDb = std::max(band.peakLossDb, loss[k]);
    }
    return band;
}

} // namespace corvane::testing
