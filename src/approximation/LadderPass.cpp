/*
 * Runs one ladder extraction on private copies of the polynomials, and compares the end elements
 * of two such passes to get the termination ratio.
 */
#include "approximation/LadderPass.h"

namespace corvane {

LadderPass ExtractLadder(const PLACEDAT& place, bool doubleTermination, const int codes[], int count, double W)
{
    std::array<double, ApproxPolySize> p{};
    std::array<double, ApproxPolySize> q{};
    for (int i = 0; i < ApproxPolySize; ++i) {
        p[i] = place.PolyA[i] + (doubleTermination ? place.PolyScaledNumerator[i] : 0.0);
        q[i] = place.PolyB[i];
    }
    LadderPass pass;
    SynthesizeLadder(place.ModeFactorCount, count, codes, p.data(), q.data(), place.ZeroSequence, W,
                     pass.inductance.data(), pass.capacitance.data());
    return pass;
}

double LoadTermination(const LadderPass& first, const LadderPass& second, int n)
{
    // A zero inductance at n means the first pass ended on a capacitance, so capacitances are
    // compared; the second pass supplies position 2 when its position 1 holds an inductance.
    if (first.inductance[n] == 0.0)
        return second.inductance[1] == 0.0 ? second.capacitance[1] / first.capacitance[n]
                                           : second.capacitance[2] / first.capacitance[n];
    return (first.capacitance[n] == 0.0 && second.capacitance[1] == 0.0) ? first.inductance[n] / second.inductance[1]
                                                                        : first.inductance[n] / second.inductance[2];
}

} // namespace corvane
