/*
 * Allocates text pages and formats lines at a page's cursor, with WriteLine passing its arguments
 * on to WriteLineV.
 */
#include "reports/TextPage.h"

#include <cstdio>

namespace corvane {

std::unique_ptr<TextPage> NewTextPage() { return std::make_unique<TextPage>(); }

bool WriteLineV(TextPage& page, const char* format, va_list args)
{
    if (page.NextLine < 0 || page.NextLine >= TextPageLines)
        return false;
    // vsnprintf cuts to the line and always terminates it.
    std::vsnprintf(page.Line[page.NextLine], TextLineSize, format, args);
    // A cut line still counts as written, so the cursor moves on and the result is true.
    ++page.NextLine;
    return true;
}

bool WriteLine(TextPage& page, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool written = WriteLineV(page, format, args);
    va_end(args);
    return written;
}

} // namespace corvane
