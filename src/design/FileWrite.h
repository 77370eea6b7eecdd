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

// True when `path` names a file larger than MaxFileBytes; false for a smaller or missing
// one (whose reader then says it cannot be read). Looks at the size only.
bool ExceedsFileLimit(const std::string& path);
// "64 MB": the limit as the readers' messages state it.
std::string FileLimitText();

// Whole file as bytes, at most a little over MaxFileBytes (the rest is left unread, and
// so refused as extra data); nullopt when it does not exist or cannot be read.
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
