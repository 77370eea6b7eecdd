/*
 * Turns a seeded random draw into a band-pass design and loss mask written straight into SpecBlock
 * and PlaceBlock, which must already be allocated. The band and zero counts come first, because
 * the mask points are placed relative to the band edges. Points on each side are sorted, then
 * stored in one run of mask entries, lower side first, while the same values are added to the
 * returned text. Each value uses up draws in sequence, so changing the order changes the design a
 * seed gives.
 */
#include "DrawnMask.h"

#include <algorithm>
#include <vector>

#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "prototype/BandpassPlacer.h"

namespace corvane::bench {

namespace {

// Points at `hz` from mask index `first` on, each with a drawn loss, added to `text`.
int PutPoints(testing::SeededDraw& draw, const PlacerMaskRanges& ranges, const std::vector<double>& hz, int first,
              std::string& text)
{
    PLACEDAT& p = *PlaceBlock;
    for (const double f : hz) {
        p.MaskFrequency[first] = f;
        p.MaskLossDb[first] = draw.Uniform(ranges.lossLowDb, ranges.lossHighDb);
        // The index moves on only here, after both the frequency and the loss are stored at it.
        text += FormatText(" %.9g/%.4g", f, p.MaskLossDb[first++]);
    }
    return first;
}

} // namespace

std::string DrawPlacerMask(testing::SeededDraw& draw, const PlacerMaskRanges& ranges)
{
    SPECDAT& s = *SpecBlock;
    s.SystemImpedance = 50.0;
    s.TerminationRatio = 1.0;
    s.CenterFrequency = draw.LogUniform(ranges.centreLowHz, ranges.centreHighHz);
    s.Bandwidth = s.CenterFrequency * draw.LogUniform(ranges.bandLow, ranges.bandHigh);
    s.RippleDb = draw.LogUniform(1e-3, 3.0);
    PLACEDAT& p = *PlaceBlock;
    // Clears what an earlier draw left, including mask entries beyond the new, possibly shorter,
    // list.
    p = PLACEDAT{};
    p.ZerosAtDc = draw.Whole(0, ranges.dcMost);
    // With no zeros at DC at least two go to infinity, so the total is never zero.
    p.ZerosAtInfinity = draw.Whole(p.ZerosAtDc == 0 ? 2 : 0, ranges.infinityMost);
    // Keeps the total even: 1 at DC and 2 at infinity become 1 and 3. This can take the count at
    // infinity one past infinityMost.
    if ((p.ZerosAtDc + p.ZerosAtInfinity) % 2 != 0)
        p.ZerosAtInfinity += 1;
    // Edges lie evenly about the centre in hertz: 1 GHz with a 100 MHz band gives 950 and 1050
    // MHz.
    const double f1 = s.CenterFrequency - s.Bandwidth / 2.0, f2 = s.CenterFrequency + s.Bandwidth / 2.0;
    std::vector<double> below, above;
    // Drawn ahead of the upper side, whose count is capped by what this leaves of
    // BandpassMaxMaskPoints.
    const int belowCount = draw.Whole(ranges.belowFewest, ranges.belowMost);
    for (int i = belowCount; i > 0; --i)
        below.push_back(f1 * draw.Uniform(ranges.belowLow, ranges.belowHigh));
    for (int i = draw.Whole(1, std::min(ranges.aboveMost, BandpassMaxMaskPoints - belowCount)); i > 0; --i)
        above.push_back(f2 * draw.LogUniform(ranges.aboveLow, ranges.aboveHigh));
    // Sorting comes before the losses are drawn, so each loss belongs to a frequency already in
    // its final place.
    std::sort(below.begin(), below.end());
    std::sort(above.begin(), above.end());
    p.MaskPointsBelow = static_cast<int>(below.size());
    p.MaskPointsAbove = static_cast<int>(above.size());
    std::string text = FormatText("f0 %.9g Hz, bw %.9g Hz, ripple %.4g dB, DC %d, inf %d, mask", s.CenterFrequency,
                                  s.Bandwidth, s.RippleDb, p.ZerosAtDc, p.ZerosAtInfinity);
    // Mask entries are filled from index 1. Three lower points take 1 to 3, and the returned 4 is
    // where the upper ones begin.
    const int next = PutPoints(draw, ranges, below, 1, text);
    text += " |";
    PutPoints(draw, ranges, above, next, text);
    return text;
}

} // namespace corvane::bench
