/*
 * Turns the current colour set into one line of four comma-separated numbers and back, and loads
 * or saves that line. Loading takes all four colours or none: a text that is missing, over the
 * size limit or refused by ParseColorSet leads to the default colours. The text holds no names, so
 * ColorSetText and ParseColorSet must keep the same order.
 */
#include "files/ColorSetFile.h"

#include <array>

#include "files/DesignFileFormat.h"

namespace corvane {

std::string ColorSetText()
{
    const ColorSet c = CurrentColors();
    filetext::FileWriter out;
    out << filetext::I{c.hatch} << ',' << filetext::I{c.plotBack} << ',' << filetext::I{c.plotBorder} << ','
        << filetext::I{c.plotShadow};
    return out.Text();
}

std::optional<ColorSet> ParseColorSet(std::string_view text)
{
    try {
        filetext::FileReader in(text);
        filetext::LineScanner line = in.NextLine();
        std::array<uint32_t, 4> values{};
        for (size_t k = 0; k < values.size(); ++k) {
            if (k > 0)
                line.Expect(',');
            // Read as 64 bits because a colour above 2147483647 would not fit Int.
            const int64_t value = line.Long();
            if (value < 0 || value > UINT32_MAX)
                line.Fail("colour value out of range");
            values[k] = static_cast<uint32_t>(value);
        }
        line.End();
        in.ExpectEnd();
        return ColorSet{values[0], values[1], values[2], values[3]};
    } catch (const filetext::DesignFileFault&) {
        return std::nullopt;
    }
}

void LoadColorSet()
{
    const std::optional<std::string> text = filetext::ReadWholeFile(std::string(ColorSetFileName));
    const std::optional<ColorSet> colors =
        text && !filetext::OverFileLimit(*text) ? ParseColorSet(*text) : std::nullopt;
    if (colors)
        ApplyColors(*colors);
    else
        SetDefaultColors();
}

bool SaveColorSet() { return filetext::WriteFileReplacing(std::string(ColorSetFileName), ColorSetText()); }

} // namespace corvane
