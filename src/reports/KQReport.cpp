/*
 * Builds the prototype page of a filter design: a title, the frequencies in the display unit, then
 * tables of g-values or Q/K values with the bandwidths they give. PrototypeReport reads the shared
 * SPECDAT and DIMSET blocks without changing them and writes only to the page it is given. The
 * direct-synthesis bandpass gets a short notice and an early return. For other designs, the
 * transfer type, the low/high-pass test and the presence of finite zeros choose the tables, and a
 * running line index places each table below what came before.
 */
#include "reports/KQReport.h"

#include <algorithm>
#include <string>

#include "design/Blocks.h"
#include "design/DesignTypes.h"
#include "design/LengthText.h"
#include "files/DesignFiles.h"
#include "reports/ReportNotice.h"

namespace corvane {
namespace {

constexpr int32_t DirectSynthesisBandpass = 19;

// Both ends of the range count. These types show one cut-off frequency in place of centre and
// bandwidth, and their tables have no bandwidth column.
bool IsLowOrHighPass(int32_t designType) { return designType >= 20 && designType <= 26; }

std::string TransferLabel(const SPECDAT& spec)
{
    switch (spec.TransferType) {
    case TransferChebyshev:
        // Zero ripple is the Butterworth case of the Chebyshev type, so the title depends on
        // RippleDb as well as on TransferType.
        return spec.RippleDb == 0 ? " Butterworth design" : FormatText(" %-4.3gdB Chebyshev design", spec.RippleDb);
    case TransferBessel: return " Bessel design";
    case TransferGauss6: return " Gausian to 6 dB";
    case TransferGauss12: return " Gausian to 12 dB";
    case TransferUserG: return " User G_Val design";
    case TransferUserKQ: return " User K_Q design";
    case TransferElliptic: return " Elliptic design";
    case TransferPolePlaced: return " Pole Placed design";
    default: return {};
    }
}

std::string DesignTitle(const SPECDAT& spec)
{
    // The name goes into a local buffer, so SPECDAT's Title stays as it was, whereas
    // DimensionReport overwrites it.
    char name[80] = "";
    DesignTypeName(spec.DesignType, name);
    return FieldText(name) + TransferLabel(spec);
}

// One table: a blank line, the header, a blank line, then the rows. Returns the line
// after the last row.
class TableWriter {
public:
    TableWriter(TextPage& page, int blankLine, const char* header) : page_(page), next_(blankLine + 3)
    {
        SetPageLine(page_, blankLine + 1, header);
    }
    template <typename... Args>
    void Row(const char* format, Args... args)
    {
        SetPageLine(page_, next_++, FormatText(format, args...));
    }
    int End() const { return next_; }

private:
    TextPage& page_;
    int next_;
};

// The width counts the message alone.
void WriteDirectSynthesisNote(TextPage& page)
{
    const std::string message[] = {"  ", "   K_Q Diplay is not Applicable", "to the Direct Synthesized Bandpass"};
    size_t widest = 0;
    for (int k = 0; k < 3; ++k) {
        SetPageLine(page, 6 + k, message[k]);
        widest = std::max(widest, message[k].size());
    }
    page.LastLine = 8;
    // The longest message has 34 characters, so the width becomes 36.
    page.WidestLine = static_cast<int>(widest) + 2;
}

// A Q/K bandwidth in the frequency unit: four decimals, and four significant digits
// where four decimals would not hold them (a 20-kHz bandwidth in GHz).
std::string BandwidthText(double shown, int width) { return DigitsText(shown, 4, 4, width); }

} // namespace

void PrototypeReport(TextPage& page)
{
    const SPECDAT& spec = *SpecBlock;
    const DIMSET& dims = *DimBlock;
    WriteReportHead(page);
    if (spec.DesignType == DirectSynthesisBandpass) {
        WriteDirectSynthesisNote(page);
        return;
    }

    // GValue holds g0 .. g(N+1) of at most MaxOrder sections.
    const int n = std::clamp(spec.Order, 0, MaxOrder);
    // A zero factor would make the divisions below meaningless, so the values are then shown
    // unscaled.
    const double factor = dims.FrequencyFactor != 0 ? dims.FrequencyFactor : 1;
    const double bw = spec.Bandwidth / factor;
    const std::string unit = FieldText(dims.FrequencyUnit);
    const bool lowOrHighPass = IsLowOrHighPass(spec.DesignType);
    // Looks at sections 1 to n only; with n = 0 the range is empty and the result is false.
    const bool finiteZeros = std::any_of(spec.GValueZero + 1, spec.GValueZero + n + 1, [](double g) { return g != 0; });

    SetPageLine(page, 6, DesignTitle(spec));
    if (lowOrHighPass) {
        WriteLine(page, "Cut Off Frequency (%s)= %s", unit.c_str(), ListedFrequency(spec.CenterFrequency / factor, 0, -6).c_str());
    } else {
        WriteLine(page, "Center Frequency (%s)= %s", unit.c_str(), ListedFrequency(spec.CenterFrequency / factor, 0, -6).c_str());
        WriteLine(page, "Bandwidth (%s)= %s", unit.c_str(), ListedFrequency(bw, 0, -6).c_str());
    }
    if (!finiteZeros)
        WriteLine(page, "Q/K Bw's in %s", unit.c_str());

    int blank = page.NextLine;
    int trailingBlanks = 2;
    const bool userKQ = spec.TransferType == TransferUserKQ;
    if (spec.TransferType < TransferUserKQ && !finiteZeros) {
        if (lowOrHighPass) {
            TableWriter table(page, blank, "#        G-Val ");
            for (int k = 0; k <= n; ++k)
                table.Row("%3d      %-8.4f", k, spec.GValue[k]);
            blank = table.End();
        } else {
            TableWriter table(page, blank, "#        G-Val         Q/K BW's");
            for (int k = 0; k <= n; ++k)
                table.Row("%3d      %-8.4f      %s", k, spec.GValue[k], BandwidthText(bw * spec.KQValue[k], -5).c_str());
            // There is one more g-value than there are Q/K values: for n = 3, g0 to g4 fill five
            // rows and only the first four carry a bandwidth.
            table.Row("%3d      %-8.4f", n + 1, spec.GValue[n + 1]);
            blank = table.End();
            trailingBlanks = 1;
        }
    } else if (userKQ) {
        TableWriter table(page, blank, lowOrHighPass ? "#   Q_K_Q  " : "#   Q_K_Q         Q/K BW's ");
        for (int k = 0; k <= n; ++k) {
            if (lowOrHighPass)
                table.Row("%3d      %8.4f", k, spec.KQValue[k]);
            else
                table.Row("%3d      %8.4f      %s", k, spec.KQValue[k], BandwidthText(bw * spec.KQValue[k], 8).c_str());
        }
        blank = table.End();
    }
    // Tested separately from the chain above, so a user K_Q design with finite zeros gets both
    // tables, this one starting at the updated `blank`.
    if (spec.TransferType > TransferUserKQ || finiteZeros) {
        TableWriter table(page, blank, "#    G-Val1    G-Val2");
        for (int k = 0; k <= n + 1; ++k)
            table.Row("%3d  %-8.4f  %-8.4f", k, spec.GValue[k], spec.GValueZero[k]);
        blank = table.End();
        trailingBlanks = 2;
    }
    // `blank` is the line after the last row.
    page.LastLine = blank - 1 + trailingBlanks;
    page.WidestLine = WidestPageLine(page, page.LastLine);
}

} // namespace corvane
