/*
 * Builds the sweep results as a tab-separated text page: a dated head, the Q figures and delay
 * unit, two heading lines, then one line per sweep point. The headings and the point lines walk
 * the same thirty traces through the same filter, which keeps each value under its title. Results
 * are read from the shared analysis and dimension blocks, and only the page passed in is written.
 */
#include "app/SweepTableReport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "app/Blocks.h"
#include "app/MakerSettings.h"
#include "app/TextOut.h"

namespace corvane {
namespace {

constexpr int FirstPointLine = 10;

// Dates and figures of the header and the point lines.
template <typename... Args>
std::string Format(const char* format, Args... args)
{
    // The first call only measures, as a null buffer of size 0 receives nothing; a negative error
    // result ends as an empty string.
    const int size = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<size_t>(std::max(size, 0)), '\0');
    // The extra 1 is room for the terminator, which lands on the string's own; without it the last
    // character would be lost.
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

template <size_t N>
std::string FieldText(const char (&field)[N])
{
    // A field filled to its last byte has no terminator, so the scan must stop at N.
    return std::string(field, strnlen(field, N));
}

void SetLine(TextPage& page, int index, const std::string& text)
{
    page.NextLine = index;
    // Going through "%s" keeps a percent sign inside the text from being read as a format.
    WriteLine(page, "%s", text.c_str());
}

std::array<std::string, 4> ProprietaryNotice()
{
    const MakerSettings& maker = CurrentMakerSettings();
    const std::string name = maker.shortName + " " + maker.companyForm;
    return {"This data is the proprietary property of " + name,
            "and remains its property. It may not be used, copied or disclosed",
            "for any purpose other than work directly involving the user of",
            "this software and " + name};
}

bool IsListed(const TraceRecord& trace)
{
    // Both tests rely on the order of the enumerators: a domain code added before Linear would be
    // listed and, by the default cases, titled as delay.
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

std::string ColumnLabel(const TraceRecord& trace)
{
    switch (trace.TraceDomain) {
    case TraceDomainCode::Db: return Format(" %cS%d%d", '\t', trace.FirstPort, trace.SecondPort);
    case TraceDomainCode::Ang: return Format("%cS%d%d(deg)", '\t', trace.FirstPort, trace.SecondPort);
    default: return Format("%cS%d%d", '\t', trace.FirstPort, trace.SecondPort);
    }
}

std::string TodayLine()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Format("Date: %d/%d/%d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
}

} // namespace

void SweepTableReport(TextPage& page)
{
    const ANAPARAM& ana = *AnaBlock;
    const DIMSET& dims = *DimBlock;
    for (auto& line : page.Line)
        std::strcpy(line, " ");

    SetLine(page, 0, TodayLine());
    const std::array<std::string, 4> notice = ProprietaryNotice();
    for (int k = 0; k < 4; ++k)
        SetLine(page, 1 + k, notice[static_cast<size_t>(k)]);
    SetLine(page, 6, Format("Cap Q=%-5g    Ind Q=%-5g   Trans. Line Q=%-5g", ana.CapQ, ana.IndQ, ana.TLineQ));
    SetLine(page, 7, "Delay expressed as " + FieldText(dims.TimeUnit));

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
    SetLine(page, 8, titles);
    SetLine(page, 9, labels);

    // The stored count is held to the array's limit, and a negative one gives a table without
    // points.
    const int n = std::clamp(ana.PointCount, 0, MaxSweepPoints);
    const double frequencyFactor = dims.FrequencyFactor != 0 ? dims.FrequencyFactor : 1;
    for (int i = 1; i <= n; ++i) {
        // A line longer than the page's is cut at its end.
        std::string line = Format("%-7.2f", ana.Point[i].Frequency / frequencyFactor);
        for (int t = 1; t <= 30; ++t) {
            const TraceRecord& trace = ana.Trace[t];
            if (!IsListed(trace))
                continue;
            // Only delays are scaled to the shown time unit; decibels and degrees print as stored.
            const double value =
                trace.TraceDomain == TraceDomainCode::Delay ? trace.Values[i] * dims.TimeFactor : trace.Values[i];
            line += Format("%c%-7.2f", '\t', value);
        }
        SetLine(page, FirstPointLine - 1 + i, line);
    }
    page.NextLine = FirstPointLine + n;
    page.LastLine = n + 10;
}

void RegisterSweepTableReport() { RegisterReportBuilder(ReportSweepTable, SweepTableReport); }

} // namespace corvane
