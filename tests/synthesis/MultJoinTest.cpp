// The multiplexer join dialog, driven headless: two saved band-pass channels joined
// into a 3-port multiplexer and swept, and every refusal leaving the circuit intact.

#include <cmath>
#include <complex>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "circuit/BranchEdit.h"
#include "circuit/Sweep.h"
#include "files/DesignFiles.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/LadderCascade.h"
#include "synthesis/forms/MultiplexerJoinDialog.h"

namespace corvane {
namespace {

using testing::Abcd;
using testing::Bytes;
using testing::CascadeAbcd;
using testing::CascadeResponse;
using testing::DesignStateTest;
using testing::MakeBranch;
using testing::SetLadder;
using C = std::complex<double>;

constexpr double Z0 = 50.0;
constexpr double FractionalBandwidth = 0.1;
constexpr double FreqA = 100e6;
constexpr double FreqB = 200e6;

// Third-order Butterworth band-pass in tee form (series, shunt, series resonators),
// g = 1, 2, 1, by the low-pass to band-pass transform (Matthaei-Young-Jones sec. 4.04).
// Both ends start with a series resonator, so away from its band a channel looks like
// a high reactance at the common junction.
void BandpassChannel(CIRCUIT& c, double f0)
{
    const double w0 = 2 * std::numbers::pi * f0;
    auto seriesResonator = [&](double g) {
        return MakeBranch(BranchKind::SLC, 1, FractionalBandwidth / (g * Z0 * w0), g * Z0 / (FractionalBandwidth * w0));
    };
    const double g2 = 2.0;
    const BranchRecord shunt =
        MakeBranch(BranchKind::PLC, 0, g2 / (FractionalBandwidth * Z0 * w0), FractionalBandwidth * Z0 / (g2 * w0));
    SetLadder(c, {seriesResonator(1.0), shunt, seriesResonator(1.0)}, f0, Z0, Z0);
    RenumberNodes(&c);
}

// A long low-pass ladder, to run into the branch limit.
void LongChannel(CIRCUIT& c, int branches)
{
    for (int k = 1; k <= branches; ++k) {
        c.Branch[k] = k % 2 == 1 ? MakeBranch(BranchKind::L, 1, 10e-9) : MakeBranch(BranchKind::C, 0, 4e-12);
    }
    c.BranchCount = branches;
    c.RefFrequency = FreqA;
    c.Termination[1] = c.Termination[2] = Z0;
    RenumberNodes(&c);
}

// Saves the channel and takes it back as the file holds it (values to six digits), so
// that the references below describe exactly what the join loads.
void SaveChannel(CIRCUIT& c, const std::string& path)
{
    CopyText(FileSetPath, path);
    ASSERT_EQ(NetFileIO(FileWrite, c), 1) << path;
    ASSERT_EQ(NetFileIO(FileRead, c), 1) << path;
}

// What the scripted user does in the dialog.
struct JoinScript {
    std::string channels = "2";
    std::string ports = "3";
    std::string commonZ = "50";
    std::string outputZ = "50";
    std::vector<std::string> files;        // one per file dialog; "" cancels it
    std::vector<std::string> table;        // replaces the connection table when not empty
    bool load = true;
    bool cancel = false;
};

QPushButton* Button(QDialog& d, const char* name) { return d.findChild<QPushButton*>(name); }
QLineEdit* Edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }

class MultJoinTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        CopyText(DimBlock->ImpedanceUnit, "Ohm");
        DimBlock->ImpedanceFactor = 1.0;
        testing::SetLosslessElements();
        BandpassChannel(channelA_, FreqA);
        BandpassChannel(channelB_, FreqB);
        testing::SetTwoPort(channelA_);
        testing::SetTwoPort(channelB_);
        SaveChannel(channelA_, FileA());
        SaveChannel(channelB_, FileB());
        // The design the user had before the join.
        *CircuitBlock = channelA_;
    }

    std::string FileA() const { return WorkFile("chanA.net").string(); }
    std::string FileB() const { return WorkFile("chanB.net").string(); }

    bool RunJoin(const JoinScript& script)
    {
        for (const std::string& file : script.files) ui.ChooseFileNext(file);
        ui.OnDialog("MultiplexJoin", [&](QDialog& d) {
            Edit(d, "NCirc")->setText(QString::fromStdString(script.channels));
            Edit(d, "NPorts")->setText(QString::fromStdString(script.ports));
            Edit(d, "CPZ")->setText(QString::fromStdString(script.commonZ));
            Edit(d, "OPZ")->setText(QString::fromStdString(script.outputZ));
            if (script.load) Button(d, "LoadButt")->click();
            memo_ = d.findChild<QPlainTextEdit*>("Memo")->toPlainText().toStdString();
            dirPath_ = d.findChild<QLabel*>("DirPath")->text().toStdString();
            if (!script.table.empty()) {
                std::string text;
                for (const std::string& line : script.table) text += line + "\n";
                d.findChild<QPlainTextEdit*>("Memo")->setPlainText(QString::fromStdString(text));
            }
            bool closed = false;
            QObject::connect(&d, &QDialog::finished, [&closed] { closed = true; });
            Button(d, script.cancel ? "CancelButt" : "OKButt")->click();
            stayedOpen_ = !closed;
            if (stayedOpen_) Button(d, "CancelButt")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        const bool joined = RunMultiplexJoin(nullptr);
        EXPECT_TRUE(ui.ScriptUsedUp());
        return joined;
    }

    CIRCUIT channelA_{};
    CIRCUIT channelB_{};
    std::string memo_;
    std::string dirPath_;
    bool stayedOpen_ = false;
};

TEST_F(MultJoinTest, ConstructorShowsCountsAndPortImpedances)
{
    CircuitBlock->Termination[1] = 75.0;
    CircuitBlock->Termination[2] = 12.5;
    TMultiplexJoin dialog;
    EXPECT_EQ(dialog.windowTitle(), "Load and Multiplex Circuits");
    EXPECT_EQ(Edit(dialog, "NCirc")->text(), "2");
    EXPECT_EQ(Edit(dialog, "NPorts")->text(), "3");
    EXPECT_EQ(dialog.findChild<QLabel*>("Panel3")->text(), " Common Port Impedance (Ohm):");
    EXPECT_EQ(dialog.findChild<QLabel*>("Panel4")->text(), " Outport Impedance (Ohm):");
    EXPECT_EQ(Edit(dialog, "CPZ")->text(), "12.5  ");
    EXPECT_EQ(Edit(dialog, "OPZ")->text(), "75    ");
    EXPECT_TRUE(dialog.findChild<QPlainTextEdit*>("Memo")->toPlainText().startsWith("File List"));

    Button(dialog, "CallHelp")->click();
    ASSERT_EQ(ui.OpenedUrls().size(), 1u);
    EXPECT_TRUE(ui.OpenedUrls()[0].ends_with("/html/corv02sy.htm")) << ui.OpenedUrls()[0];
}

TEST_F(MultJoinTest, JoinsTwoChannelsIntoThreePortMultiplexer)
{
    JoinScript script;
    script.commonZ = "50";
    script.outputZ = "50";
    script.files = {FileA(), FileB()};
    script.table = {"chanA\t1 , \t2", "chanB\t1 , \t3"};
    ASSERT_TRUE(RunJoin(script));
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    EXPECT_EQ(memo_, "chanA\t1 , \t2\nchanB\t1 , \t3\n");
    EXPECT_EQ(dirPath_, "Dir: " + WorkDir().string() + "/");

    const CIRCUIT& c = *CircuitBlock;
    EXPECT_EQ(c.Form, CircuitForm::MultiPort);
    EXPECT_EQ(c.NetworkCount, 2);
    EXPECT_EQ(c.PortCount, 3);
    EXPECT_EQ(c.NetworkInPort[1], 1);
    EXPECT_EQ(c.NetworkOutPort[1], 2);
    EXPECT_EQ(c.NetworkInPort[2], 1);
    EXPECT_EQ(c.NetworkOutPort[2], 3);
    EXPECT_EQ(c.RefFrequency, FreqA);
    ASSERT_EQ(c.BranchCount, 7);
    const BranchRecord& junction = c.Branch[4];
    EXPECT_EQ(junction.Kind, BranchKind::MuxJunction);
    EXPECT_EQ(junction.Series, 1);
    EXPECT_EQ(junction.Value1, FreqB);
    EXPECT_EQ(junction.RefFrequency, FreqB);
    for (int b = 1; b <= 3; ++b) {
        EXPECT_EQ(c.Branch[b].Kind, channelA_.Branch[b].Kind) << b;
        EXPECT_EQ(c.Branch[b].Value1, channelA_.Branch[b].Value1) << b;
        EXPECT_EQ(c.Branch[b].Value2, channelA_.Branch[b].Value2) << b;
        EXPECT_EQ(c.Branch[4 + b].Kind, channelB_.Branch[b].Kind) << b;
        EXPECT_EQ(c.Branch[4 + b].Value1, channelB_.Branch[b].Value1) << b;
        EXPECT_EQ(c.Branch[4 + b].Value2, channelB_.Branch[b].Value2) << b;
    }
}

// The table Load writes is one OK accepts: the common port to each further port in turn,
// for every count whose ports the channels can all reach.
TEST_F(MultJoinTest, LoadsTableIsAcceptedAsItStands)
{
    struct Counts {
        int channels;
        int ports;
    };
    for (const Counts counts : {Counts{1, 2}, Counts{2, 3}, Counts{3, 3}, Counts{4, 3}, Counts{5, 6}, Counts{12, 6}}) {
        SCOPED_TRACE(std::to_string(counts.channels) + " channels, " + std::to_string(counts.ports) + " ports");
        ui.ClearMessages();
        JoinScript script;
        script.channels = std::to_string(counts.channels);
        script.ports = std::to_string(counts.ports);
        script.files.assign(static_cast<size_t>(counts.channels), FileA());
        ASSERT_TRUE(RunJoin(script)) << ui.LastMessage();
        const CIRCUIT& c = *CircuitBlock;
        ASSERT_EQ(c.NetworkCount, counts.channels);
        std::vector<int> ends(static_cast<size_t>(counts.ports) + 1, 0);
        for (int k = 1; k <= counts.channels; ++k) {
            EXPECT_EQ(c.NetworkInPort[k], 1) << k;
            ASSERT_GE(c.NetworkOutPort[k], 2) << k;
            ASSERT_LE(c.NetworkOutPort[k], counts.ports) << k;
            ++ends[static_cast<size_t>(c.NetworkOutPort[k])];
        }
        for (int p = 2; p <= counts.ports; ++p) EXPECT_GE(ends[static_cast<size_t>(p)], 1) << "port " << p;
        *CircuitBlock = channelA_;
    }
}

// A long folder in the Dir: line does not widen the dialog; the whole path stays at hand.
TEST_F(MultJoinTest, LoadDoesNotWidenTheDialog)
{
    std::filesystem::path deep = WorkDir();
    for (int k = 0; k < 6; ++k) deep /= "a-folder-with-a-rather-long-name-" + std::to_string(k);
    std::filesystem::create_directories(deep);
    const std::string file = (deep / "chanA.net").string();
    SaveChannel(channelA_, file);

    TMultiplexJoin dialog;
    dialog.show();
    QApplication::processEvents();
    const int width = dialog.width();
    ui.ChooseFileNext(file);
    ui.ChooseFileNext(file);
    Button(dialog, "LoadButt")->click();
    QApplication::processEvents();
    EXPECT_EQ(dialog.width(), width);
    const QLabel* dir = dialog.findChild<QLabel*>("DirPath");
    EXPECT_EQ(dir->toolTip().toStdString(), "Dir: " + deep.string() + "/");
}

TEST_F(MultJoinTest, PortImpedancesComeFromTheEdits)
{
    JoinScript script;
    script.commonZ = "25";
    script.outputZ = "75";
    script.files = {FileA(), FileB()};
    script.table = {"chanA\t1 , \t2", "chanB\t1 , \t3"};
    ASSERT_TRUE(RunJoin(script));
    EXPECT_EQ(CircuitBlock->Termination[1], C(75.0, 0.0));
    EXPECT_EQ(CircuitBlock->Termination[2], C(25.0, 0.0));
}

// The junction is an ideal three-way junction of equal impedances: a parallel node. So
// the path from the common port to channel A's output is channel A's chain with channel
// B's input admittance across its common end (B's far end in Z0) - a second, independent
// chain-matrix computation of the whole multiplexer.
C CommonToChannel(const CIRCUIT& through, const CIRCUIT& across, double f)
{
    const Abcd t = CascadeAbcd(through, f);
    const Abcd x = CascadeAbcd(across, f);
    // Input impedance of `across` at its branch-n end, its branch-1 end in Z0.
    const C zAcross = (x.D * Z0 + x.B) / (x.C * Z0 + x.A);
    const C y = 1.0 / zAcross;
    const C a = t.A + t.B * y;
    const C b = t.B;
    const C cc = t.C + t.D * y;
    const C d = t.D;
    return 2.0 / (a + b / Z0 + cc * Z0 + d);
}

TEST_F(MultJoinTest, SweptMultiplexerPassesEachChannelAtItsCentre)
{
    JoinScript script;
    script.files = {FileA(), FileB()};
    script.table = {"chanA\t1 , \t2", "chanB\t1 , \t3"};
    ASSERT_TRUE(RunJoin(script));

    // 90 MHz .. 220 MHz in 5 MHz steps: point 3 is 100 MHz, point 23 is 200 MHz.
    AnaBlock->StartFreq = 90e6;
    AnaBlock->StepFreq = 5e6;
    AnaBlock->PointCount = 27;
    AnaBlock->DefaultTraces = 0;
    ASSERT_TRUE(SweepCircuit());
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();

    // Whole band against the second method. The element models take 2 pi as the ten-digit
    // 6.283185308 (3.6e-10 relative to the value used here), which a 10 % band-pass
    // magnifies near its band by about 2 g2 / w = 40; Q of 1e15 adds 1e-15. 1e-7 is that
    // 1.5e-8 with headroom.
    for (int n = 1; n <= AnaBlock->PointCount; ++n) {
        const SweepPoint& p = AnaBlock->Point[n];
        EXPECT_LT(std::abs(p.S[2][1] - CommonToChannel(channelA_, channelB_, p.Frequency)), 1e-7) << p.Frequency;
        EXPECT_LT(std::abs(p.S[3][1] - CommonToChannel(channelB_, channelA_, p.Frequency)), 1e-7) << p.Frequency;
    }

    // At its own centre each channel passes as the lone filter does (|S21| = 1 for a
    // Butterworth ladder between equal terminations). The other channel is detuned by
    // (0.5 - 2) / 0.1 = -15 normalised units, so its first series resonator shows about
    // 15 g1 Z0 = 750 ohm of reactance (748 ohm with the rest of it) across the junction; a shunt reactance X across a
    // matched Z0 path lowers |S21| to 1 / sqrt(1 + (Z0 / 2X)^2), 5.6e-4 below 1. 2e-3
    // (0.017 dB) covers that with the shunt resonator behind it.
    struct Centre {
        int point;
        int port;
        const CIRCUIT* lone;
    };
    for (const Centre& centre : {Centre{3, 2, &channelA_}, Centre{23, 3, &channelB_}}) {
        const SweepPoint& p = AnaBlock->Point[centre.point];
        const double lone = std::abs(CascadeResponse(*centre.lone, p.Frequency).S21);
        EXPECT_NEAR(lone, 1.0, 1e-9) << p.Frequency;
        EXPECT_NEAR(std::abs(p.S[centre.port][1]), lone, 2e-3) << p.Frequency;
        EXPECT_LE(std::abs(p.S[centre.port][1]), lone + 1e-9) << p.Frequency;
    }
    // And each channel stops the other's band: the lone filter's rejection there.
    EXPECT_LT(std::abs(AnaBlock->Point[23].S[2][1]), 1e-2);
    EXPECT_LT(std::abs(AnaBlock->Point[3].S[3][1]), 1e-2);
}

// Each channel keeps the reference frequency it was designed at: channel B ends in a
// 30-ohm quarter-wave line stated at its own 200 MHz (branch frequency 0), which the
// multiplexer, stated at channel A's 100 MHz, must not turn into a half wave. Swept
// over both bands against the chain-matrix reference of each channel alone.
TEST_F(MultJoinTest, EachChannelKeepsItsReferenceFrequency)
{
    CIRCUIT lined = channelB_;
    lined.Branch[++lined.BranchCount] = MakeBranch(BranchKind::TLine, 1, 30.0, 90.0);
    RenumberNodes(&lined);
    const std::string file = WorkFile("chanL.net").string();
    SaveChannel(lined, file);
    JoinScript script;
    script.files = {FileA(), file};
    script.table = {"chanA\t1 , \t2", "chanL\t1 , \t3"};
    ASSERT_TRUE(RunJoin(script));
    EXPECT_EQ(CircuitBlock->RefFrequency, FreqA);

    AnaBlock->StartFreq = 90e6;
    AnaBlock->StepFreq = 10e6;
    AnaBlock->PointCount = 14;
    AnaBlock->DefaultTraces = 0;
    ASSERT_TRUE(SweepCircuit());
    // 1e-7: the ten-digit 2 pi of the models magnified by the band-pass, as above.
    for (int n = 1; n <= AnaBlock->PointCount; ++n) {
        const SweepPoint& p = AnaBlock->Point[n];
        EXPECT_LT(std::abs(p.S[2][1] - CommonToChannel(channelA_, lined, p.Frequency)), 1e-7) << p.Frequency;
        EXPECT_LT(std::abs(p.S[3][1] - CommonToChannel(lined, channelA_, p.Frequency)), 1e-7) << p.Frequency;
    }
}

TEST_F(MultJoinTest, TwelveChannelsAndSixPortsAreAccepted)
{
    JoinScript script;
    script.channels = "12";
    script.ports = "6";
    script.files.assign(12, FileA());
    // Every external port reached: channel k from the common port to port 2 + (k - 1) % 5.
    for (int k = 1; k <= 12; ++k) script.table.push_back("chanA\t1 , \t" + std::to_string(2 + (k - 1) % 5));
    ASSERT_TRUE(RunJoin(script));
    EXPECT_EQ(CircuitBlock->NetworkCount, 12);
    EXPECT_EQ(CircuitBlock->PortCount, 6);
    EXPECT_EQ(CircuitBlock->BranchCount, 12 * 3 + 11);
}

// Each chosen path is read whole: a name with several dots, and channels from
// different folders, each from its own file. The table shows the names.
TEST_F(MultJoinTest, ChannelsAreReadFromTheirOwnPaths)
{
    std::filesystem::create_directory(WorkFile("other"));
    const std::string dotted = WorkFile("chanB.rev1.net").string();
    const std::string elsewhere = WorkFile("other/chanA.net").string();
    SaveChannel(channelB_, dotted);
    SaveChannel(channelA_, elsewhere);
    // Decoys where a cut name or the last folder would lead.
    SaveChannel(channelA_, WorkFile("chanB.net").string());
    SaveChannel(channelB_, WorkFile("other/chanB.rev1.net").string());

    JoinScript script;
    script.files = {dotted, elsewhere};
    script.table = {"chanB.rev1\t1 , \t2", "chanA\t1 , \t3"};
    ASSERT_TRUE(RunJoin(script));
    EXPECT_EQ(memo_, "chanB.rev1\t1 , \t2\nchanA\t1 , \t3\n");
    const CIRCUIT& c = *CircuitBlock;
    ASSERT_EQ(c.BranchCount, 7);
    EXPECT_EQ(c.RefFrequency, FreqB); // channel 1 is chanB.rev1
    for (int b = 1; b <= 3; ++b) {
        EXPECT_EQ(c.Branch[b].Value1, channelB_.Branch[b].Value1) << b;
        EXPECT_EQ(c.Branch[4 + b].Value1, channelA_.Branch[b].Value1) << b;
    }
    EXPECT_EQ(c.Branch[4].Value1, FreqA);
}

TEST_F(MultJoinTest, CancelAfterLoadLeavesTheDesign)
{
    JoinScript script;
    script.channels = "1";
    script.files = {FileA()};
    script.cancel = true;
    const auto before = Bytes(*CircuitBlock);
    EXPECT_FALSE(RunJoin(script));
    EXPECT_EQ(Bytes(*CircuitBlock), before);
}

TEST_F(MultJoinTest, RefusedJoinsLeaveTheCircuitAsItWas)
{
    LongChannel(channelB_, 120);
    testing::SetTwoPort(channelB_);
    SaveChannel(channelB_, WorkFile("long.net").string());
    const std::string fileA = FileA();
    const std::string fileB = FileB();
    const std::string longFile = WorkFile("long.net").string();
    const std::string missing = WorkFile("missing.net").string();

    struct Case {
        const char* name;
        JoinScript script;
        const char* message;
    };
    auto make = [](std::vector<std::string> files, std::string channels = "2", std::string ports = "3") {
        JoinScript s;
        s.files = std::move(files);
        s.channels = std::move(channels);
        s.ports = std::move(ports);
        return s;
    };
    JoinScript notLoaded = make({});
    notLoaded.load = false;
    JoinScript badTable = make({fileA, fileB});
    badTable.table = {"chanA\t1 , \t2", "chanB\t0 , \t3"};
    JoinScript shortTable = make({fileA, fileB});
    shortTable.table = {"chanA\t1 , \t2", "chanB"};
    JoinScript beyondPorts = make({fileA, fileB});
    beyondPorts.table = {"chanA\t1 , \t2", "chanB\t1 , \t7"}; // port 3 unreached, label 7 dangling
    JoinScript portUnreached = make({fileA, fileB});
    portUnreached.table = {"chanA\t1 , \t2", "chanB\t1 , \t2"};
    JoinScript selfLoop = make({fileA, fileB});
    selfLoop.table = {"chanA\t1 , \t2", "chanB\t3 , \t3"};
    JoinScript negative = make({fileA, fileB});
    negative.table = {"chanA\t1 , \t2", "chanB\t1 , \t-3"};
    JoinScript dangling = make({fileA, fileB}, "2", "2");
    dangling.table = {"chanA\t1 , \t2", "chanB\t1 , \t7"};
    const std::vector<Case> cases = {
        {"missing file", make({fileA, missing}), "NET file does not exist!"},
        {"cancelled selection", make({fileA, ""}), "NET file does not exist!"},
        {"thirteen channels", make({}, "13"), "Too Many Networks!"},
        {"seven ports", make({}, "2", "7"), "Too Many External Ports!"},
        {"over 200 branches", make({longFile, longFile}), TooManyBranchesMessage},
        {"port 0 in the table", badTable, "Error in Connection Data! Line 2: port numbers run from 1 to 50"},
        {"line without ports", shortTable,
         "Error in Connection Data! Line 2 must end in two port numbers: input , output"},
        {"port above the port count", beyondPorts, "Error in Connection Data! External port 3 is joined to no channel"},
        {"external port unreached", portUnreached,
         "Error in Connection Data! External port 3 is joined to no channel"},
        {"channel on one label", selfLoop,
         "Error in Connection Data! Line 2: a channel's input and output ports must differ"},
        {"negative port", negative, "Error in Connection Data! Line 2: port numbers run from 1 to 50"},
        {"internal port on one channel end", dangling,
         "Error in Connection Data! Internal port 7 joins only one channel end"},
        {"one port", make({}, "2", "1"), "Number of Output Ports must be a whole number from 2 to 6"},
        {"no port", make({}, "2", "0"), "Number of Output Ports must be a whole number from 2 to 6"},
        {"no channel", make({}, "0"), "Number of Circuits to Multiplex must be a whole number from 1 to 12"},
        {"letters for a count", make({}, "two"), "Number of Circuits to Multiplex must be a whole number from 1 to 12"},
        {"OK before Load", notLoaded, "Files Not loaded, Hit load button first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.ClearMessages();
        const auto before = Bytes(*CircuitBlock);
        EXPECT_FALSE(RunJoin(c.script));
        EXPECT_TRUE(ui.Showed(c.message)) << ui.LastMessage();
        EXPECT_EQ(Bytes(*CircuitBlock), before);
        // Refused on OK: the dialog stays open for a correction.
        EXPECT_EQ(stayedOpen_, !c.script.cancel);
    }
}

} // namespace
} // namespace corvane
