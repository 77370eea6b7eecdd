#pragma once
// Whole-file reading and writing through a temporary file, so that a failed write never
// destroys the previous file. Every floor that writes a file uses these.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::filetext {

// Larger than any file the program writes or reads (an .ana of 1002 six-port points is
// about 2 MB): a bigger one was picked by mistake, and is refused before it is read.
inline constexpr size_t MaxFileBytes = 64u << 20;

// "64 MB": the limit as the readers' messages state it.
std::string FileLimitText();

// Whole file as bytes, at most MaxFileBytes + 1 of them whatever the file is (a device
// or a pipe that never ends included): a longer text than MaxFileBytes means a file
// over the limit, and the rest is left unread. nullopt when it does not exist or cannot
// be read, and when it is a pipe or device that sends nothing for a couple of seconds
// (then `silent`, when given, is set). A pipe without a writer reads as empty rather
// than waiting for one.
std::optional<std::string> ReadWholeFile(const std::string& path, bool* silent = nullptr);
// "sends nothing within 2 seconds": why a silent pipe or device was not read, as the
// readers' messages state it.
std::string SilentFileText();
// True for a text that ReadWholeFile cut at the limit.
inline bool OverFileLimit(const std::string& text) { return text.size() > MaxFileBytes; }

// Writes `text` to "<path>.~tmp" beside the target; false (and no temporary left
// behind) when it cannot be created or written completely.
bool WriteTemporary(const std::string& path, std::string_view text);
// Renames the completed temporary over `path`.
bool CommitTemporary(const std::string& path);
void DiscardTemporary(const std::string& path);
// The three together: the old file survives any failure.
bool WriteFileReplacing(const std::string& path, std::string_view text);
std::string TemporaryPathOf(const std::string& path);

} // namespace corvane::filetext
