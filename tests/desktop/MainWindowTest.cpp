/*
 * Tests the application's main window by running its commands and then reading the global design
 * blocks, the pointers to open child windows, the shown messages and the files on disk. A typical
 * test writes a design set, starts a window that may load it, scripts the answers of dialogs and
 * file choosers through ui, and runs a command. The scripting has to come first, because a command
 * meets its dialogs while it is still running. The blocks and window pointers are shared by the
 * program and the tests, so each fixture clears them between tests. Join tests add a second
 * netlist file to the same fixture.
 */
#include <array>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <vector>
#include <memory>
#include <string>
#include <sstream>

#include "design/DefaultDesign.h"
#include "design/DesignTypes.h"
#include "design/TextFormat.h"
#include "desktop/forms/MainWindow.h"
#include "files/DesignFiles.h"
#include "platform/Printer.h"
#include "reports/forms/TextReportWindow.h"
#include "design/TemBlock.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::DesignStateTest;

// One design is saved as five files that share a base name. SetExists and AnySetFile both walk
// this list, so a file kind added to the set has to be added here for the tests to notice it.
constexpr const char* SetExtensions[] = {".spc", ".tem", ".net", ".dim", ".ana"};

// Binary mode returns the bytes unchanged, without line-end translation. A file that cannot be
// opened gives an empty string rather than an error, so a caller that compares for inequality
// should check that the file exists first.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fixture around one TMain. It owns the window, remembers which report builders a test replaced,
// and offers two views of the saved files: complete set or any trace of one. Tests prepare the
// blocks or files, call Start, and then work on the returned reference, which is valid until
// window_ is reset or replaced.
class MainWindow : public DesignStateTest {
protected:
    // The order matters: the window goes first, then what it left for deferred deletion, then the
    // builders that point into this fixture, and last the base class's share.
    void TearDown() override
    {
        window_.reset();
        // Child windows given to deleteLater wait for an event loop, and none runs here.
        // Delivering those events now destroys them before the base class tears down the state
        // they may still refer to.
        FlushDeletes();
        // The builders made by CountBuilds capture this fixture's address. Registering an empty
        // one for each kind stops a later test from calling into a fixture that is gone.
        for (int32_t kind : registered_)
            RegisterReportBuilder(kind, {});
        DesignStateTest::TearDown();
    }

    // The new window is built before the assignment destroys the old one, so a test that starts
    // several in a loop resets window_ itself first; otherwise two main windows would briefly
    // share the global blocks.
    TMain& Start()
    {
        window_ = std::make_unique<TMain>();
        return *window_;
    }

    // Writes a design set named `baseName` in the working folder: the built-in design
    // changed by `change`; the blocks are fresh again afterwards.
    template <typename Change>
    void SaveSet(const std::string& baseName, Change change)
    {
        // Starting from fresh blocks and the built-in design means a set differs from it only by
        // what the change does, whatever earlier calls in the same test left in the blocks.
        AllocateDesignBlocks();
        LoadDefaultDesign();
        change();
        // The bare name, without folder or extension, puts the five files in the current folder.
        // The tests later find them there through WorkFile.
        CopyText(DesignBaseName, baseName);
        ASSERT_TRUE(DesignFileSetIO(FileWrite)) << ui.LastMessage();
        // The blocks are replaced after the write so that the changed values live on in the files
        // alone. A test that sees them again after Start or an open has proved that they were
        // read.
        AllocateDesignBlocks();
        // Without this the base name would still be that of the saved set, and a test could not
        // tell a name set by the window from one left over here.
        CopyText(DesignBaseName, "");
    }

    // Fakes a finished sweep without running the analysis: the valid mark, three points, and the
    // four flags that say which views are wanted. It writes to AnaBlock directly, so the blocks
    // must be allocated, and it does not touch the window's commands.
    static void ValidAnalysis(bool tabular, bool smith, bool phase, bool retLoss)
    {
        ANAPARAM& a = *AnaBlock;
        a.AnalysisValid = 1;
        a.PointCount = 3;
        // Points are counted from 1, so the three lie in Point[1] to Point[3] at 1.81e9, 1.82e9
        // and 1.83e9; element 0 is left alone.
        for (int i = 1; i <= 3; ++i)
            a.Point[i].Frequency = 1.8e9 + i * 1e7;
        a.ShowTabular = tabular;
        a.ShowSmith = smith;
        a.ShowPhaseDelay = phase;
        a.ShowRetLoss = retLoss;
    }

    // A report builder whose page counts how often it was built.
    void CountBuilds(int32_t kind)
    {
        // The kind is noted before the builder is installed, so TearDown can replace it even if
        // the test stops early.
        registered_.push_back(kind);
        RegisterReportBuilder(kind, [this](TextPage& page) {
            WriteLine(page, "build %d", ++builds_);
            // NextLine is the line that would be written next, so the page's last used line is the
            // one before it.
            page.LastLine = page.NextLine - 1;
        });
    }

    // A closed child stays in the MDI area's list until its deferred deletion is carried out.
    // Flushing first makes the count that of the windows really open. The main window object must
    // still exist; a window that was closed but not reset is fine.
    int ChildCount() const
    {
        FlushDeletes();
        return static_cast<int>(window_->MdiArea()->subWindowList().size());
    }
    // With a null receiver the call covers every object, but the event type limits it to pending
    // deletions. Other posted events, such as layout or paint requests, stay in the queue.
    static void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static bool Allowed(QAction* command) { return TMain::IsAllowed(command); }
    // True if all five files are there. Its negation does not mean that nothing was written: with
    // .spc alone on disk both SetExists and its counterpart's negation are false. Tests that
    // expect no output therefore use AnySetFile.
    bool SetExists(const std::string& baseName) const
    {
        for (const char* extension : SetExtensions)
            if (!fs::exists(WorkFile(baseName + extension)))
                return false;
        return true;
    }
    // One file out of the five is enough, which makes a false result the strict proof that a
    // refused or cancelled save left nothing behind.
    bool AnySetFile(const std::string& baseName) const
    {
        for (const char* extension : SetExtensions)
            if (fs::exists(WorkFile(baseName + extension)))
                return true;
        return false;
    }

    // Owns the window. Closing it through close() ends the program's work and may free the design
    // blocks, but the object stays until this pointer is reset, so commands and the child count
    // can still be read.
    std::unique_ptr<TMain> window_;
    std::vector<int32_t> registered_;
    // One counter serves all the kinds given to CountBuilds, so "build 2" means the second build
    // of a page only as long as a test has built one kind.
    int builds_ = 0;
};

// ---------------------------------------------------------------- start-up

TEST_F(MainWindow, StartInAnEmptyFolderLoadsTheBuiltInDesign)
{
    TMain& w = Start();
    EXPECT_EQ(SpecBlock->DesignType, 12);
    EXPECT_STREQ(DesignBaseName, "");
    EXPECT_EQ(fs::path(HomeDir), fs::current_path());
    // An unset part number is a single blank, not an empty string; later tests expect the same
    // value after a specification is accepted.
    EXPECT_STREQ(SpecBlock->PartNumber, " ");
    EXPECT_EQ(AnaBlock->MarkerFreq[0], -1); // 0 lies below the sweep
    // Holds before any About box has run, since Start only constructs the window and
    // ShowStartupAbout is a separate call.
    EXPECT_EQ(w.AboutResult, 1);
    EXPECT_TRUE(w.CurrentFileName.empty());
    EXPECT_EQ(ChildCount(), 0);
    EXPECT_TRUE(ui.Messages().empty());

    // No prototype and no TEM dimensions in the built-in design.
    EXPECT_FALSE(Allowed(w.ViewKQData));
    EXPECT_FALSE(Allowed(w.ViewTEMSpc));
    for (QAction* command : {w.ViewCircuit, w.Sparam, w.Pulse, w.Power})
        EXPECT_TRUE(Allowed(command)) << command->objectName().toStdString();
    for (QAction* command : {w.ReturnLossAtten1, w.PhaseDelay1, w.ViewSmithChart1, w.ViewAnaTabular, w.RoundRod,
                             w.RecBar, w.Stripline, w.Microstrip})
        EXPECT_FALSE(Allowed(command)) << command->objectName().toStdString();
    // Permission and the action's own enabled state are two separate questions, so both are asked
    // for commands that must be usable at once.
    EXPECT_TRUE(w.Sparam->isEnabled());
    EXPECT_TRUE(w.ViewCircuit->isEnabled());
}

// A set named "default" in the working folder is picked up at start without any file dialog. The
// prototype value and the valid sweep are both in the set, so the view commands refused for the
// built-in design are all allowed here.
TEST_F(MainWindow, StartWithSavedDefaultAndValidAnalysis)
{
    SaveSet("default", [] {
        SpecBlock->GValue[1] = 1.2;
        ValidAnalysis(true, true, true, true);
        AnaBlock->MarkerFreq[0] = 1.85e9; // inside the sweep: kept
    });
    TMain& w = Start();
    EXPECT_STREQ(DesignBaseName, "default");
    EXPECT_EQ(AnaBlock->AnalysisValid, 1);
    EXPECT_EQ(AnaBlock->MarkerFreq[0], 1.85e9);
    for (QAction* command : {w.ReturnLossAtten1, w.PhaseDelay1, w.ViewSmithChart1, w.ViewAnaTabular, w.ViewKQData})
        EXPECT_TRUE(Allowed(command)) << command->objectName().toStdString();
    EXPECT_TRUE(w.ViewAnaTabular->isEnabled());
    EXPECT_EQ(ChildCount(), 0); // start opens no view
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
}

// The prototype value is set on purpose: the K and Q command must be refused because of the
// resonator type, not for want of a prototype. Start leaves the three analysis commands allowed
// for type 36, whereas opening a file of the same type refuses them.
TEST_F(MainWindow, ResonatorDesignsStartWithoutCircuitCommands)
{
    for (int32_t type : {35, 36}) {
        SaveSet("default", [type] {
            SpecBlock->DesignType = type;
            SpecBlock->GValue[1] = 1.2;
        });
        TMain& w = Start();
        EXPECT_EQ(SpecBlock->DesignType, type);
        for (QAction* command : {w.ViewCircuit, w.ViewKQData, w.ViewTEMSpc})
            EXPECT_FALSE(Allowed(command)) << type << ' ' << command->objectName().toStdString();
        for (QAction* command : {w.Sparam, w.Pulse, w.Power})
            EXPECT_TRUE(Allowed(command)) << type;
        // The window has to go before the next pass, because SaveSet replaces the design blocks it
        // works on.
        window_.reset();
    }
}

// The set is first written whole and then loses one companion, so the other four files are sound
// and the notice can only come from the missing .tem file.
TEST_F(MainWindow, MissingCompanionFileShowsItsNoticeAtStart)
{
    SaveSet("default", [] {});
    fs::remove(WorkFile("default.tem"));
    Start();
    EXPECT_TRUE(ui.Showed("K_Q file does not exist!"));
}

// ---------------------------------------------------------------- About and shut-down

TEST_F(MainWindow, StartupAboutCancelledEndsWithoutQuestionOrFiles)
{
    TMain& w = Start();
    // An open listing gives the ending something to close. The later checks of KQListing and the
    // child count would pass without proof if no window had been open.
    w.OpenTextReport(KQListing, ReportKQValues);
    ui.OnDialog("AboutBox", [](QDialog&) { return IdCancel; });
    w.ShowStartupAbout();
    EXPECT_EQ(w.AboutResult, IdCancel);
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    EXPECT_FALSE(AnySetFile("default"));
    EXPECT_EQ(DimBlock, nullptr); // the blocks are freed
    EXPECT_EQ(KQListing, nullptr);
    EXPECT_EQ(ChildCount(), 0);
}

// The counterpart of the cancelled case: any block still allocated shows that the program did not
// shut its design down.
TEST_F(MainWindow, StartupAboutAcceptedKeepsRunning)
{
    TMain& w = Start();
    ui.OnDialog("AboutBox", [](QDialog&) { return IdOk; });
    w.ShowStartupAbout();
    EXPECT_EQ(w.AboutResult, IdOk);
    EXPECT_NE(DimBlock, nullptr);
}

// The answer is queued before close(), which asks its question while it is running. Yes saves
// under the name "default", the one that the next start looks for, and only then are the children
// closed and the blocks freed. The base name survives because it is not kept in a block.
TEST_F(MainWindow, ExitYesWritesTheDefaultSet)
{
    TMain& w = Start();
    w.OpenTextReport(KQListing, ReportKQValues);
    ui.AnswerNext(IdYes);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(ui.LastMessage(), "Save Current data as Default?");
    EXPECT_EQ(ui.Messages().back().buttons, MessageButtons::YesNoCancel);
    EXPECT_TRUE(SetExists("default"));
    EXPECT_STREQ(DesignBaseName, "default");
    EXPECT_EQ(KQListing, nullptr);
    EXPECT_EQ(ChildCount(), 0);
    EXPECT_EQ(SpecBlock, nullptr);
}

// No still lets the window close and frees the blocks. AnySetFile makes sure that not even part of
// a set was written.
TEST_F(MainWindow, ExitNoWritesNothing)
{
    TMain& w = Start();
    ui.AnswerNext(IdNo);
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(AnySetFile("default"));
    EXPECT_EQ(SpecBlock, nullptr);
}

TEST_F(MainWindow, ExitCancelKeepsEverything)
{
    TMain& w = Start();
    w.OpenTextReport(KQListing, ReportKQValues);
    // The address is kept so that the test can tell the untouched listing from one that was closed
    // and opened again.
    QWidget* listing = KQListing;
    ui.AnswerNext(IdCancel);
    EXPECT_FALSE(w.close());
    EXPECT_EQ(KQListing, listing);
    EXPECT_EQ(ChildCount(), 1);
    EXPECT_NE(SpecBlock, nullptr);
    EXPECT_FALSE(AnySetFile("default"));
}

// ---------------------------------------------------------------- file commands

TEST_F(MainWindow, OpenClosesOldWindowsReadsTheSetAndReopensItsViews)
{
    SaveSet("filter", [] {
        SpecBlock->GValue[1] = 1.2;
        ValidAnalysis(true, true, true, true);
    });
    TMain& w = Start();
    // Opened from the old design, so that the open command has a window to get rid of. The loaded
    // set has a valid analysis and its own views, and the K and Q listing is not among those
    // reopened.
    w.ViewKQDataExecute();
    ASSERT_NE(KQListing, nullptr);
    ui.ChooseFileNext(WorkFile("filter.spc").string());
    w.FileOpen1Execute();
    EXPECT_EQ(w.CurrentFileName, WorkFile("filter.spc").string());
    EXPECT_EQ(std::string(DesignBaseName), WorkFile("filter").string());
    EXPECT_EQ(KQListing, nullptr);
    // All four views open, the return loss plot last so that it is on top.
    ASSERT_NE(AnaListing, nullptr);
    EXPECT_EQ(AnaListing->windowTitle(), "Analysis Tabular Listing");
    EXPECT_NE(SmithPlot, nullptr);
    EXPECT_NE(PhaseDelayPlot, nullptr);
    ASSERT_NE(RetLossPlot, nullptr);
    ASSERT_NE(CircuitView, nullptr);
    // Four analysis views and the schematic.
    EXPECT_EQ(ChildCount(), 5);
    // The schematic comes after the views; of the views the return loss plot is last.
    QList<QWidget*> order;
    // Creation order shows the sequence of opening whatever window is now in front. Counted from
    // 0, the listing, Smith chart and phase plot take places 0 to 2 in some order, the return loss
    // plot place 3 and the schematic place 4.
    for (QMdiSubWindow* frame : w.MdiArea()->subWindowList(QMdiArea::CreationOrder))
        order << frame->widget();
    EXPECT_EQ(order.back(), CircuitView);
    EXPECT_EQ(order.indexOf(RetLossPlot), 3);
    EXPECT_EQ(AnaBlock->DefaultTraces, 1);
    for (QAction* command : {w.ReturnLossAtten1, w.PhaseDelay1, w.ViewSmithChart1, w.ViewAnaTabular, w.ViewKQData,
                             w.Sparam, w.Pulse, w.Power, w.ViewCircuit})
        EXPECT_TRUE(Allowed(command)) << command->objectName().toStdString();
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
}

// ---------------------------------------------------------------- design commands

TEST_F(MainWindow, AcceptedSpecificationResetsTheAnalysisAndShowsTheSchematic)
{
    TMain& w = Start();
    // A valid sweep with two wanted views is set up so that its reset can be seen: AnalysisValid
    // must fall from 1 to 0, and the two commands for those views must be refused.
    ValidAnalysis(true, false, false, true);
    // Two dialogs run in turn. The first stands for the user's choice of type by writing
    // DesignType, and that type decides which specification dialog follows; 20 leads to LCLH_Spec,
    // as 24 does in the next test.
    ui.OnDialog("LPSelect", [](QDialog&) {
        SpecBlock->DesignType = 20;
        return IdOk;
    });
    ui.OnDialog("LCLH_Spec", [](QDialog&) { return IdOk; });
    w.LowpassExecute();
    EXPECT_STREQ(SpecBlock->Title, "Lumped Ladder LowPass ");
    EXPECT_STREQ(SpecBlock->PartNumber, " ");
    EXPECT_EQ(AnaBlock->AnalysisValid, 0);
    EXPECT_EQ(AnaBlock->DefaultTraces, 1);
    EXPECT_EQ(CircuitBlock->NetworkCount, 1);
    EXPECT_EQ(CircuitBlock->PortNode[0], 2);
    EXPECT_EQ(CircuitBlock->PortNode[2], CircuitBlock->HighestNode);
    EXPECT_NE(CircuitView, nullptr);
    // Views whose flag is set wait for the next sweep; the others keep their state.
    EXPECT_FALSE(Allowed(w.ReturnLossAtten1));
    EXPECT_FALSE(Allowed(w.ViewAnaTabular));
    for (QAction* command : {w.Sparam, w.Pulse, w.Power, w.ViewKQData, w.ViewCircuit, w.SeriesJoin})
        EXPECT_TRUE(Allowed(command)) << command->objectName().toStdString();
}

// Here Cancel does close the schematic, unlike Cancel in the placer of the test below. The type is
// written straight into SpecBlock because ModSpecExecute chooses its dialog by it.
TEST_F(MainWindow, CancelledSpecificationClosesTheSchematic)
{
    TMain& w = Start();
    w.ViewCircuitExecute();
    ASSERT_NE(CircuitView, nullptr);
    SpecBlock->DesignType = 24;
    ui.OnDialog("LCLH_Spec", [](QDialog&) { return IdCancel; });
    w.ModSpecExecute();
    FlushDeletes();
    EXPECT_EQ(CircuitView, nullptr);
    EXPECT_EQ(ChildCount(), 0);
}

// Cancel in the direct-synthesis placer changes no design: the schematic and the
// plots stay open as they were, the plots still showing their sweep.
TEST_F(MainWindow, CancelledPlacerLeavesTheSchematicAndThePlots)
{
    TMain& w = Start();
    // The tabular flag is off, so the sweep opens the three plots and no listing.
    ValidAnalysis(false, true, true, true);
    ui.OnDialog("Sweep_Setup", [](QDialog&) { return IdOk; });
    w.Sparam->trigger(); // opens the three plots
    w.ViewCircuitExecute();
    // Addresses taken before the command are compared with those after it. Equal arrays prove that
    // the same four windows stayed, not that four new ones took their places.
    const std::array<QWidget*, 4> open = {CircuitView, RetLossPlot, PhaseDelayPlot, SmithPlot};
    for (QWidget* window : open)
        ASSERT_NE(window, nullptr);
    const int children = ChildCount();
    SpecBlock->DesignType = 19;
    // The click on Calc opens the placer from inside this handler, so the handler for BPPlacer
    // runs nested in it. Both must be registered before ModSpecExecute. Returning the dialog's own
    // result passes on the outcome the placer produced instead of inventing one.
    ui.OnDialog("DSB_Spec", [](QDialog& d) {
        d.findChild<QPushButton*>("Calc")->click();
        return d.result(); // the code the placer's Cancel ends the dialog with
    });
    ui.OnDialog("BPPlacer", [](QDialog& d) {
        d.findChild<QPushButton*>("Cancel")->click();
        return IdCancel;
    });
    w.ModSpecExecute();
    EXPECT_EQ(ChildCount(), children);
    const std::array<QWidget*, 4> after = {CircuitView, RetLossPlot, PhaseDelayPlot, SmithPlot};
    EXPECT_EQ(after, open);
    EXPECT_EQ(AnaBlock->AnalysisValid, 1);
    for (QAction* command : {w.ReturnLossAtten1, w.PhaseDelay1, w.ViewSmithChart1, w.ViewCircuit})
        EXPECT_TRUE(Allowed(command)) << command->objectName().toStdString();
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
}

TEST_F(MainWindow, ModifySpecsOfTypesWithoutADialogOnlyAnswers)
{
    struct Case {
        int32_t type;
        const char* caption;
        const char* text;
    };
    // Types 35 and 51 have answers of their own; 11 and 0 share the general one under a different
    // caption.
    const Case cases[] = {
        {35, "System Message", "Design resonators from their own controls"},
        {51, "System Message", "Current design is a joined Circuit, Select Design type, recalc & rejoin"},
        {11, "Corvane", "This Design Routine not completed Yet!"},
        {0, "Corvane", "This Design Routine not completed Yet!"},
    };
    TMain& w = Start();
    for (const Case& c : cases) {
        // Emptied on each pass so that the count of exactly one message belongs to this type.
        ui.ClearMessages();
        SpecBlock->DesignType = c.type;
        // A title that belongs to no type makes it visible whether the command wrote one.
        CopyText(SpecBlock->Title, "a title of another design");
        const auto circuit = Bytes(*CircuitBlock);
        w.ModSpecExecute();
        ASSERT_EQ(ui.Messages().size(), 1u) << c.type;
        EXPECT_EQ(ui.Messages()[0].caption, c.caption) << c.type;
        EXPECT_EQ(ui.Messages()[0].text, c.text) << c.type;
        // The command names the design type in the title and changes nothing else.
        char expected[sizeof SpecBlock->Title] = {};
        CopyText(expected, "a title of another design"); // a code without a name leaves it
        // Builds the expected title by the same route as the command: a known code overwrites the
        // placeholder, and an unknown one leaves it standing.
        DesignTypeName(c.type, expected);
        EXPECT_STREQ(SpecBlock->Title, expected) << c.type;
        EXPECT_EQ(Bytes(*CircuitBlock), circuit) << c.type;
    }
}

// Both types use one dialog, EQ_DES, so its caption is the only sign here that the right equaliser
// was asked for. It is read inside the handler, while the dialog exists.
TEST_F(MainWindow, ModifySpecsOfTheEqualisersOpensTheDesignerWindow)
{
    TMain& w = Start();
    for (int32_t type : {33, 34}) {
        SCOPED_TRACE(type);
        ui.ClearMessages();
        SpecBlock->DesignType = type;
        std::string caption;
        ui.OnDialog("EQ_DES", [&caption](QDialog& d) {
            caption = d.windowTitle().toStdString();
            return IdCancel;
        });
        w.ModSpecExecute();
        EXPECT_EQ(caption, type == 33 ? "Delay Equalizer" : "Amplitude Equalizer");
        EXPECT_TRUE(ui.Messages().empty());
        EXPECT_EQ(SpecBlock->DesignType, type);
    }
}

TEST_F(MainWindow, NarrowbandAndTubularTypesOpenTheNarrowbandDialog)
{
    TMain& w = Start();
    for (int32_t type : {13, 14, 15, 17, 18}) {
        SCOPED_TRACE(type);
        SpecBlock->DesignType = type;
        // Cleared on each pass, so that spacings applied for one type cannot count for the next.
        TemBlock->spacingsApplied = 0;
        std::string title;
        ui.OnDialog("NBB_Spec", [&](QDialog& d) {
            title = d.windowTitle().toStdString();
            TemBlock->spacingsApplied = type == 18 ? 1 : 0; // what a dimensioned design leaves
            return IdOk;
        });
        w.ModSpecExecute();
        // The caption was read while the dialog was up, so the match shows that the type's title
        // was already in SpecBlock when the dialog was built.
        EXPECT_EQ(title, SpecBlock->Title);
        EXPECT_STREQ(SpecBlock->PartNumber, " ");
        if (type == 18) {
            EXPECT_TRUE(Allowed(w.ViewTEMSpc));
        }
    }
    EXPECT_STREQ(SpecBlock->Title, "Coaxial Tubular BandPass ");
}

// Type 6 allows the round rod alone; types 7 and 8 allow all four media. Each is accepted in turn,
// so the permissions must be set anew for each type.
TEST_F(MainWindow, RodBandpassTypesOpenTheCavityDialogAndAllowTheirMedia)
{
    TMain& w = Start();
    for (int32_t type : {6, 7, 8}) {
        SCOPED_TRACE(type);
        SpecBlock->DesignType = type;
        std::string title;
        ui.OnDialog("CavDes", [&](QDialog& d) {
            title = d.windowTitle().toStdString();
            return IdOk;
        });
        w.ModSpecExecute();
        EXPECT_EQ(title, SpecBlock->Title);
        EXPECT_TRUE(Allowed(w.RoundRod));
        // The TEM cavity is built of round rods only.
        for (QAction* command : {w.RecBar, w.Stripline, w.Microstrip}) {
            EXPECT_EQ(Allowed(command), type != 6);
        }
    }
    // The accepted type 8 has just allowed the round rod. Cancelling a type 7 design must
    // therefore take that permission away, not merely fail to grant it.
    SpecBlock->DesignType = 7;
    ui.OnDialog("CavDes", [](QDialog&) { return IdCancel; });
    w.ModSpecExecute();
    EXPECT_FALSE(Allowed(w.RoundRod));
}

TEST_F(MainWindow, PowerListingIsReplacedByTheNextAnalysis)
{
    TMain& w = Start();
    ui.OnDialog("Power_Ana", [](QDialog&) {
        PowerBlock->OutputKind = 18;
        return IdOk;
    });
    w.PowerExecute();
    ASSERT_NE(PowerListing, nullptr);
    EXPECT_EQ(PowerListing->windowTitle(), "Max Current Data");
    EXPECT_EQ(PowerBlock->PowerValid, 1);
    // Kept for its address alone. The first listing is closed by the second analysis and destroyed
    // by the flush, so it must not be dereferenced after that.
    const QWidget* first = PowerListing;
    w.PowerExecute();
    FlushDeletes();
    ASSERT_NE(PowerListing, nullptr);
    EXPECT_NE(PowerListing, first);
    EXPECT_EQ(ChildCount(), 1);
}

// The saved design has a prototype value but no valid sweep. On opening a file that is not enough
// for the K and Q command, and only the schematic appears.
TEST_F(MainWindow, OpenWithoutValidAnalysisKeepsKQDataDisabled)
{
    SaveSet("proto", [] { SpecBlock->GValue[1] = 1.2; });
    TMain& w = Start();
    ui.ChooseFileNext(WorkFile("proto.spc").string());
    w.FileOpen1Execute();
    EXPECT_FALSE(Allowed(w.ViewKQData));
    EXPECT_FALSE(Allowed(w.ViewAnaTabular));
    EXPECT_TRUE(Allowed(w.ViewCircuit));
    EXPECT_EQ(ChildCount(), 1); // the schematic
    EXPECT_NE(CircuitView, nullptr);
}

// The set is saved with a valid sweep and a wanted listing, so the cleared flag and the missing
// window are the work of the open command and not of the file.
TEST_F(MainWindow, OpenOfAResonatorDesignClearsTheAnalysis)
{
    SaveSet("puck", [] {
        SpecBlock->DesignType = 36;
        ValidAnalysis(true, false, false, false);
    });
    TMain& w = Start();
    ui.ChooseFileNext(WorkFile("puck.spc").string());
    w.FileOpen1Execute();
    EXPECT_EQ(AnaBlock->AnalysisValid, 0);
    for (QAction* command : {w.Sparam, w.Pulse, w.Power, w.ViewCircuit, w.ViewAnaTabular})
        EXPECT_FALSE(Allowed(command)) << command->objectName().toStdString();
    EXPECT_EQ(AnaListing, nullptr);
}

TEST_F(MainWindow, OpenOfAPuckDesignShowsItsOutlineSheet)
{
    SaveSet("puck35", [] { SpecBlock->DesignType = 35; });
    TMain& w = Start();
    int shown = 0;
    ui.OnDialog("Puck", [&](QDialog&) {
        ++shown;
        return IdCancel;
    });
    ui.ChooseFileNext(WorkFile("puck35.spc").string());
    w.FileOpen1Execute();
    EXPECT_EQ(shown, 0); // the designer opens only where no outline window can
    EXPECT_NE(MechOutline, nullptr);
    EXPECT_EQ(SpecBlock->DesignType, 35);
    EXPECT_FALSE(Allowed(w.ViewCircuit));
}

// The permissions are compared before and after instead of being spelled out, so the test holds
// whichever of them the built-in design allows. The count of one dialog matters too: an unchanged
// state would prove nothing if the designer had not opened.
TEST_F(MainWindow, PuckResonatorCommandCancelledLeavesTheFilterAndItsCommands)
{
    TMain& w = Start();
    ASSERT_TRUE(w.PuckDesign->isEnabled());
    const int32_t type = SpecBlock->DesignType;
    std::vector<bool> before;
    for (QAction* command : {w.Sparam, w.Pulse, w.Power, w.ViewKQData, w.ViewCircuit, w.SeriesJoin})
        before.push_back(Allowed(command));
    int shown = 0;
    ui.OnDialog("Puck", [&](QDialog&) {
        ++shown;
        return IdCancel;
    });
    w.PuckDesign->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(SpecBlock->DesignType, type);
    std::vector<bool> after;
    for (QAction* command : {w.Sparam, w.Pulse, w.Power, w.ViewKQData, w.ViewCircuit, w.SeriesJoin})
        after.push_back(Allowed(command));
    EXPECT_EQ(after, before);
}

// An empty name is how the scripted chooser reports Cancel. The listing that stays open shows that
// old windows are closed only once a file has been chosen.
TEST_F(MainWindow, OpenCancelledChangesNothing)
{
    TMain& w = Start();
    w.ViewKQDataExecute();
    ui.ChooseFileNext("");
    w.FileOpen1Execute();
    EXPECT_NE(KQListing, nullptr);
    EXPECT_STREQ(DesignBaseName, "");
}

TEST_F(MainWindow, SaveConfirmsOnlyAWrittenSet)
{
    TMain& w = Start();
    // With a base name already set, Save writes at once and asks for no file. The name holds the
    // folder but no extension, which is why the message ends in ".*".
    CopyText(DesignBaseName, WorkFile("mine").string());
    w.FileSave1Execute();
    EXPECT_TRUE(SetExists("mine"));
    EXPECT_EQ(ui.LastMessage(), "Current file set saved as " + WorkFile("mine").string() + ".*");

    // The folder does not exist, so the write has to fail. The message must then name the set that
    // was not saved, without a confirmation.
    const std::string lost = (WorkDir() / "no-such-folder" / "mine").string();
    CopyText(DesignBaseName, lost);
    w.FileSave1Execute();
    EXPECT_EQ(ui.LastMessage(), "File set " + lost + ".* could not be saved");
}

TEST_F(MainWindow, SaveWithoutANameAsksForOne)
{
    TMain& w = Start();
    ui.ChooseFileNext(WorkFile("named").string()); // the default extension is added
    w.FileSave1Execute();
    EXPECT_TRUE(SetExists("named"));
    // Writing with the empty base name would produce files that consist of an extension only; this
    // makes sure the name was asked for before anything was written.
    EXPECT_FALSE(fs::exists(WorkFile(".spc")));
    EXPECT_EQ(std::string(DesignBaseName), WorkFile("named").string());
    EXPECT_EQ(w.CurrentFileName, WorkFile("named.spc").string());
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
}

TEST_F(MainWindow, SaveAsOntoAnExistingFile)
{
    TMain& w = Start();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // command looks for the file.
    std::ofstream(WorkFile("old.spc")) << "kept";
    ui.ChooseFileNext(WorkFile("old.spc").string());
    ui.AnswerNext(IdNo);
    w.FileSaveAs1Execute();
    EXPECT_EQ(ui.LastMessage(), "File already exists, Overwrite?");
    EXPECT_EQ(ReadText(WorkFile("old.spc")), "kept");
    // After No, the companions must be missing as well: the refusal covers the whole set, not just
    // the file that was in the way.
    EXPECT_FALSE(fs::exists(WorkFile("old.tem")));
    EXPECT_STREQ(DesignBaseName, "");

    ui.ChooseFileNext(WorkFile("old.spc").string());
    ui.AnswerNext(IdYes);
    w.FileSaveAs1Execute();
    EXPECT_TRUE(SetExists("old"));
    EXPECT_NE(ReadText(WorkFile("old.spc")), "kept");
    EXPECT_EQ(std::string(DesignBaseName), WorkFile("old").string());
}

TEST_F(MainWindow, PrintGoesToTheActiveListingOnly)
{
    if (HasDefaultPrinter())
        GTEST_SKIP() << "a printer is installed; this test checks the PDF stand-in";
    TMain& w = Start();
    // The handler is registered for both print commands. The first must not reach it, which the
    // empty list of shown dialogs confirms.
    ui.OnDialog("PrintDialog1", [](QDialog&) { return IdOk; });
    w.OpenTextReport(ConvertListing, ReportConversion);
    w.Print->trigger();
    EXPECT_FALSE(fs::exists(WorkFile("corvane-print-1.pdf")));
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_TRUE(ui.ShownDialogs().empty());

    w.ViewKQDataExecute(); // now the active child
    w.Print->trigger();
    EXPECT_TRUE(fs::exists(WorkFile("corvane-print-1.pdf")));
    EXPECT_TRUE(KQListing->windowTitle().endsWith(" - 1 Page(s) Printed"));
}

// ---------------------------------------------------------------- windows

TEST_F(MainWindow, OneWindowPerKindForTheListings)
{
    // A second request for a listing reuses the open window, found through its global pointer. The
    // test follows that pointer through its states: null, set, kept on a repeat, cleared on
    // closing and set again.
    TMain& w = Start();
    w.ViewKQDataExecute();
    QWidget* first = KQListing;
    w.ViewKQDataExecute();
    EXPECT_EQ(KQListing, first);
    EXPECT_EQ(first->windowTitle(), "K & Q Values");
    EXPECT_EQ(ChildCount(), 1);

    // The analysis listing answers for an invalid analysis and is rebuilt when open.
    w.ViewAnaTabularExecute();
    EXPECT_EQ(ui.LastMessage(), "Current Analysis not Valid, Resweep Circuit");
    EXPECT_EQ(ui.Messages().back().caption, "Corvane");
    EXPECT_EQ(AnaListing, nullptr);
    ValidAnalysis(true, false, false, false);
    // Registered before the listing opens, so the opening is build 1 and the repeated command
    // build 2. The text of the first line thus proves a rebuild inside the same window.
    CountBuilds(ReportSweepTable);
    w.ViewAnaTabularExecute();
    QWidget* listing = AnaListing;
    ASSERT_NE(listing, nullptr);
    ReportKind = ReportKQValues; // another kind in between must not change what is rebuilt
    w.ViewAnaTabularExecute();
    EXPECT_EQ(AnaListing, listing);
    EXPECT_EQ(static_cast<TTabOut*>(listing)->Lines().first(), "build 2");
    EXPECT_EQ(ChildCount(), 2);

    // A closed listing clears its pointer; the next request opens a new one.
    KQListing->parentWidget()->close();
    EXPECT_EQ(KQListing, nullptr);
    w.ViewKQDataExecute();
    EXPECT_NE(KQListing, nullptr);
    EXPECT_EQ(ChildCount(), 2);
}

TEST_F(MainWindow, TemSpacingListingNeedsAppliedSpacings)
{
    TMain& w = Start();
    w.ViewTEM();
    EXPECT_EQ(ui.LastMessage(), "Spacings are not Valid, Not Calculated or not applicable");
    EXPECT_EQ(TemSpacingListing, nullptr);
    // The flag alone decides between the message and the listing. Two calls follow so that the
    // count of one child also covers reuse of the open window.
    TemBlock->spacingsApplied = 1;
    w.ViewTEM();
    w.ViewTEM();
    ASSERT_NE(TemSpacingListing, nullptr);
    EXPECT_EQ(TemSpacingListing->windowTitle(), "TEM Spacing Values");
    EXPECT_EQ(ChildCount(), 1);
}

TEST_F(MainWindow, WindowCloseClosesEveryChild)
{
    TMain& w = Start();
    w.ViewKQDataExecute();
    TemBlock->spacingsApplied = 1;
    w.ViewTEM();
    w.OpenTextReport(ConvertListing, ReportConversion);
    ASSERT_EQ(ChildCount(), 3);
    w.WindowClose1->trigger();
    EXPECT_EQ(ChildCount(), 0);
    // All three globals must be null again, or the next view command would take a destroyed window
    // for an open one.
    for (QWidget* pointer : {KQListing, TemSpacingListing, ConvertListing})
        EXPECT_EQ(pointer, nullptr);
}

TEST_F(MainWindow, WindowMenuListsTheOpenChildren)
{
    TMain& w = Start();
    w.ViewKQDataExecute();
    TemBlock->spacingsApplied = 1;
    w.ViewTEM();
    QMenu* menu = w.findChild<QMenu*>("Window1");
    ASSERT_NE(menu, nullptr);
    for (int shown = 0; shown < 2; ++shown) { // a second opening does not add the list twice
        // The list of children is put in when the menu is about to show. Sending the signal by
        // hand does this without a menu on screen.
        emit menu->aboutToShow();
        QStringList entries;
        for (QAction* entry : menu->actions())
            entries << (entry->isSeparator() ? "-" : entry->text());
        // The ampersand of "K & Q" is doubled in the menu text, since a single one would mark a
        // shortcut letter; the one before each number is meant as such a mark.
        EXPECT_EQ(entries.join(",").toStdString(),
                  "&Cascade,&Tile Vertically,Tile &Horizontally,&Minimize All,C&lose,-,"
                  "&1 K && Q Values,&2 TEM Spacing Values");
    }
    menu->actions().last()->trigger();
    EXPECT_EQ(w.MdiArea()->currentSubWindow()->widget(), TemSpacingListing);
}

// Every kind of child, opened by its command in the main window at its default size,
// opens no smaller than its contents need and at the size it asks for where the MDI
// area has room, and lies wholly inside the area, however many are open before it.
TEST_F(MainWindow, EveryChildWindowOpensAtAUsefulSizeInsideTheArea)
{
    TMain& w = Start();
    w.show();
    // Showing the window only posts its layout work. The events must be processed before the MDI
    // area has the size against which the children are placed and measured.
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.MdiArea()->isVisible());
    ui.OnDialog("Sweep_Setup", [](QDialog&) { return IdOk; });
    ui.OnDialog("FourAna", [](QDialog&) { return IdOk; });
    // The handler holds this variable by reference, so one registration serves both power
    // commands: 17 gives the listing, and the value 20, set between the two, gives the plot.
    int32_t powerOutput = 17;
    ui.OnDialog("Power_Ana", [&powerOutput](QDialog&) {
        PowerBlock->OutputKind = powerOutput;
        return IdOk;
    });
    ui.ChooseFileNext(WorkFile("export.ckt").string());
    AnaBlock->ShowTabular = AnaBlock->ShowSmith = AnaBlock->ShowPhaseDelay = AnaBlock->ShowRetLoss = 1;
    TemBlock->spacingsApplied = 1;
    CountBuilds(ReportKQValues); // the built-in design has no prototype to list

    const std::function<void()> commands[] = {
        [&] { w.SparamExecute(); }, // the listing and the three plots
        [&] { w.ViewCircuitExecute(); },
        [&] { w.ViewKQDataExecute(); },
        [&] { w.ViewTEM(); },
        [&] { w.FileConvertExecute(); },
        [&] { w.PowerExecute(); },
        [&] {
            powerOutput = 20;
            w.PowerExecute();
        },
        [&] { w.PulseExecute(); }, // train and spectrum
    };
    for (const auto& command : commands)
        command();
    // The pointers are copied into the table, so it has to be built after all the commands have
    // run; earlier, the entries would still be null.
    const std::pair<const char*, QWidget*> children[] = {
        {"tabular listing", AnaListing},   {"Smith chart", SmithPlot},
        {"phase and delay", PhaseDelayPlot}, {"return loss", RetLossPlot},
        {"schematic", CircuitView},        {"K and Q listing", KQListing},
        {"TEM listing", TemSpacingListing}, {"conversion listing", ConvertListing},
        {"power listing", PowerListing},   {"power plot", PowerPlotView},
        {"pulse train", PulseTrainView},   {"pulse spectrum", PulseSpectrumView},
    };
    const QRect area = w.MdiArea()->viewport()->rect();
    for (const auto& [name, content] : children) {
        ASSERT_NE(content, nullptr) << name;
        auto* frame = qobject_cast<QMdiSubWindow*>(content->parentWidget());
        ASSERT_NE(frame, nullptr) << name;
        EXPECT_TRUE(area.contains(frame->geometry())) << name;
        const QSize least = content->minimumSizeHint();
        EXPECT_GE(content->width(), least.width()) << name;
        EXPECT_GE(content->height(), least.height()) << name;
        // Title bar and borders. The content can get at most the area less this much.
        const QSize decoration = frame->size() - content->size();
        // The wanted size is cut to the available room in each direction. With an area of 800 by
        // 600, decoration of 10 by 30 and a hint of 900 by 400, the content must be at least 790
        // wide and 400 high.
        const QSize wanted = content->sizeHint().boundedTo(area.size() - decoration);
        EXPECT_GE(content->width(), wanted.width()) << name;
        EXPECT_GE(content->height(), wanted.height()) << name;
    }
    // Four from the sweep, one each from the schematic, K and Q, TEM and conversion commands, two
    // from power and two from pulse.
    EXPECT_EQ(ChildCount(), 12);
    w.hide();
}

TEST_F(MainWindow, TileVerticallyPutsChildrenSideBySide)
{
    TMain& w = Start();
    w.resize(800, 600);
    w.show();
    w.ViewKQDataExecute();
    TemBlock->spacingsApplied = 1;
    w.ViewTEM();
    w.WindowTileVertical1Execute();
    // Creation order fixes which child is meant: index 0 is the K and Q listing, index 1 the TEM
    // listing, whichever is active.
    const QList<QMdiSubWindow*> children = w.MdiArea()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(children.size(), 2);
    const int height = w.MdiArea()->viewport()->height();
    EXPECT_EQ(children[0]->geometry().top(), 0);
    EXPECT_EQ(children[0]->geometry().height(), height);
    EXPECT_EQ(children[1]->geometry().height(), height);
    // QRect's right() is the last pixel inside, left plus width minus 1. A child at 0 with width
    // 400 ends at 399, so its neighbour starts at 400 with neither gap nor overlap. The same holds
    // for bottom() below.
    EXPECT_EQ(children[0]->geometry().right() + 1, children[1]->geometry().left());

    w.WindowTileHorizontal1Execute();
    EXPECT_EQ(children[0]->geometry().bottom() + 1, children[1]->geometry().top());
    EXPECT_EQ(children[0]->geometry().width(), w.MdiArea()->viewport()->width());
    w.hide();
}

// ---------------------------------------------------------------- analysis

TEST_F(MainWindow, AcceptedSweepOrReadOpensTheWantedViews)
{
    // Sweeping and reading a file must end in the same state. Two flags are set and the Smith flag
    // is not, so the test sees both that wanted views are allowed and that the others are left
    // out.
    for (const char* dialog : {"Sweep_Setup", "S_PReader"}) {
        TMain& w = Start();
        AnaBlock->ShowTabular = 1;
        AnaBlock->ShowRetLoss = 1;
        ui.OnDialog(dialog, [](QDialog&) { return IdOk; });
        (std::string(dialog) == "Sweep_Setup" ? w.Sparam : w.SPReader)->trigger();
        EXPECT_EQ(AnaBlock->AnalysisValid, 1) << dialog;
        EXPECT_NE(AnaListing, nullptr) << dialog;
        EXPECT_TRUE(Allowed(w.ViewAnaTabular)) << dialog;
        EXPECT_TRUE(Allowed(w.ReturnLossAtten1)) << dialog;
        EXPECT_FALSE(Allowed(w.ViewSmithChart1)) << dialog;
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        // Closes this pass's window before the next Start, which would otherwise build the second
        // beside it.
        window_.reset();
    }
}

// A view command brings its window to the front when it is already open, and a new
// sweep ends with the return-loss plot in front.
TEST_F(MainWindow, ViewCommandsRaiseOpenWindowsAndASweepEndsOnReturnLoss)
{
    TMain& w = Start();
    w.show();
    ValidAnalysis(true, true, true, true);
    ui.OnDialog("Sweep_Setup", [](QDialog&) { return IdOk; });
    w.Sparam->trigger(); // opens the four views and allows their commands
    w.ViewCircuitExecute();
    // The stacking list runs from the bottom to the top, so its last entry is the window in front.
    // An empty area gives null.
    const auto front = [&w] {
        const QList<QMdiSubWindow*> stack = w.MdiArea()->subWindowList(QMdiArea::StackingOrder);
        return stack.isEmpty() ? nullptr : stack.last()->widget();
    };
    const auto active = [&w] {
        QMdiSubWindow* frame = w.MdiArea()->activeSubWindow();
        return frame ? frame->widget() : nullptr;
    };
    // The table holds the addresses of the global pointers, not their values, so each is read
    // after its command and a window that had been replaced would still be compared correctly.
    for (auto [command, window] : {std::pair{&TMain::ViewSmithExecute, &SmithPlot},
                                   std::pair{&TMain::ViewPhaseDelayExecute, &PhaseDelayPlot},
                                   std::pair{&TMain::ViewAnaTabularExecute, &AnaListing},
                                   std::pair{&TMain::ViewCircuitExecute, &CircuitView},
                                   std::pair{&TMain::ViewRet_AttenExecute, &RetLossPlot}}) {
        (w.*command)();
        ASSERT_NE(*window, nullptr);
        EXPECT_EQ(front(), *window);
        EXPECT_EQ(active(), *window);
    }
    // The loop ended with the return loss plot in front. Raising the Smith chart first makes sure
    // that the new sweep itself has to bring the plot back.
    w.ViewSmithExecute();
    w.Sparam->trigger();
    EXPECT_EQ(front(), RetLossPlot);
    EXPECT_EQ(active(), RetLossPlot);
    w.hide();
}

TEST_F(MainWindow, CancelledSweepChangesNothing)
{
    TMain& w = Start();
    // The listing is marked as wanted, so a sweep that went on despite Cancel would open it and
    // fail the test.
    AnaBlock->ShowTabular = 1;
    ui.OnDialog("Sweep_Setup", [](QDialog&) { return IdCancel; });
    w.SparamExecute();
    EXPECT_EQ(AnaBlock->AnalysisValid, 0);
    EXPECT_EQ(AnaListing, nullptr);
}

// ---------------------------------------------------------------- joins

class MainJoin : public MainWindow {
protected:
    // A second design's netlist: the first `branches` branches of the built-in ladder.
    void WriteSecondNet(int branches)
    {
        // Call this before Start: it loads the built-in design into the shared blocks as the
        // source of the copy.
        LoadDefaultDesign();
        // The shortening is done on a copy, so the ladder in CircuitBlock keeps its full length.
        // Lowering BranchCount is enough to cut it, as the branches beyond it no longer count.
        auto second = std::make_unique<CIRCUIT>(*CircuitBlock);
        second->BranchCount = branches;
        // A value chosen to be recognised later: the parallel join must carry it into the
        // separator's Value1.
        second->RefFrequency = 9.5e8;
        CopyText(FileSetPath, WorkFile("second.net").string());
        ASSERT_EQ(NetFileIO(FileWrite, *second), 1);
    }
};

// In series the six branches follow the old ones directly, without a separator, so the count grows
// by exactly six. The joined design gets type 50.
TEST_F(MainJoin, SeriesJoinAppendsTheBranches)
{
    WriteSecondNet(6);
    TMain& w = Start();
    const int before = CircuitBlock->BranchCount;
    AnaBlock->AnalysisValid = 1;
    ui.ChooseFileNext(WorkFile("second.net").string());
    w.SeriesJoinExecute();
    EXPECT_EQ(CircuitBlock->BranchCount, before + 6);
    EXPECT_EQ(SpecBlock->DesignType, 50);
    EXPECT_EQ(CircuitBlock->Form, CircuitForm::TwoPort);
    EXPECT_EQ(AnaBlock->AnalysisValid, 0); // the old sweep no longer describes the circuit
    EXPECT_EQ(w.CurrentFileName, WorkFile("second.net").string());
}

// Seven branches are added for a net of six, because a separator comes first. With n branches
// before, it stands at n + 1 and the new ones at n + 2 to n + 7. The sub-network is numbered after
// the existing ones and gets ports 1 and 2, and the design becomes type 51.
TEST_F(MainJoin, ParallelJoinAddsASeparatorAndASubNetwork)
{
    WriteSecondNet(6);
    TMain& w = Start();
    const int before = CircuitBlock->BranchCount;
    const int networks = CircuitBlock->NetworkCount;
    ui.ChooseFileNext(WorkFile("second.net").string());
    w.ParallelJoinExecute();
    ASSERT_EQ(CircuitBlock->BranchCount, before + 7);
    const BranchRecord& separator = CircuitBlock->Branch[before + 1];
    EXPECT_EQ(separator.Kind, BranchKind::NetSeparator);
    EXPECT_EQ(separator.Series, 0);
    EXPECT_EQ(separator.Value1, 9.5e8);
    EXPECT_EQ(SpecBlock->DesignType, 51);
    EXPECT_EQ(CircuitBlock->NetworkCount, networks + 1);
    EXPECT_EQ(CircuitBlock->NetworkInPort[networks + 1], 1);
    EXPECT_EQ(CircuitBlock->NetworkOutPort[networks + 1], 2);
}

TEST_F(MainJoin, JoinRefusals)
{
    TMain& w = Start();
    // A full copy from before the first attempt, so that a failed join can be shown to have added
    // no branches.
    const CIRCUIT before = *CircuitBlock;
    ui.ChooseFileNext(WorkFile("absent.net").string());
    w.SeriesJoinExecute();
    EXPECT_EQ(ui.LastMessage(), "File operation failed!");
    EXPECT_EQ(CircuitBlock->BranchCount, before.BranchCount);
    EXPECT_EQ(SpecBlock->DesignType, 12);

    SpecBlock->DesignType = 35;
    w.ParallelJoinExecute(); // no file dialog for a resonator
    EXPECT_EQ(ui.LastMessage(), "This option only applies to filter designs.");
    // The one queued file name was used by the series join, so nothing is left over from either
    // attempt.
    EXPECT_TRUE(ui.ScriptUsedUp());
}

// ---------------------------------------------------------------- commands, help

TEST_F(MainWindow, CommandsCarryTheirCaptionsHintsAndShortcuts)
{
    TMain& w = Start();
    struct Expected {
        QAction* command;
        const char* caption;
        const char* statusText;
        const char* shortcut;
    };
    // Captions are compared exactly, including inner double blanks and trailing ones. An empty
    // shortcut text makes an empty key sequence, which equals that of a command without a
    // shortcut.
    const Expected table[] = {
        {w.FileOpen1, "&Open", "Open a file", "Ctrl+O"},
        {w.FileSave1, "&Save", "Save current file", "Ctrl+S"},
        {w.SaveAs, "Save &As", "Save current file with new name", "Ctrl+A"},
        {w.Print, "&Print", "Print currently active window", "Ctrl+P"},
        {w.FileSend1, "Sen&d", "Send RFQ and/or Bug reports thru email", "Ctrl+D"},
        {w.FileExit1, "E&xit", "Exit application", ""},
        {w.ModSpec, "Modify  Specs", "Modify Specs of Current Design", ""},
        {w.Allpass, "Atten/&EQs", "Design Attenuators and Equalizers", ""},
        {w.Power, "Po&wer Analysis", "Power analysis to find circuit voltages and currents", ""},
        {w.SPReader, "S_Param Reader", "Read and display S Parameter files", ""},
        {w.WebSearch, "&Search the Web", "Search the Bexlor web site for current products", ""},
        {w.TraceDef, "Define Traces ", "", ""},
        {w.ParallelJoin, "Parallel ", "", ""},
    };
    for (const Expected& e : table) {
        const std::string name = e.command->objectName().toStdString();
        EXPECT_EQ(e.command->text().toStdString(), e.caption) << name;
        EXPECT_EQ(e.command->statusTip().toStdString(), e.statusText) << name;
        EXPECT_EQ(e.command->shortcut(), QKeySequence(QString::fromLatin1(e.shortcut))) << name;
    }
    EXPECT_EQ(w.FileOpen1->toolTip(), "Open");

    // The buttons are looked up by object name, so renaming one in the form breaks this check even
    // if the button still works.
    for (const char* button : {"TBOpen", "TBSave", "TBPrint", "TBSend", "ToolButton6", "TBCoaxResonator",
                               "TBPuckResonator", "TBBPFil", "TBBSFil", "TBLowpass", "TBHighpass", "ToolButton7",
                               "TBSParam", "TBPulse", "TBPower", "TBMech", "ToolButton5", "ToolButton4", "TBDimen",
                               "TBUnLoadedQ", "ToolButton2", "TBHelpContent"})
        EXPECT_NE(w.findChild<QToolButton*>(button), nullptr) << button;

    QStringList menus;
    for (QAction* menu : w.menuBar()->actions())
        menus << menu->text();
    EXPECT_EQ(menus.join(","), "&File,&Design,&Analyze,&View,&Components,&Utilities,&Window,&Help");

    // Both resonator designers exist now.
    EXPECT_TRUE(w.CoaxDesign->isEnabled());
    EXPECT_TRUE(w.PuckDesign->isEnabled());
}

TEST_F(MainWindow, HelpCommandsOpenTheirPages)
{
    TMain& w = Start();
    const std::pair<QAction*, const char*> pages[] = {{w.HelpContents, "/html/corv8m2g.htm"},
                                                      {w.ToolbarHelp, "/html/corv8tgy.htm"},
                                                      {w.KeysHelp, "/html/corv5c4j.htm"},
                                                      {w.Techsupport, "/html/corv1oms.htm"},
                                                      {w.License, "/html/corv6bz9.htm"}};
    // Only the start and the end of each address are compared, because the folder between them
    // depends on where the program is installed.
    for (const auto& [command, page] : pages) {
        command->trigger();
        ASSERT_FALSE(ui.OpenedUrls().empty());
        EXPECT_TRUE(ui.OpenedUrls().back().starts_with("file://")) << ui.OpenedUrls().back();
        EXPECT_TRUE(ui.OpenedUrls().back().ends_with(page)) << ui.OpenedUrls().back();
    }
    EXPECT_TRUE(ui.Messages().empty());

    // From here on the system refuses to open addresses. The check for silence above comes first,
    // so that it covers successful openings only.
    ui.SetOpenUrlResult(false);
    w.WebSearch->trigger();
    EXPECT_EQ(ui.Messages().back().caption, "Operation Error!");
    EXPECT_TRUE(ui.LastMessage().starts_with("Could not run Browser with URL http")) << ui.LastMessage();
}

TEST_F(MainWindow, CommandsRunTheirDialogs)
{
    TMain& w = Start();
    const std::pair<QAction*, const char*> dialogs[] = {
        {w.Dimen, "Dimens"}, {w.SetColors, "Colors"}, {w.FileSend1, "Email"}, {w.HelpAbout1, "AboutBox"}};
    for (const auto& [command, dialog] : dialogs) {
        // Each dialog gets its handler just before its command. Looking at the last one shown then
        // ties the dialog to that command and not to an earlier one.
        ui.OnDialog(dialog, [](QDialog&) { return IdOk; });
        command->trigger();
        ASSERT_FALSE(ui.ShownDialogs().empty());
        EXPECT_EQ(ui.ShownDialogs().back(), dialog);
    }
    EXPECT_TRUE(fs::exists(WorkFile("colors.dat"))); // an accepted colour dialog is kept
}

} // namespace
} // namespace corvane
