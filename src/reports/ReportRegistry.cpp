/*
 * Keeps one builder per report kind in a map, so a window can ask for a page by number without
 * knowing the report code.
 */
#include "reports/ReportRegistry.h"

#include <map>

namespace corvane {
namespace {

std::map<int32_t, ReportBuilder>& Builders()
{
    // Built on first use, so registration can also run during static initialisation.
    static std::map<int32_t, ReportBuilder> builders;
    return builders;
}

} // namespace

void RegisterReportBuilder(int32_t kind, ReportBuilder builder)
{
    if (builder)
        Builders()[kind] = std::move(builder);
    else
        Builders().erase(kind);
}

bool BuildReport(int32_t kind, TextPage& page)
{
    const auto builder = Builders().find(kind);
    if (builder == Builders().end())
        return false;
    builder->second(page);
    return true;
}

} // namespace corvane
