/*
 * Loads the whole file before cutting out its first line, so the size check applies to the file
 * and not to the line returned.
 */
#include "prototype/CodeFile.h"

#include <filesystem>
#include <optional>

#include "design/FileWrite.h"
#include "platform/Ui.h"

namespace corvane {

CodeFileLine ReadCodeFileLine(const std::string& path, size_t limit, bool carriageEnds)
{
    const std::optional<std::string> text = filetext::ReadWholeFile(path);
    // The empty braces keep the default status, Missing, with an empty line; no message is shown
    // here.
    if (!text)
        return {};
    if (filetext::OverFileLimit(*text)) {
        ShowSystemMessage(std::filesystem::path(path).filename().string() + " is larger than " +
                          filetext::FileLimitText() + " and was not read");
        return {CodeFileStatus::Refused, {}};
    }
    CodeFileLine read{CodeFileStatus::Read, {}};
    for (const char ch : *text) {
        // Testing the limit before the append makes a limit of 0 give an empty line. Without
        // `carriageEnds`, "AB\r\n" yields "AB\r".
        if (read.line.size() >= limit || ch == '\n' || (carriageEnds && ch == '\r'))
            break;
        read.line.push_back(ch);
    }
    return read;
}

} // namespace corvane
