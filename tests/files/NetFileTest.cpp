// The netlist file on its own: read into a circuit other than the design's (as the
// joins do), files from the other platform's line ends and number spellings, the
// largest circuit the block holds, and a hand-damaged file.

#include <charconv>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

#include "files/DesignFiles.h"
#include "support/DesignFileTestKit.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Each test points FileSetPath at a name in the work directory, then calls NetFileIO directly with
// a direction and the circuit block to use. The outcome shows in three places: the return value (1
// done, 0 refused), the last message in ui, and byte images of whole blocks, which also catch
// changes in fields that no test names.
class NetFile : public testing::DesignStateTest {
protected:
    void UseFixture(const char* name)
    {
        // Without options copy_file throws if the target exists, so a fixture can be placed only
        // once per work directory.
        fs::copy_file(fs::path(CORVANE_TEST_DATA) / name, WorkFile(name));
        CopyText(FileSetPath, name);
    }
};

TEST_F(NetFile, ReadsWindowsLineEndsIntoTheGivenCircuit)
{
    UseFixture("design-crlf.net");
    // Taken before the read, so the last check can show that only the circuit passed in was
    // filled.
    const auto designCircuit = testing::Bytes(*CircuitBlock);
    const auto second = std::make_unique<CIRCUIT>();
    ASSERT_EQ(NetFileIO(FileRead, *second), 1) << ui.LastMessage();

    EXPECT_EQ(second->NetworkCount, 1);
    EXPECT_EQ(second->BranchCount, 2);
    EXPECT_EQ(second->HighestNode, 2);
    EXPECT_EQ(second->Form, CircuitForm::TwoPort);
    EXPECT_EQ(second->RefFrequency, 1e9);
    EXPECT_EQ(second->NetworkOutPort[1], 2);
    EXPECT_EQ(second->Termination[2], Complex(50, 0));
    EXPECT_EQ(second->Branch[2].Kind, BranchKind::L);
    EXPECT_EQ(second->Branch[2].Series, 1);
    EXPECT_EQ(second->Branch[2].Value1, 7.96e-09);
    EXPECT_TRUE(std::isinf(second->Branch[2].LineQ)); // the other runtime's spelling of infinity
    EXPECT_EQ(testing::Bytes(*CircuitBlock), designCircuit);
}

TEST_F(NetFile, DamagedFixtureIsRefusedWhole)
{
    UseFixture("design-malformed.net");
    const auto circuit = std::make_unique<CIRCUIT>();
    // A nonzero count sets this block apart from a blank one, so a read that cleared it before
    // refusing would fail the byte comparison.
    circuit->BranchCount = 4;
    const auto before = testing::Bytes(*circuit);
    EXPECT_EQ(NetFileIO(FileRead, *circuit), 0);
    EXPECT_EQ(testing::Bytes(*circuit), before);
    EXPECT_EQ(ui.LastMessage(), "NET file not read! design-malformed.net line 7: not a number");
}

TEST_F(NetFile, LargestCircuitReadsBackBitForBit)
{
    testing::ExactValues v;
    CIRCUIT& c = *CircuitBlock;
    c.Form = CircuitForm::MultiPort;
    c.NetworkCount = MaxNetworks;
    c.PortCount = MaxNetPorts;
    c.BranchCount = MaxBranches;
    c.HighestNode = 150;
    c.RefFrequency = 2.45e9;
    for (int k = 1; k <= MaxNetworks; ++k) {
        c.NetworkInPort[k] = k;
        c.NetworkOutPort[k] = k + 1;
    }
    for (int p = 1; p <= MaxNetPorts; ++p)
        c.Termination[p] = Complex(v.Next(), v.Next());
    for (int b = 0; b <= MaxBranches; ++b) {
        BranchRecord& r = c.Branch[b];
        // Kinds cycle through 1 to 28: b = 27 gives 28 and b = 28 starts again at 1.
        r.Kind = b % 28 + 1;
        r.Node1 = b;
        r.Node2 = b + 1;
        r.Series = b % 2;
        r.Value1 = v.Next() * 1e-12;
        r.Value7 = v.Next();
        r.RefFrequency = 1.5e9;
        r.LineQ = 650;
    }
    // The products with 1e-12 are not six-digit decimals; round them the way the file does.
    for (int b = 0; b <= MaxBranches; ++b) {
        char text[32];
        // For example, 1.234567e-12 becomes 1.23457e-12. to_chars writes no terminator, so the
        // parse back must stop at end.ptr.
        const auto end = std::to_chars(text, text + sizeof text, c.Branch[b].Value1, std::chars_format::general, 6);
        std::from_chars(text, end.ptr, c.Branch[b].Value1);
    }
    // The image must follow the rounding, or Value1 would differ from what the file can return.
    const auto written = testing::Bytes(c);
    CopyText(FileSetPath, "big.net");
    ASSERT_EQ(NetFileIO(FileWrite, c), 1);
    EXPECT_EQ(testing::Lines(testing::ReadText(WorkFile("big.net"))).size(), 1u + 12u + 25u + 201u);

    // A new block holds nothing from c, so matching bytes must have come through the file.
    const auto fresh = std::make_unique<CIRCUIT>();
    ASSERT_EQ(NetFileIO(FileRead, *fresh), 1) << ui.LastMessage();
    EXPECT_TRUE(testing::SameBytes("CIRCUIT", written, testing::Bytes(*fresh)));
}

TEST_F(NetFile, MissingFileHasItsNotice)
{
    CopyText(FileSetPath, "absent.net");
    EXPECT_EQ(NetFileIO(FileRead, *CircuitBlock), 0);
    // The damaged file also returns 0; only the message tells the two failures apart.
    EXPECT_EQ(ui.LastMessage(), "NET file does not exist!");
}

} // namespace
} // namespace corvane
