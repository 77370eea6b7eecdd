#pragma once
// What the band-pass placer's files share (placement, search, report, ladder): the
// display unit and frequencies named in it, the console's line writer, the mask count and the zero order text.

#include <cstdint>
#include <string>

#include "design/Blocks.h"
#include "design/TextFormat.h"
#include "reports/TextPage.h"

namespace corvane::bandpass_placer {

inline std::string& ZeroOrderText()
{
    static std::string text = " None";
    return text;
}

inline std::string Unit() { return FieldText(DimBlock->FrequencyUnit); }
inline double Shown(double hertz) { return hertz / DimBlock->FrequencyFactor; }
// A frequency as a message names it: six digits in the display unit, no exponent.
inline std::string NamedFrequency(double hertz)
{
    return SignificantText(Shown(hertz), 6, ReadTextSmallest) + " " + Unit();
}

template <typename... Args>
void Put(TextPage& page, int32_t& cursor, const char* format, Args... args)
{
    page.NextLine = cursor;
    if constexpr (sizeof...(Args) == 0)
        WriteLine(page, "%s", format);
    else
        WriteLine(page, "%s", FormatText(format, args...).c_str());
    cursor += 1;
}

inline int MaskCount(const PLACEDAT& p) { return p.MaskPointsBelow + p.MaskPointsAbove; }

} // namespace corvane::bandpass_placer
