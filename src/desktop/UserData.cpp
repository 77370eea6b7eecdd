/*
 * Loads and saves the contact details as plain text, where a field is known only by its line
 * position. Reading and writing both pass each field through CutLine, so the same limits hold in
 * either direction.
 */
#include "desktop/UserData.h"

#include <sstream>

#include "files/DesignFileFormat.h"
#include "platform/Ui.h"

namespace corvane {
namespace {

// One line of the file: line breaks become blanks, and the text is cut to the line
// length, never inside a UTF-8 sequence.
std::string CutLine(std::string text)
{
    // A line break inside a field would push every later field down a line in the file.
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    if (text.size() <= UserDataLineLength)
        return text;
    // text[n] is the first byte dropped. If it continues a character, the cut moves back to that
    // character's start: a two-byte character at 78 and 79 gives a cut at 78.
    size_t n = UserDataLineLength;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    text.resize(n);
    return text;
}

} // namespace

std::optional<UserData> ReadUserData(const std::filesystem::path& path)
{
    const std::optional<std::string> text = filetext::ReadWholeFile(path.string());
    if (!text)
        return std::nullopt;
    if (filetext::OverFileLimit(*text)) {
        ShowSystemMessage(path.filename().string() + " is larger than " + filetext::FileLimitText() +
                          " and was not read");
        return std::nullopt;
    }
    std::istringstream in(*text);
    UserData data;
    for (std::string& field : data) {
        std::string line;
        if (!std::getline(in, line))
            break;
        // getline stops at the line feed only, so a file with CR LF ends leaves the CR behind.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        field = CutLine(std::move(line));
    }
    return data;
}

bool WriteUserData(const std::filesystem::path& path, const UserData& data)
{
    std::string text;
    for (const std::string& field : data)
        text += CutLine(field) + '\n';
    return filetext::WriteFileReplacing(path.string(), text);
}

} // namespace corvane
