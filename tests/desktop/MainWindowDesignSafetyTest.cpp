// Commands of the main window that must never leave a wrong design or a stale analysis
// behind: joins, the sweep dialog while it runs, the S-parameter reader, the attenuator
// pad, the multiplexer join, the About box of the Help menu, the default design at exit
// and the circuit file export. Each runs headless through the window's own commands.

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <complex>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "design/DefaultDesign.h"
#include "design/DesignTypes.h"
#include "desktop/forms/MainWindow.h"
#include "circuit/BranchEdit.h"
#include "files/DesignFiles.h"
#include "platform/LayeredUi.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/ProgressInterval.h"
#include "synthesis/forms/MultiplexerJoinDialog.h"
#include "circuit/Traces.h"
#include "views/forms/AnalysisPlotWindow.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::DesignStateTest;
using testing::ScriptedUi;
using C = std::complex<double>;

constexpr const char* InvalidAnalysisText = "Current Analysis not Valid, Resweep Circuit";

// ---------------------------------------------------------------- chain matrices

// A chain (ABCD) matrix, written out here so that the joined circuits are checked
// against a computation that shares nothing with the program's solver.
struct Chain {
    C a{1.0}, b{0.0}, c{0.0}, d{1.0};
};

Chain operator*(const Chain& x, const Chain& y)
{
    return {x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c, x.c * y.b + x.d * y.d};
}

Chain SeriesZ(C z) { return {1.0, z, 0.0, 1.0}; }
Chain ShuntY(C y) { return {1.0, 0.0, y, 1.0}; }

// Two-ports in parallel: their admittance matrices add (Y11 = D/B, Y12 = -det/B,
// Y21 = -1/B, Y22 = A/B, and back).
Chain InParallel(const Chain& x, const Chain& y)
{
    auto toY = [](const Chain& m) {
        const C det = m.a * m.d - m.b * m.c;
        return std::array<C, 4>{m.d / m.b, -det / m.b, -1.0 / m.b, m.a / m.b};
    };
    const auto yx = toY(x);
    const auto yy = toY(y);
    const C y11 = yx[0] + yy[0], y12 = yx[1] + yy[1], y21 = yx[2] + yy[2], y22 = yx[3] + yy[3];
    const C det = y11 * y22 - y12 * y21;
    return {-y22 / y21, -1.0 / y21, -det / y21, -y11 / y21};
}

// S between 50 ohm ends; port 1 is the last branch's end, port 2 the first branch's.
struct Response {
    C s11, s21, s22;
};

Response ResponseOf(const Chain& m)
{
    constexpr double z = 50.0;
    const C den = m.a * z + m.b + m.c * z * z + m.d * z;
    return {(-m.a * z + m.b - m.c * z * z + m.d * z) / den, 2.0 * z / den,
            (m.a * z + m.b - m.c * z * z - m.d * z) / den};
}

constexpr C J{0.0, 1.0};
double Omega(double f) { return 2 * std::numbers::pi * f; }

// The three networks joined below, as ladders and as chain matrices.
BranchRecord Branch(int kind, int series, double value)
{
    BranchRecord b;
    b.Kind = kind;
    b.Series = series;
    b.Value1 = value;
    return b;
}

// A: series 10 nH, shunt 4 pF. B: series 30 ohm, shunt 20 nH. C: series 2 pF, shunt 100 ohm.
std::vector<BranchRecord> LadderA() { return {Branch(BranchKind::L, 1, 10e-9), Branch(BranchKind::C, 0, 4e-12)}; }
std::vector<BranchRecord> LadderB() { return {Branch(BranchKind::R, 1, 30), Branch(BranchKind::L, 0, 20e-9)}; }
std::vector<BranchRecord> LadderC() { return {Branch(BranchKind::C, 1, 2e-12), Branch(BranchKind::R, 0, 100)}; }
Chain ChainA(double f) { return SeriesZ(J * Omega(f) * 10e-9) * ShuntY(J * Omega(f) * 4e-12); }
Chain ChainB(double f) { return SeriesZ(30.0) * ShuntY(1.0 / (J * Omega(f) * 20e-9)); }
Chain ChainC(double f) { return SeriesZ(1.0 / (J * Omega(f) * 2e-12)) * ShuntY(1.0 / 100.0); }

void SetCircuit(CIRCUIT& circuit, const std::vector<BranchRecord>& branches)
{
    testing::SetTwoPort(circuit);
    circuit.BranchCount = 0;
    for (const BranchRecord& b : branches)
        InsertBranch(circuit.BranchCount, b, &circuit);
    circuit.RefFrequency = 1e9;
    circuit.Termination[1] = circuit.Termination[2] = 50.0;
}

// ---------------------------------------------------------------- a Ui that acts mid-loop

// Passes everything to the scripted Ui and runs `onPump` with the pump's number each
// time a long loop lets the messages run: the moment a user's click would arrive.
class PumpHookUi final : public LayeredUi {
public:
    explicit PumpHookUi(std::function<void(int)> onPump) : onPump_(std::move(onPump)) {}

    void PumpMessages() override
    {
        LayeredUi::PumpMessages();
        onPump_(++pumps_);
    }

private:
    std::function<void(int)> onPump_;
    int pumps_ = 0;
};

// ---------------------------------------------------------------- fixture

class DesignSafety : public DesignStateTest {
protected:
    void TearDown() override
    {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DesignStateTest::TearDown();
    }

    TMain& Start()
    {
        window_ = std::make_unique<TMain>();
        return *window_;
    }

    // The design and analysis as they stand.
    struct Snapshot {
        std::vector<unsigned char> spec, circuit, ana, tem;
        bool operator==(const Snapshot&) const = default;
    };
    static Snapshot Take() { return {Bytes(*SpecBlock), Bytes(*CircuitBlock), Bytes(*AnaBlock), Bytes(*TemBlock)}; }

    std::string WriteNet(const std::string& name, const std::vector<BranchRecord>& branches)
    {
        auto circuit = std::make_unique<CIRCUIT>();
        SetCircuit(*circuit, branches);
        const std::string path = WorkFile(name).string();
        CopyText(FileSetPath, path);
        EXPECT_EQ(NetFileIO(FileWrite, *circuit), 1) << path;
        return path;
    }

    void Join(QAction* command, const std::string& path)
    {
        ui.ChooseFileNext(path);
        command->trigger();
    }

    // Ladder A swept with the return-loss plot and the tabular listing asked for.
    void SweepLadderAWithViews(TMain& w)
    {
        SetCircuit(*CircuitBlock, LadderA());
        SpecBlock->DesignType = 20;
        AnaBlock->ShowRetLoss = 1;
        AnaBlock->ShowTabular = 1;
        SweepRange(5);
        Sweep(w);
    }

    // Joins b.net and c.net (written by the test) to the design: "series", "parallel"
    // or "multiplex".
    void JoinTheLadders(TMain& w, const std::string& join)
    {
        if (join == "multiplex") {
            ui.ChooseFileNext(WorkFile("b.net").string());
            ui.ChooseFileNext(WorkFile("c.net").string());
            ui.OnDialog("MultiplexJoin", [](QDialog& d) {
                d.findChild<QPushButton*>("LoadButt")->click();
                d.findChild<QPlainTextEdit*>("Memo")->setPlainText("b\t1 , \t2\nc\t1 , \t3\n");
                d.findChild<QPushButton*>("OKButt")->click();
                return d.result() == QDialog::Accepted ? IdOk : IdCancel;
            });
            w.MultiplxJn->trigger();
        } else {
            Join(join == "series" ? w.SeriesJoin : w.ParallelJoin, WorkFile("c.net").string());
        }
    }

    // Analyze > S-Parameter over `points` points from 100 MHz to 3 GHz, Sweep pressed.
    void SweepRange(int points)
    {
        DimBlock->FrequencyFactor = 1e6;
        CopyText(DimBlock->FrequencyUnit, "MHz");
        AnaBlock->StartFreq = 100e6;
        AnaBlock->StopFreq = 3000e6;
        AnaBlock->StepFreq = -(points - 1) * 1e6; // a negative step counts intervals
        testing::SetLosslessElements();
    }
    static int PressSweep(QDialog& d)
    {
        d.findChild<QLineEdit*>("StepF")->setText(QString::number(AnaBlock->StepFreq / 1e6));
        d.findChild<QPushButton*>("OK")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    }
    void Sweep(TMain& w)
    {
        ui.OnDialog("Sweep_Setup", PressSweep);
        w.Sparam->trigger();
    }

    std::unique_ptr<TMain> window_;
};

// ---------------------------------------------------------------- series and parallel joins

// Every shape the joins may build, swept through the real solver, against the chain
// matrices above. Tolerance: the element models take 2 pi to ten digits (3.6e-10
// relative) and the Q's of 1e15 add 1e-15; values reach the .net files exactly.
TEST_F(DesignSafety, JoinedCircuitsSweepAsTheNetworksTheyName)
{
    struct Case {
        const char* name;
        std::vector<std::pair<bool, const char*>> joins; // parallel?, file
        std::function<Chain(double)> expected;
        int32_t type;
    };
    const std::vector<Case> cases = {
        {"A . B", {{false, "b.net"}}, [](double f) { return ChainA(f) * ChainB(f); }, 50},
        {"A || B", {{true, "b.net"}}, [](double f) { return InParallel(ChainA(f), ChainB(f)); }, 51},
        {"(A . B) || C",
         {{false, "b.net"}, {true, "c.net"}},
         [](double f) { return InParallel(ChainA(f) * ChainB(f), ChainC(f)); },
         51},
        {"A || B || C",
         {{true, "b.net"}, {true, "c.net"}},
         [](double f) { return InParallel(InParallel(ChainA(f), ChainB(f)), ChainC(f)); },
         51},
    };
    WriteNet("b.net", LadderB());
    WriteNet("c.net", LadderC());
    TMain& w = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCircuit(*CircuitBlock, LadderA());
        SpecBlock->DesignType = 20;
        for (const auto& [parallel, file] : c.joins)
            Join(parallel ? w.ParallelJoin : w.SeriesJoin, WorkFile(file).string());
        EXPECT_EQ(SpecBlock->DesignType, c.type);
        SweepRange(30);
        Sweep(w);
        ASSERT_EQ(AnaBlock->AnalysisValid, 1) << ui.LastMessage();
        ASSERT_EQ(AnaBlock->PointCount, 30);
        for (int n = 1; n <= AnaBlock->PointCount; ++n) {
            const SweepPoint& p = AnaBlock->Point[n];
            const Response r = ResponseOf(c.expected(p.Frequency));
            EXPECT_LT(std::abs(p.S[1][1] - r.s11), 1e-8) << p.Frequency;
            EXPECT_LT(std::abs(p.S[2][1] - r.s21), 1e-8) << p.Frequency;
            EXPECT_LT(std::abs(p.S[2][2] - r.s22), 1e-8) << p.Frequency;
        }
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    }
}

// A two-port netlist holds a parallel group only as its outermost shape: a series join
// with a circuit holding parallel sub-networks (either side) is refused and changes
// nothing, nor does a join with a multiplexer.
TEST_F(DesignSafety, JoinsTheNetlistCannotHoldAreRefused)
{
    WriteNet("b.net", LadderB());
    WriteNet("c.net", LadderC());
    TMain& w = Start();
    SetCircuit(*CircuitBlock, LadderA());
    Join(w.ParallelJoin, WorkFile("b.net").string());
    ASSERT_EQ(SpecBlock->DesignType, 51);
    // The parallel pair as a file of its own.
    CopyText(FileSetPath, WorkFile("pair.net").string());
    ASSERT_EQ(NetFileIO(FileWrite, *CircuitBlock), 1);
    auto mux = std::make_unique<CIRCUIT>(*CircuitBlock);
    SetCircuit(*mux, LadderC());
    mux->Form = CircuitForm::MultiPort;
    CopyText(FileSetPath, WorkFile("mux.net").string());
    ASSERT_EQ(NetFileIO(FileWrite, *mux), 1);

    struct Case {
        const char* name;
        std::vector<BranchRecord> design; // empty: the parallel pair stays the design
        bool parallel;
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"series after a parallel join", {}, false, "c.net", SeriesJoinParallelMessage},
        {"series with a parallel pair", LadderC(), false, "pair.net", SeriesJoinParallelMessage},
        {"series with a multiplexer", LadderA(), false, "mux.net", JoinMultiplexerMessage},
        {"parallel with a multiplexer", LadderA(), true, "mux.net", JoinMultiplexerMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.design.empty()) {
            SetCircuit(*CircuitBlock, c.design);
            SpecBlock->DesignType = 20;
        }
        AnaBlock->AnalysisValid = 1;
        ui.ClearMessages();
        const Snapshot before = Take();
        Join(c.parallel ? w.ParallelJoin : w.SeriesJoin, WorkFile(c.file).string());
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.LastMessage(), c.message);
        EXPECT_TRUE(Take() == before);
    }
}

// Every join changes the circuit: the old sweep no longer describes it and the views
// refuse until the next sweep.
TEST_F(DesignSafety, EveryJoinClearsTheAnalysis)
{
    WriteNet("b.net", LadderB());
    WriteNet("c.net", LadderC());
    TMain& w = Start();
    for (const char* join : {"series", "parallel", "multiplex"}) {
        SCOPED_TRACE(join);
        SweepLadderAWithViews(w);
        ASSERT_EQ(AnaBlock->AnalysisValid, 1);
        w.WindowClose1->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        JoinTheLadders(w, join);
        EXPECT_EQ(AnaBlock->AnalysisValid, 0);
        EXPECT_FALSE(TMain::IsAllowed(w.ReturnLossAtten1));
        EXPECT_FALSE(TMain::IsAllowed(w.ViewAnaTabular));
        ui.ClearMessages();
        w.ViewRet_Atten->trigger();
        w.ViewAnaTabular->trigger();
        EXPECT_EQ(RetLossPlot, nullptr);
        EXPECT_EQ(AnaListing, nullptr);
        EXPECT_EQ(ui.LastMessage(), InvalidAnalysisText);
    }
}

// The same joins with the views still open: the open plot says that it no longer holds
// and the tabular listing, a copy of the old numbers, goes.
TEST_F(DesignSafety, EveryJoinInvalidatesTheOpenViews)
{
    WriteNet("b.net", LadderB());
    WriteNet("c.net", LadderC());
    TMain& w = Start();
    for (const char* join : {"series", "parallel", "multiplex"}) {
        SCOPED_TRACE(join);
        SweepLadderAWithViews(w);
        ASSERT_EQ(AnaBlock->AnalysisValid, 1);
        ASSERT_NE(RetLossPlot, nullptr);
        ASSERT_NE(AnaListing, nullptr);
        auto* plot = static_cast<TPlot*>(RetLossPlot);
        std::vector<DrawnText> texts;
        plot->TextLog = &texts;

        JoinTheLadders(w, join);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(AnaBlock->AnalysisValid, 0);
        ASSERT_NE(RetLossPlot, nullptr);
        texts.clear();
        plot->grab();
        const bool notValid = std::any_of(texts.begin(), texts.end(),
                                          [](const DrawnText& text) { return text.text == PlotNotValidText; });
        EXPECT_TRUE(notValid);
        EXPECT_EQ(AnaListing, nullptr);
        plot->TextLog = nullptr;
        w.WindowClose1->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---------------------------------------------------------------- multiplexer join

// Channels chosen from two folders, one name with two dots, are each read from the
// path chosen; a bad connection table is refused with the dialog still open and the
// design untouched, and the corrected table joins.
TEST_F(DesignSafety, MultiplexJoinReadsEachChosenPathAndStaysOpenOnBadData)
{
    fs::create_directory(WorkFile("one"));
    fs::create_directory(WorkFile("two"));
    const std::string first = WriteNet("one/chan.rev2.net", LadderB());
    const std::string second = WriteNet("two/other.net", LadderC());
    WriteNet("two/chan.net", LadderA()); // where the cut name in the last folder would lead
    TMain& w = Start();
    SetCircuit(*CircuitBlock, LadderA());
    SpecBlock->DesignType = 20;
    const Snapshot before = Take();

    ui.ChooseFileNext(first);
    ui.ChooseFileNext(second);
    bool closedOnBadData = true;
    Snapshot duringRefusal;
    ui.OnDialog("MultiplexJoin", [&](QDialog& d) {
        bool closed = false;
        QObject::connect(&d, &QDialog::finished, [&closed] { closed = true; });
        d.findChild<QPushButton*>("LoadButt")->click();
        auto* memo = d.findChild<QPlainTextEdit*>("Memo");
        memo->setPlainText("chan.rev2\t1 , \t2\nother\t1 , \t7\n"); // port 3 unreached, 7 dangling
        d.findChild<QPushButton*>("OKButt")->click();
        closedOnBadData = closed;
        duringRefusal = Take();
        memo->setPlainText("chan.rev2\t1 , \t2\nother\t1 , \t3\n");
        d.findChild<QPushButton*>("OKButt")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    w.MultiplxJn->trigger();
    EXPECT_FALSE(closedOnBadData);
    EXPECT_TRUE(ui.Showed("Error in Connection Data! External port 3 is joined to no channel"));
    EXPECT_TRUE(duringRefusal == before);

    EXPECT_EQ(SpecBlock->DesignType, 52);
    const CIRCUIT& c = *CircuitBlock;
    ASSERT_EQ(c.BranchCount, 5);
    EXPECT_EQ(c.Branch[1].Kind, BranchKind::R); // B, from one/chan.rev2.net
    EXPECT_EQ(c.Branch[4].Kind, BranchKind::C); // C, from two/other.net
    EXPECT_EQ(c.Branch[4].Value1, 2e-12);
    EXPECT_EQ(c.NetworkOutPort[2], 3);
}

// ---------------------------------------------------------------- sweep dialog

// While the sweep runs every command of the dialog but Cancel is off: a second press of
// Sweep mid-sweep does nothing, and the analysis holds exactly the points swept.
TEST_F(DesignSafety, SweepDialogIgnoresItsCommandsWhileSweeping)
{
    const testing::ProgressIntervalScope everyPoint(std::chrono::milliseconds(0)); // pump at every point
    TMain& w = Start();
    SweepRange(5);
    QDialog* dialog = nullptr;
    std::vector<std::string> offMidSweep;
    bool cancelLive = false;
    PumpHookUi hook([&](int pump) {
        if (pump != 2 || !dialog)
            return;
        for (QWidget* control : dialog->findChildren<QWidget*>())
            if (!control->isEnabled())
                offMidSweep.push_back(control->objectName().toStdString());
        cancelLive = dialog->findChild<QPushButton*>("Cancel")->isEnabled();
        dialog->findChild<QLineEdit*>("StepF")->setText("-99");
        dialog->findChild<QPushButton*>("OK")->click();
    });
    ui.OnDialog("Sweep_Setup", [&](QDialog& d) {
        dialog = &d;
        return PressSweep(d);
    });
    w.Sparam->trigger();
    for (const char* name : {"OK", "GridSU", "TraceDef", "CallHelp", "StartF", "StepF", "SPactive"})
        EXPECT_NE(std::find(offMidSweep.begin(), offMidSweep.end(), name), offMidSweep.end()) << name;
    EXPECT_TRUE(cancelLive);
    EXPECT_EQ(AnaBlock->AnalysisValid, 1);
    EXPECT_EQ(AnaBlock->PointCount, 5);
    EXPECT_EQ(AnaBlock->Point[5].Frequency, 3000e6);
    EXPECT_EQ(ui.Progress().size(), 5u);
}

// Cancel pressed mid-sweep stops the sweep: the dialog closes with Cancel, the
// analysis stays invalid and the views of the old one, whose points were partly
// replaced, close.
TEST_F(DesignSafety, CancelStopsARunningSweep)
{
    const testing::ProgressIntervalScope everyPoint(std::chrono::milliseconds(0)); // pump at every point
    TMain& w = Start();
    AnaBlock->ShowRetLoss = 1;
    AnaBlock->ShowTabular = 1;
    SweepRange(50);
    Sweep(w);
    ASSERT_NE(RetLossPlot, nullptr);
    ASSERT_NE(AnaListing, nullptr);
    ui.ClearMessages();

    QDialog* dialog = nullptr;
    PumpHookUi hook([&](int pump) {
        if (pump == 3 && dialog)
            dialog->findChild<QPushButton*>("Cancel")->click();
    });
    int result = 0;
    const size_t progressBefore = ui.Progress().size();
    ui.OnDialog("Sweep_Setup", [&](QDialog& d) {
        dialog = &d;
        result = PressSweep(d);
        return result;
    });
    SweepRange(50);
    w.Sparam->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(result, IdCancel);
    EXPECT_EQ(ui.Progress().size() - progressBefore, 3u); // no point after the one running when Cancel came
    EXPECT_EQ(AnaBlock->AnalysisValid, 0);
    EXPECT_EQ(RetLossPlot, nullptr);
    EXPECT_EQ(AnaListing, nullptr);
    EXPECT_FALSE(TMain::IsAllowed(w.ReturnLossAtten1));
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();

    // The next sweep runs whole.
    dialog = nullptr;
    SweepRange(50);
    Sweep(w);
    EXPECT_EQ(AnaBlock->AnalysisValid, 1);
    EXPECT_EQ(AnaBlock->PointCount, 50);
    EXPECT_NE(RetLossPlot, nullptr);
}

// ---------------------------------------------------------------- S-parameter reader

// Reading a 3-port file shows it as a 3-port analysis but leaves the 2-port design as
// it was: the next Analyze > S-Parameter sweeps the design.
TEST_F(DesignSafety, ReadingAThreePortFileKeepsTheDesignSweepable)
{
    fs::copy_file(testing::DataFile("touchstone-toolkit-style.s3p"), WorkFile("measured.s3p"));
    TMain& w = Start();
    SetCircuit(*CircuitBlock, LadderA());
    SpecBlock->DesignType = 20;
    const auto circuit = Bytes(*CircuitBlock);
    const auto spec = Bytes(*SpecBlock);
    AnaBlock->ShowSmith = 1;
    ui.ChooseFileNext(WorkFile("measured.s3p").string());
    ui.OnDialog("S_PReader", [](QDialog& d) {
        d.findChild<QPushButton*>("OK")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    w.SPReader->trigger();
    ASSERT_EQ(AnaBlock->AnalysisValid, 1) << ui.LastMessage();
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    EXPECT_EQ(Bytes(*SpecBlock), spec);
    EXPECT_EQ(TracePortLimit(), 3); // the views show the file's three ports
    EXPECT_FALSE(AnalysisIsTwoPort());
    EXPECT_NE(SmithPlot, nullptr);
    // The file's arm of 10 ohm at port 1 in 50 ohm: S11 = -0.0274 as it reads.
    EXPECT_NEAR(AnaBlock->Point[1].S[1][1].real(), -2.739726027397e-02, 1e-12);

    SweepRange(30);
    Sweep(w);
    EXPECT_FALSE(ui.Showed("Unconnected Port, Redo Multiplex Join!"));
    ASSERT_EQ(AnaBlock->AnalysisValid, 1) << ui.LastMessage();
    EXPECT_EQ(TracePortLimit(), 2);
    EXPECT_TRUE(AnalysisIsTwoPort());
    const Response r = ResponseOf(ChainA(AnaBlock->Point[7].Frequency));
    EXPECT_LT(std::abs(AnaBlock->Point[7].S[2][1] - r.s21), 1e-8);
}

// ---------------------------------------------------------------- attenuator pad

// Below the least attenuation a pad can have, Calc is refused with the dialog open and
// the design (specification, netlist, analysis) untouched.
TEST_F(DesignSafety, AttenuatorBelowItsMinimumLeavesTheDesign)
{
    TMain& w = Start();
    SpecBlock->DesignType = 32;
    SpecBlock->SystemImpedance = 50;
    DesignTypeName(32, SpecBlock->Title); // Modify Specs shows the type's name first
    AnaBlock->AnalysisValid = 1;
    const Snapshot before = Take();
    bool closedOnRefusal = true;
    ui.OnDialog("ATTEN_Spec", [&](QDialog& d) {
        bool closed = false;
        QObject::connect(&d, &QDialog::finished, [&closed] { closed = true; });
        d.findChild<QLineEdit*>("ZE")->setText("50");
        d.findChild<QLineEdit*>("T")->setText("0.5");
        d.findChild<QLineEdit*>("Atten")->setText("7");
        d.findChild<QPushButton*>("Calc")->click();
        closedOnRefusal = closed;
        d.findChild<QPushButton*>("Cancel")->click();
        return IdCancel;
    });
    w.ModSpec->trigger();
    EXPECT_FALSE(closedOnRefusal);
    EXPECT_EQ(ui.LastMessage(), "Minimum Attenuation possible is 7.66  dB ");
    EXPECT_TRUE(Take() == before);
}

// ---------------------------------------------------------------- About, exit, export

// The About box of the Help menu only closes, however it is closed; the program goes
// on and still offers to save at exit.
TEST_F(DesignSafety, AboutFromTheHelpMenuNeverEndsTheProgram)
{
    TMain& w = Start();
    ui.OnDialog("AboutBox", [](QDialog& d) {
        d.reject(); // Escape, Cancel or the close box
        return IdCancel;
    });
    w.HelpAbout1->trigger();
    EXPECT_EQ(w.AboutResult, IdOk);
    EXPECT_NE(SpecBlock, nullptr);
    ui.AnswerNext(IdNo);
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(ui.Showed("Save Current data as Default?"));
}

// A default design that cannot be written at exit says so, keeps the old set and keeps
// the program running, so the design can still be saved elsewhere; the design keeps its
// own name, so File > Save still writes its own files.
TEST_F(DesignSafety, FailedSaveAtExitIsShownAndKeepsTheProgram)
{
    AllocateDesignBlocks();
    LoadDefaultDesign();
    SpecBlock->Order = 3;
    CopyText(DesignBaseName, "default");
    ASSERT_TRUE(DesignFileSetIO(FileWrite));
    AllocateDesignBlocks();
    std::ifstream oldTem(WorkFile("default.tem"));
    std::stringstream before;
    before << oldTem.rdbuf();

    TMain& w = Start();
    SpecBlock->Order = 7;
    const std::string own = WorkFile("mine").string();
    CopyText(DesignBaseName, own);
    const bool root = geteuid() == 0;
    if (root) {
        fs::remove(WorkFile("default.spc"));
        fs::create_directory(WorkFile("default.spc"));
    } else {
        fs::permissions(WorkDir(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    ui.AnswerNext(IdYes);
    const bool closed = w.close();
    fs::permissions(WorkDir(), fs::perms::owner_all);
    EXPECT_FALSE(closed);
    EXPECT_EQ(ui.LastMessage(), "File set default.* could not be saved");
    EXPECT_NE(SpecBlock, nullptr);
    EXPECT_EQ(SpecBlock->Order, 7);
    std::ifstream newTem(WorkFile("default.tem"));
    std::stringstream after;
    after << newTem.rdbuf();
    EXPECT_EQ(after.str(), before.str());
    EXPECT_EQ(std::string(DesignBaseName), own);

    if (root)
        fs::remove(WorkFile("default.spc"));
    w.FileSave1Execute();
    EXPECT_EQ(ui.LastMessage(), "Current file set saved as " + own + ".*");
    EXPECT_TRUE(fs::exists(own + ".spc"));
    ui.AnswerNext(IdNo);
    EXPECT_TRUE(w.close());
}

// Exporting a ceramic design writes the ceramic's constant into the file only.
TEST_F(DesignSafety, CircuitExportNeverChangesTheDesign)
{
    TMain& w = Start();
    for (const auto& [type, er] : {std::pair{16, 20.0}, std::pair{30, -4.0}}) {
        SCOPED_TRACE(type);
        SpecBlock->DesignType = type;
        SpecBlock->CeramicEr = er;
        TemBlock->dielectricConstant = 2.2;
        const Snapshot before = Take();
        const std::string path = WorkFile("ceramic" + std::to_string(type) + ".ckt").string();
        ui.ChooseFileNext(path);
        w.FileConvertExecute();
        EXPECT_TRUE(fs::exists(path));
        EXPECT_TRUE(Take() == before);
        EXPECT_EQ(TemBlock->dielectricConstant, 2.2);
    }
}

// ---------------------------------------------------------------- Smith chart

// The cursor reads a frequency and axis scales: the Smith chart has none, so its menu
// entry is off there and on in the other plots.
TEST_F(DesignSafety, SmithChartOffersNoCursor)
{
    TMain& w = Start();
    AnaBlock->ShowSmith = 1;
    AnaBlock->ShowRetLoss = 1;
    SweepRange(5);
    Sweep(w);
    ASSERT_NE(SmithPlot, nullptr);
    ASSERT_NE(RetLossPlot, nullptr);
    auto cursorEntry = [](QWidget* plot) {
        return static_cast<TPlot*>(plot)->PopupMenu()->findChild<QAction*>("ActivateCursor1");
    };
    ASSERT_NE(cursorEntry(SmithPlot), nullptr);
    EXPECT_FALSE(cursorEntry(SmithPlot)->isEnabled());
    EXPECT_TRUE(cursorEntry(RetLossPlot)->isEnabled());
    static_cast<TPlot*>(SmithPlot)->ActivateCursor1Click();
    EXPECT_EQ(static_cast<TPlot*>(SmithPlot)->CursorOn, 0);
}

} // namespace
} // namespace corvane
