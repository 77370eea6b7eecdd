#include "platform/BoundedRead.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace corvane::platform {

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

using Clock = std::chrono::steady_clock;

// Waits for data on `fd` up to the silence bound or the overall deadline, whichever
// comes first; false when none came.
bool AwaitData(int fd, Clock::time_point deadline)
{
    const auto silenceEnd = Clock::now() + std::chrono::seconds(SilentReadSeconds);
    for (;;) {
        const auto now = Clock::now();
        const auto end = std::min(silenceEnd, deadline);
        if (now >= end)
            return false;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
        pollfd wait{fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(left));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

} // namespace

BoundedText ReadBounded(const std::string& path, size_t maxBytes)
{
    // Never blocking: a pipe nobody writes to ends at once, and a silent one is waited
    // on only through poll, which has a bound.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0)
        return {};
    const auto deadline = Clock::now() + std::chrono::seconds(10 * SilentReadSeconds);
    std::string text;
    std::array<char, 65536> chunk;
    while (text.size() <= maxBytes) {
        const size_t wanted = std::min(chunk.size(), maxBytes + 1 - text.size());
        const ssize_t n = ::read(file.fd, chunk.data(), wanted);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!AwaitData(file.fd, deadline))
                return {std::nullopt, true};
            continue;
        }
        if (n < 0)
            return {};
        if (n == 0)
            break;
        text.append(chunk.data(), static_cast<size_t>(n));
    }
    return {std::move(text), false};
}

} // namespace corvane::platform
