// Every reader of the program stops at the size limit whatever the file is: a link to
// /dev/zero and a pipe that never ends are refused with the reader's own words after at
// most the limit and one byte, as a regular file over the limit is.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "circuit/Touchstone.h"
#include "design/ColorSet.h"
#include "design/FileWrite.h"
#include "desktop/UserData.h"
#include "files/ColorSetFile.h"
#include "files/DesignFiles.h"
#include "platform/Mail.h"
#include "prototype/EqualiserDataFile.h"
#include "prototype/GValFile.h"
#include "prototype/Prototype.h"
#include "support/DesignState.h"
#include "support/EndlessFile.h"
#include "support/SparseFile.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using filetext::MaxFileBytes;

// A named pipe whose writer holds it open and writes nothing until it lets go (after
// `hold`, or when the test ends), then closes it: a reader that waits for the writer
// returns only then.
class SilentPipe {
public:
    SilentPipe(const fs::path& path, std::chrono::seconds hold)
    {
        if (::mkfifo(path.c_str(), 0600) == 0)
            fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd_ >= 0)
            holder_ = std::thread([this, hold] {
                std::unique_lock lock(mutex_);
                done_.wait_for(lock, hold, [this] { return stop_; });
                released_ = true;
                ::close(fd_);
            });
    }
    SilentPipe(const SilentPipe&) = delete;
    SilentPipe& operator=(const SilentPipe&) = delete;
    ~SilentPipe()
    {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        done_.notify_all();
        if (holder_.joinable())
            holder_.join();
    }
    bool Ready() const { return fd_ >= 0; }
    // True once the writer has let go: a reader that returns before has not waited for it.
    bool Released() const { return released_; }

private:
    int fd_ = -1;
    std::mutex mutex_;
    std::condition_variable done_;
    bool stop_ = false;
    std::atomic<bool> released_{false};
    std::thread holder_;
};

// Far longer than any reader may wait; on main every reader waited for it.
constexpr std::chrono::seconds WriterHold{20};

class EndlessFileReaders : public testing::DesignStateTest {
protected:
    // What a reader said of the file at `path`.
    struct Reader {
        const char* file;
        std::function<std::string(const fs::path&)> read;
        std::string refusal;
    };

    std::string DesignFile(const fs::path& path, int (*io)(int))
    {
        CopyText(FileSetPath, path.string().c_str());
        ui.ClearMessages();
        return io(FileRead) == 0 ? ui.LastMessage() : "read";
    }

    std::vector<Reader> Readers()
    {
        const auto designFile = [this](const char* name, const char* kind, int (*io)(int)) {
            return Reader{name, [this, io](const fs::path& p) { return DesignFile(p, io); },
                          std::string(kind) + " file not read! " + WorkFile(name).string() + ": larger than 64 MB"};
        };
        std::vector<Reader> readers = {
            {"zero.s2p", [](const fs::path& p) { return ReadTouchstoneFile(p.string()).error; },
             "S Parameter File is larger than 64 MB! "},
            {"eq.txt", [](const fs::path& p) { return ReadEqualiserDataFile(p.string(), 1.0, 1.0).refusal; },
             "The data file is larger than 64 MB"},
            {GValFileName,
             [this](const fs::path&) {
                 SpecBlock->TransferType = TransferChebyshev;
                 SpecBlock->Order = 3;
                 SpecBlock->TerminationRatio = 1.0;
                 ui.ClearMessages();
                 ReadGValFile();
                 return ui.LastMessage();
             },
             "gval.dat is larger than 64 MB and was not read"},
            {"user.dat",
             [this](const fs::path& p) {
                 ui.ClearMessages();
                 return ReadUserData(p) ? "read" : ui.LastMessage();
             },
             "user.dat is larger than 64 MB and was not read"},
            {"colors.dat",
             [](const fs::path&) {
                 ApplyColors(ColorSet{1, 2, 3, 4});
                 LoadColorSet();
                 const std::string read = ColorSetText();
                 SetDefaultColors();
                 return read == ColorSetText() ? "defaults" : read;
             },
             "defaults"},
        };
        // The five design files share one reader.
        readers.push_back(designFile("zero.SPC", "SPC", [](int mode) { return SpcFileIO(mode); }));
        return readers;
    }
};

TEST_F(EndlessFileReaders, LinkToDevZeroIsRefusedAtTheLimit)
{
    for (const Reader& reader : Readers()) {
        SCOPED_TRACE(reader.file);
        const fs::path path = testing::MakeZeroLink(WorkFile(reader.file));
        EXPECT_EQ(reader.read(path), reader.refusal);
        fs::remove(path);
    }
}

TEST_F(EndlessFileReaders, EndlessPipeIsReadOnlyToTheLimit)
{
    for (const Reader& reader : Readers()) {
        SCOPED_TRACE(reader.file);
        const fs::path path = WorkFile(reader.file);
        testing::EndlessPipe pipe(path);
        ASSERT_TRUE(pipe.Ready());
        EXPECT_EQ(reader.read(path), reader.refusal);
        EXPECT_LE(pipe.Taken(), MaxFileBytes + 1);
        fs::remove(path);
    }
}

// The Touchstone, equaliser and sender's-details readers have their own such test.
TEST_F(EndlessFileReaders, RegularFileOverTheLimitIsRefusedAlike)
{
    for (const Reader& reader : Readers()) {
        const std::string file = reader.file;
        if (file == "zero.s2p" || file == "eq.txt" || file == "user.dat")
            continue;
        SCOPED_TRACE(reader.file);
        const fs::path path = testing::MakeSparseFile(WorkFile(reader.file), testing::JustOverTheFileLimit);
        EXPECT_EQ(reader.read(path), reader.refusal);
        fs::remove(path);
    }
}

// A pipe whose writer keeps it open and writes nothing is given up after a couple of
// seconds with the reader's own refusal, while the writer still holds it: before, every
// reader waited for as long as the writer pleased (for ever, on the GUI thread).
TEST_F(EndlessFileReaders, SilentPipeIsGivenUpWhileItsWriterHoldsIt)
{
    struct Case {
        const char* file;
        std::function<std::string(const fs::path&)> read;
        std::string refusal;
    };
    const Case cases[] = {
        {"silent.txt", [](const fs::path& p) { return filetext::ReadWholeFile(p.string()) ? "read" : "refused"; },
         "refused"},
        {"silent.s2p", [](const fs::path& p) { return ReadTouchstoneFile(p.string()).error; },
         "S Parameter File sends nothing within 2 seconds! "},
        {"silent.SPC", [this](const fs::path& p) { return DesignFile(p, [](int mode) { return SpcFileIO(mode); }); },
         "SPC file not read! " + WorkFile("silent.SPC").string() + ": sends nothing within 2 seconds"},
        {"mail.ini",
         [](const fs::path& p) {
             const MailSettings read = ReadMailSettings(p.parent_path().string());
             return read.program == MailSettings{}.program ? "defaults" : read.program;
         },
         "defaults"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = WorkFile(c.file);
        SilentPipe pipe(path, WriterHold);
        ASSERT_TRUE(pipe.Ready());
        EXPECT_EQ(c.read(path), c.refusal);
        EXPECT_FALSE(pipe.Released()) << "the reader waited for the writer to let go";
        fs::remove(path);
    }
}

// A pipe nobody writes to is an empty file, not a wait.
TEST_F(EndlessFileReaders, PipeWithoutAWriterReadsEmpty)
{
    const fs::path path = WorkFile("silent.s2p");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(filetext::ReadWholeFile(path.string()), std::optional<std::string>(""));
    EXPECT_EQ(ReadTouchstoneFile(path.string()).error, "S Parameter File holds no data! ");
}

} // namespace
} // namespace corvane
