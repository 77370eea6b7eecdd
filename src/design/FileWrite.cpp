#include "design/FileWrite.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace corvane::filetext {

bool ExceedsFileLimit(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return !error && size > MaxFileBytes;
}

std::string FileLimitText() { return std::to_string(MaxFileBytes >> 20) + " MB"; }

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return std::nullopt;
    std::string text;
    std::array<char, 65536> chunk;
    while (text.size() <= MaxFileBytes) {
        const size_t n = std::fread(chunk.data(), 1, chunk.size(), file.get());
        text.append(chunk.data(), n);
        if (n < chunk.size())
            break;
    }
    if (std::ferror(file.get()))
        return std::nullopt;
    return text;
}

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
    return WriteTemporary(path, text) && CommitTemporary(path);
}

} // namespace corvane::filetext
