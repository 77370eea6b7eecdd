/*
 * Reads files under a size cap, and replaces a file in two steps: the text is written in full to a
 * sibling temporary, which is then renamed over the target, with the temporary removed when either
 * step fails.
 */
#include "design/FileWrite.h"

#include <cstdio>
#include <unistd.h>

#include "platform/BoundedRead.h"

namespace corvane::filetext {

std::string FileLimitText() { return std::to_string(MaxFileBytes >> 20) + " MB"; }

std::string SilentFileText()
{
    return "sends nothing within " + std::to_string(platform::SilentReadSeconds) + " seconds";
}

std::optional<std::string> ReadWholeFile(const std::string& path, bool* silent)
{
    platform::BoundedText read = platform::ReadBounded(path, MaxFileBytes);
    if (silent != nullptr)
        *silent = read.silent;
    return std::move(read.text);
}

// In the same folder as the target, since rename cannot move a file across file systems.
std::string TemporaryPathOf(const std::string& path) { return path + ".~tmp"; }

bool WriteTemporary(const std::string& path, std::string_view text)
{
    const std::string temporary = TemporaryPathOf(path);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    bool complete = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // On the disk before the rename, so a crash never leaves an empty file in its place.
    complete = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0 && complete;
    // fclose stands before "&& complete" so that it runs even after a failed write; the other
    // order would leak the handle.
    complete = std::fclose(file) == 0 && complete;
    if (!complete)
        std::remove(temporary.c_str());
    return complete;
}

bool CommitTemporary(const std::string& path)
{
    const std::string temporary = TemporaryPathOf(path);
    if (std::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    return false;
}

void DiscardTemporary(const std::string& path) { std::remove(TemporaryPathOf(path).c_str()); }

bool WriteFileReplacing(const std::string& path, std::string_view text)
{
    // A failed write has already removed its temporary, so the commit is skipped and the target
    // stays untouched.
    return WriteTemporary(path, text) && CommitTemporary(path);
}

} // namespace corvane::filetext
