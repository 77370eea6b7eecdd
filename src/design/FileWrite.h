#pragma once
// Whole-file reading and writing through a temporary file, so that a failed write never
// destroys the previous file. Every floor that writes a file uses these.

#include <optional>
#include <string>
#include <string_view>

namespace corvane::filetext {

// Whole file as bytes; nullopt when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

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
