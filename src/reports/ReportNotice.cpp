/*
 * Builds the dated head with the maker's notice that reports start with, and hands three page
 * builders to the report registry. The head's text goes through SetPageLine, which places the
 * page's cursor itself. A report must call WriteReportHead before adding its own lines, since the
 * head blanks the whole page.
 */
#include "reports/ReportNotice.h"

#include <ctime>

#include "design/Blocks.h"
#include "design/MakerSettings.h"
#include "reports/CircuitExport.h"
#include "reports/DimensionReport.h"
#include "reports/KQReport.h"
#include "reports/ReportRegistry.h"

namespace corvane {

std::array<std::string, 4> ProprietaryNotice()
{
    const MakerSettings& maker = CurrentMakerSettings();
    const std::string name = maker.shortName + " " + maker.companyForm;
    return {"This data is the proprietary property of " + name,
            "and remains its property. It may not be used, copied or disclosed",
            "for any purpose other than work directly involving the user of",
            "this software and " + name};
}

std::string TodayDateLine()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_mon counts from 0 and tm_year from 1900, so values of 0 and 100 print as 1 and 2000.
    return FormatText("Date: %d/%d/%d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
}

void SetPageLine(TextPage& page, int index, const std::string& text)
{
    page.NextLine = index;
    // Passing the text through %s prints a percent sign in it instead of reading it as a format.
    WriteLine(page, "%s", text.c_str());
}

void WriteReportHead(TextPage& page)
{
    for (auto& line : page.Line)
        std::strcpy(line, " ");
    SetPageLine(page, 0, TodayDateLine());
    const std::array<std::string, 4> notice = ProprietaryNotice();
    for (int k = 0; k < 4; ++k)
        SetPageLine(page, 1 + k, notice[static_cast<size_t>(k)]);
    page.NextLine = 6;
}

int WidestPageLine(const TextPage& page, int last)
{
    size_t widest = 0;
    for (int i = 0; i <= std::min(last, TextPageLines - 1); ++i)
        widest = std::max(widest, strnlen(page.Line[i], TextLineSize));
    return static_cast<int>(widest) + 2;
}

void RegisterShellReports()
{
    RegisterReportBuilder(ReportKQValues, PrototypeReport);
    RegisterReportBuilder(ReportTemSpacing, DimensionReport);
    // DesignBaseName is read when the page is built, not here, so a name set for an export reaches
    // the listing.
    RegisterReportBuilder(ReportConversion, [](TextPage& page) { WriteCktNetlist(page, DesignBaseName); });
}

} // namespace corvane
