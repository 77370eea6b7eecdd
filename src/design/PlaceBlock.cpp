/*
 * Converts between frequency and the placer's variable; strictly between f1 and f2 the root's
 * argument is negative, giving NaN.
 */
#include "design/PlaceBlock.h"

#include <cmath>

namespace corvane {

double PlacerZ(double frequency, double f1, double f2)
{
    const double f = frequency * frequency;
    return std::sqrt((f - f2 * f2) / (f - f1 * f1));
}

double PlacerFrequency(double z, double f2, double edgeRatio)
{
    const double z2 = z * z;
    return f2 * std::sqrt((z2 * edgeRatio * edgeRatio - 1.0) / (z2 - 1.0));
}

} // namespace corvane
