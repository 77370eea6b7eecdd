// Saves under a full disk: a child process limited in file size (RLIMIT_FSIZE, with
// SIGXFSZ ignored so a write past the limit fails with EFBIG as on a full disk) saves
// the design set, a Touchstone file, colors.dat and user.dat over files already
// there. Each save must report the failure and leave the previous file byte for byte.

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <span>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "design/Blocks.h"
#include "design/ColorSet.h"
#include "files/ColorSetFile.h"
#include "design/DefaultDesign.h"
#include "desktop/UserData.h"
#include "circuit/Sweep.h"
#include "circuit/Touchstone.h"
#include "files/DesignFiles.h"
#include "support/DesignFileTestKit.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;
using testing::WriteText;

constexpr const char* SetExtensions[] = {".spc", ".tem", ".net", ".dim", ".ana"};

// Bits of the child's exit code, one per save that reported success.
enum SavedBit { SetSaved = 1, TouchstoneSaved = 2, ColorsSaved = 4, UserSaved = 8, ChildFault = 64 };

const UserData Sender{"Acme Microwave", "R. Engineer", "1 Main Street", "Suite 2", "Springfield",
                      "IL", "USA", "+1 555 0100", "r.engineer@example.com"};

class FullDiskSave : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign();
        AnaBlock->PointCount = 41;
        ASSERT_TRUE(SweepCircuit());
        HatchColor = 0x123456;
        CopyText(DesignBaseName, WorkFile("design").string());
        // What was saved before: any bytes will do, none of them what the saves write.
        for (const std::string& name : SavedNames())
            WriteText(WorkFile(name), "previous " + name + "\n");
        before_ = Contents();
    }

    static std::vector<std::string> SavedNames()
    {
        std::vector<std::string> names{"sweep.s2p", std::string(ColorSetFileName), "user.dat"};
        for (const char* extension : SetExtensions)
            names.push_back(std::string("design") + extension);
        return names;
    }

    std::map<std::string, std::string> Contents() const
    {
        std::map<std::string, std::string> contents;
        for (const std::string& name : SavedNames())
            contents[name] = ReadText(WorkFile(name));
        return contents;
    }

    // The four saves in a child whose files may not grow beyond `limit` bytes.
    int SaveInChild(rlim_t limit) const
    {
        const pid_t child = fork();
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit size{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &size) != 0)
                _exit(ChildFault);
            int saved = 0;
            if (DesignFileSetIO(FileWrite))
                saved |= SetSaved;
            const TouchstoneOptions options{"MHz", 1e6, 50};
            if (WriteTouchstoneFile(WorkFile("sweep.s2p").string(),
                                    std::span(AnaBlock->Point + 1, static_cast<size_t>(AnaBlock->PointCount)), 2,
                                    options))
                saved |= TouchstoneSaved;
            if (SaveColorSet())
                saved |= ColorsSaved;
            if (WriteUserData(WorkFile("user.dat"), Sender))
                saved |= UserSaved;
            _exit(saved);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "the saving child ended by a signal";
        return WIFEXITED(status) ? WEXITSTATUS(status) : ChildFault;
    }

    void ExpectNoTemporaryLeft() const
    {
        for (const auto& entry : fs::directory_iterator(WorkDir()))
            EXPECT_FALSE(entry.path().string().ends_with(".~tmp")) << entry.path();
    }

    std::map<std::string, std::string> before_;
};

// Nothing or a few bytes fit (less than any of the new files): every save fails and
// says so, every old file stays.
TEST_F(FullDiskSave, EverySaveReportsFailureAndKeepsThePreviousFile)
{
    for (const rlim_t limit : {rlim_t{0}, rlim_t{8}}) {
        EXPECT_EQ(SaveInChild(limit), 0) << "limit " << limit << " bytes: a save reported success";
        const auto after = Contents();
        for (const auto& [name, text] : before_)
            EXPECT_EQ(after.at(name), text) << name << " changed under a " << limit << "-byte limit";
        ExpectNoTemporaryLeft();
    }
}

// Room for every member of the set but the largest: the set still fails whole and
// none of its old files is replaced by a new one.
TEST_F(FullDiskSave, DesignSetFailsWholeWhenOneMemberDoesNotFit)
{
    size_t largest = 0;
    for (const auto& text : {designfile::SpcFileText(), designfile::TemFileText(),
                             designfile::NetFileText(*CircuitBlock), designfile::DimFileText(),
                             designfile::AnaFileText()}) {
        ASSERT_TRUE(text.has_value());
        largest = std::max(largest, text->size());
    }
    EXPECT_EQ(SaveInChild(largest - 1) & SetSaved, 0);
    const auto after = Contents();
    for (const char* extension : SetExtensions) {
        const std::string name = std::string("design") + extension;
        EXPECT_EQ(after.at(name), before_.at(name)) << name;
    }
    ExpectNoTemporaryLeft();
}

// Without a limit the same child saves everything: the test above fails for the
// limit, not for the saves.
TEST_F(FullDiskSave, WithoutALimitEverySaveSucceeds)
{
    EXPECT_EQ(SaveInChild(RLIM_INFINITY), SetSaved | TouchstoneSaved | ColorsSaved | UserSaved);
    const auto after = Contents();
    for (const auto& [name, text] : before_)
        EXPECT_NE(after.at(name), text) << name;
    ExpectNoTemporaryLeft();
}

} // namespace
} // namespace corvane
