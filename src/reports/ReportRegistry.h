#pragma once
// The report kinds of the text report window and the builders that fill their pages.
// Each report's own unit registers its builder; the window asks for the page by kind.

#include <cstdint>
#include <functional>

#include "reports/TextPage.h"

namespace corvane {

// Report kinds that ReportKind takes when a text report window opens.
enum ReportKindCode : int32_t {
    ReportKQValues = 12,
    ReportSweepTable = 13,
    ReportTemSpacing = 14,
    ReportConversion = 16,
    ReportMaxVoltage = 17,
    ReportMaxCurrent = 18,
    ReportMaxPower = 19,
};

// Builders fill a page for their kind. A kind without a builder shows an empty page.
// An empty function removes the entry.
using ReportBuilder = std::function<void(TextPage&)>;
void RegisterReportBuilder(int32_t kind, ReportBuilder builder);

// Fills `page` with the report of `kind`; returns false (page untouched) when no
// builder is registered for it.
bool BuildReport(int32_t kind, TextPage& page);

} // namespace corvane
