/*
 * Turns the analysis block's swept points into a tab-separated table under the shared report head.
 * The two heading lines and the point lines walk traces 1 to 30 through the same IsListed filter,
 * which keeps each value under its own heading. RegisterSweepTableReport has to run before a
 * window asks for this kind.
 */
#include "reports/SweepTableReport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "design/Blocks.h"
#include "design/LengthText.h"
#include "reports/ReportNotice.h"
#include "reports/ReportRegistry.h"

namespace corvane {
namespace {

constexpr int FirstPointLine = 10;

// The comparisons rely on the order of the codes: domains from Linear up and grids from Smith up
// are left out of the table.
bool IsListed(const TraceRecord& trace)
{
    return trace.TraceDomain < TraceDomainCode::Linear && trace.TraceGrid < TraceGridCode::Smith;
}

const char* ColumnTitle(int32_t domain)
{
    switch (domain) {
    case TraceDomainCode::Db: return "[dB]";
    case TraceDomainCode::Ang: return "Phase";
    default: return "Delay";
    }
}

// Each label carries its own leading tab, unlike ColumnTitle, whose tab the caller adds.
std::string ColumnLabel(const TraceRecord& trace)
{
    switch (trace.TraceDomain) {
    case TraceDomainCode::Db: return FormatText(" %cS%d%d", '\t', trace.FirstPort, trace.SecondPort);
    case TraceDomainCode::Ang: return FormatText("%cS%d%d(deg)", '\t', trace.FirstPort, trace.SecondPort);
    default: return FormatText("%cS%d%d", '\t', trace.FirstPort, trace.SecondPort);
    }
}

// Six significant digits as before, without an exponent (a Q of 100000).
std::string QualityText(double q) { return SignificantText(q, 6); }

} // namespace

void SweepTableReport(TextPage& page)
{
    const ANAPARAM& ana = *AnaBlock;
    const DIMSET& dims = *DimBlock;
    WriteReportHead(page);
    SetPageLine(page, 6, FormatText("Cap Q=%-5s    Ind Q=%-5s   Trans. Line Q=%-5s", QualityText(ana.CapQ).c_str(),
                                    QualityText(ana.IndQ).c_str(), QualityText(ana.TLineQ).c_str()));
    SetPageLine(page, 7, "Delay expressed as " + FieldText(dims.TimeUnit));

    std::string titles = "Freq";
    std::string labels = FieldText(dims.FrequencyUnit);
    for (int t = 1; t <= 30; ++t) {
        const TraceRecord& trace = ana.Trace[t];
        if (!IsListed(trace))
            continue;
        titles += '\t';
        titles += ColumnTitle(trace.TraceDomain);
        labels += ColumnLabel(trace);
    }
    SetPageLine(page, 8, titles);
    SetPageLine(page, 9, labels);

    // The count is clamped before it indexes the points, which are numbered from 1; with 0 the
    // page ends after its headings.
    const int n = std::clamp(ana.PointCount, 0, MaxSweepPoints);
    // A zero factor cannot be a divisor, so the frequencies are then listed as stored.
    const double frequencyFactor = dims.FrequencyFactor != 0 ? dims.FrequencyFactor : 1;
    std::vector<double> frequencies;
    for (int i = 1; i <= n; ++i)
        frequencies.push_back(ana.Point[i].Frequency / frequencyFactor);
    // Two decimals at the least (1880.00 MHz), more where a point needs them or they
    // keep neighbouring points apart (a 1-MHz step in GHz).
    const int decimals = DistinctDecimals(frequencies, 2);
    for (int i = 1; i <= n; ++i) {
        // A line longer than the page's is cut at its end.
        std::string line = ListedFrequency(frequencies[static_cast<size_t>(i - 1)], decimals, -7);
        for (int t = 1; t <= 30; ++t) {
            const TraceRecord& trace = ana.Trace[t];
            if (!IsListed(trace))
                continue;
            // Only the Delay domain is scaled to the display time unit; other values are listed as
            // stored.
            const double value =
                trace.TraceDomain == TraceDomainCode::Delay ? trace.Values[i] * dims.TimeFactor : trace.Values[i];
            line += FormatText("%c%-7.2f", '\t', value);
        }
        SetPageLine(page, FirstPointLine - 1 + i, line);
    }
    // For 201 points the cursor and the last shown line are both 211, the blank line after the
    // table.
    page.NextLine = FirstPointLine + n;
    page.LastLine = n + 10;
}

void RegisterSweepTableReport() { RegisterReportBuilder(ReportSweepTable, SweepTableReport); }

} // namespace corvane
