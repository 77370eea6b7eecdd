#include "design/FileWrite.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <fcntl.h>
#include <unistd.h>

namespace corvane::filetext {

namespace {

struct Descriptor {
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
};

} // namespace

std::string FileLimitText() { return std::to_string(MaxFileBytes >> 20) + " MB"; }

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    // Not blocking on the open, so that a pipe nobody writes to ends at once; the reads
    // then wait for a writer's data as usual.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    const int fd = file.fd;
    if (fd < 0)
        return std::nullopt;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0)
        return std::nullopt;
    std::string text;
    std::array<char, 65536> chunk;
    while (text.size() <= MaxFileBytes) {
        const size_t wanted = std::min(chunk.size(), MaxFileBytes + 1 - text.size());
        const ssize_t n = ::read(fd, chunk.data(), wanted);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        text.append(chunk.data(), static_cast<size_t>(n));
    }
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
