#pragma once
// Files that never end, to try a reader's size limit on what is no regular file: a
// link to /dev/zero, and a named pipe that a writer thread keeps full and that says
// how much the reader took.

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::testing {

inline std::filesystem::path MakeZeroLink(const std::filesystem::path& path)
{
    std::filesystem::create_symlink("/dev/zero", path);
    return path;
}

class EndlessPipe {
public:
    // The writer's end is open before any reader comes (read and write, so that opening
    // it waits for nobody), and stays open: a reader never sees the pipe end.
    explicit EndlessPipe(const std::filesystem::path& path)
    {
        if (::mkfifo(path.c_str(), 0600) == 0)
            fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd_ >= 0)
            writer_ = std::thread([this] { Feed(); });
    }
    EndlessPipe(const EndlessPipe&) = delete;
    EndlessPipe& operator=(const EndlessPipe&) = delete;
    ~EndlessPipe()
    {
        Stop();
        if (fd_ >= 0)
            ::close(fd_);
    }

    bool Ready() const { return fd_ >= 0; }

    // Stops the writer; what it wrote less what is still in the pipe.
    std::uintmax_t Taken()
    {
        Stop();
        std::uintmax_t left = 0;
        std::vector<char> buffer(1 << 16);
        for (ssize_t n; (n = ::read(fd_, buffer.data(), buffer.size())) > 0;)
            left += static_cast<std::uintmax_t>(n);
        return written_ - left;
    }

private:
    void Feed()
    {
        const std::vector<char> zeros(1 << 16, '\0');
        while (!stop_) {
            const ssize_t n = ::write(fd_, zeros.data(), zeros.size());
            if (n > 0)
                written_ += static_cast<std::uintmax_t>(n);
            else if (errno == EAGAIN || errno == EINTR)
                WaitForRoom();
            else
                return;
        }
    }
    // Until the reader has taken some, or a millisecond has passed (to see a stop).
    void WaitForRoom() const
    {
        pollfd room{fd_, POLLOUT, 0};
        ::poll(&room, 1, 1);
    }
    void Stop()
    {
        stop_ = true;
        if (writer_.joinable())
            writer_.join();
    }

    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<std::uintmax_t> written_{0};
    std::thread writer_;
};

} // namespace corvane::testing
