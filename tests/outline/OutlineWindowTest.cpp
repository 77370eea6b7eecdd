// The outline window headless: its starting scale, the popup commands with their
// bounds, paints that never open a box (the notice stays on the sheet), printing to a
// one-page landscape PDF, the rendered sheet against a reviewed reference, and the
// main window's View > Mechanical Dimensions, File > Print and File > Open roads.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "design/ColorSet.h"
#include "circuit/Solver.h"
#include "desktop/forms/MainWindow.h"
#include "files/DesignFiles.h"
#include "outline/OutlineDispatch.h"
#include "outline/OutlineSheet.h"
#include "outline/forms/OutlineWindow.h"
#include "platform/Printer.h"
#include "support/DesignState.h"
#include "support/PdfPages.h"
#include "support/ReferenceImage.h"
#include "OutlineTestKit.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// Fixture for the outline window on its own, without a main window. A test opens a window for a
// design type with Open, then drives the popup commands directly or reads what a paint writes
// through PaintedTexts. Answers to the boxes are scripted beforehand through the inherited `ui`,
// because a command runs its box to the end before it returns.
class OutlineWindow : public DesignStateTest {
protected:
    // The 12 mm section and the 1 inch length are what give the coaxial sheet its starting scale
    // of 2 in the tests below. The design type is left to Open.
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::UseSheetTestUnits();
        SPECDAT& spec = *SpecBlock;
        spec.Bandwidth = 50e6;
        spec.CeramicSizeMm = 12.0;
        spec.CoaxLength = 1.0;
        spec.ResonatorLengthDeg = 90.0;
        spec.CeramicTolerance = 0.01;
    }
    void TearDown() override
    {
        // The window goes before the base class tears down, so no window outlives the test state
        // it was opened on.
        window_.reset();
        // Objects released with deleteLater are freed only when their event is delivered. No event
        // loop runs here, so the deferred deletions are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DesignStateTest::TearDown();
    }

    // The type is stored before the window is built, since the starting scale is already expected
    // right after construction. A second call destroys the window of the first, so a reference
    // returned earlier must not be used after it.
    TMechOutline& Open(int32_t type)
    {
        SpecBlock->DesignType = type;
        window_ = std::make_unique<TMechOutline>();
        window_->setAttribute(Qt::WA_DeleteOnClose, false); // the test owns it
        return *window_;
    }

    // What one paint of the window writes, through the same routine as the screen.
    testing::TextList PaintedTexts()
    {
        // The recording page reports 1050 x 800 pixels, the same size as the rectangle handed to
        // the drawing routine below.
        testing::SheetTexts page;
        {
            // The inner block ends the painter, and with it the painting, before the recorded
            // texts are read.
            QPainter painter(&page);
            DrawMechOutline(window_->Sheet(), painter, QRect(0, 0, 1050, 800));
        }
        return testing::TextList(page.Texts());
    }

    // Owned by the fixture and replaced by each Open, which is why Open switches off deletion on
    // close: otherwise a close would free an object this pointer still holds.
    std::unique_ptr<TMechOutline> window_;
};

// Type 36 gets a scale fitted to its size. Type 16 is no resonator sheet, so nothing is fitted and
// the window shows its own starting value of 5.
TEST_F(OutlineWindow, StartsWithTheResonatorSheetScaleOrUnfitted)
{
    TMechOutline& coax = Open(36);
    EXPECT_DOUBLE_EQ(coax.Sheet().Scale, 2.0); // 12 mm, 1 inch
    EXPECT_FALSE(coax.Sheet().PartNumberEdited);
    EXPECT_TRUE(coax.Sheet().PaintBackground);
    EXPECT_EQ(coax.windowTitle(), "Mechanical Outline");
    EXPECT_DOUBLE_EQ(Open(16).Sheet().Scale, 5.0);
    std::vector<std::string> items;
    // Open(16) above has replaced the coaxial window, so the menu is read through `window_` and no
    // longer through `coax`.
    for (QAction* action : window_->PopupMenu()->actions())
        items.push_back(action->objectName().toStdString() + "=" + action->text().toStdString());
    // Object name, visible text and order are all compared, so renaming, moving or adding an entry
    // shows up here.
    EXPECT_EQ(items, (std::vector<std::string>{"SetScale1=Set Scale", "EditPartNumber1=Edit Part Number",
                                               "SetTolerance1=Set Tolerance", "Print1=Print",
                                               "SelectPackage1=Select Package"}));
}

// The scale is the leading number of the answer. A cancelled box is silent, while an answer that
// yields no number in range shows the range message; both leave the scale as it was.
TEST_F(OutlineWindow, SetScaleTakesOnlyScalesAboveZeroUpTo100)
{
    struct Case {
        std::optional<std::string> answer;
        double scale;
        bool message;
    };
    // "2:1" is read as 2 and the rest ignored, as are the 300 letters after the 3. The upper bound
    // itself is allowed, so 100 passes and 100.5 does not. 1e999 overflows a double, and nan fails
    // every ordinary comparison, so a range test has to be written so that it refuses both.
    const Case cases[] = {
        {"2:1", 2.0, false},
        {" 0.25", 0.25, false},
        {"100", 100.0, false},
        {"3" + std::string(300, 'x'), 3.0, false},
        {"abc", 7.0, true}, // no number: refused with the range, nothing changes
        {"", 7.0, true},
        {std::nullopt, 7.0, false},
        {"0", 7.0, true},
        {"-1", 7.0, true},
        {"100.5", 7.0, true},
        {"1e999", 7.0, true},
        {"nan", 7.0, true},
    };
    TMechOutline& window = Open(36);
    for (const Case& c : cases) {
        // No accepted row yields 7, so finding 7 afterwards means that the command changed
        // nothing.
        window.Sheet().Scale = 7.0;
        ui.ClearMessages();
        ui.TypeNext(c.answer);
        window.SetScale1Click();
        EXPECT_DOUBLE_EQ(window.Sheet().Scale, c.scale) << c.answer.value_or("(cancel)");
        // The comparison works both ways: the message must appear for refused rows and must stay
        // away for accepted and cancelled ones.
        EXPECT_EQ(ui.Showed(ScaleOutOfRangeText), c.message) << c.answer.value_or("(cancel)");
    }
}

// The value box offers the scale as it stands, in fixed notation, so that taken as it
// is it keeps the scale.
TEST_F(OutlineWindow, SetScaleOffersTheScaleWithoutAnExponent)
{
    TMechOutline& window = Open(36);
    // 5e-5 and 1e-9 are small enough for general number formatting to switch to an exponent, and
    // 1e-9 would become zero with a fixed six decimals. The offered text has to keep significant
    // digits, not decimal places.
    for (const double scale : {5e-5, 1.0 / 3.0, 0.125, 2.5, 100.0, 1e-9}) {
        window.Sheet().Scale = scale;
        // A cancelled box is enough, because only the text it offers is of interest.
        ui.TypeNext(std::nullopt);
        window.SetScale1Click();
        ASSERT_FALSE(ui.OfferedTexts().empty());
        const std::string offered = ui.OfferedTexts().back();
        EXPECT_EQ(offered.find_first_of("eE"), std::string::npos) << offered;
        // On a shorter text size() - 2 would wrap around and substr would throw, so the length is
        // asserted first.
        ASSERT_GE(offered.size(), 2u);
        EXPECT_EQ(offered.substr(offered.size() - 2), ":1") << offered;
        // stod stops at the colon, so the ":1" needs no stripping. The tolerance is relative: for
        // 1/3 the text 0.333333 is off by about one part in a million, well within the allowed
        // 1e-5.
        EXPECT_NEAR(std::stod(offered), scale, 1e-5 * scale) << offered; // six digits
    }
}

// An enlargement reads "5:1", a reduction "1:8", as drawings state them.
TEST_F(OutlineWindow, TheScaleBoxShowsTheScale)
{
    TMechOutline& window = Open(36);
    // Below 1 the reciprocal is shown: 0.3 gives 3.333..., written as 3.33, while 1/1024 must keep
    // all four digits of its whole number.
    const std::pair<double, const char*> cases[] = {{5.0, "5:1"},   {2.0, "2:1"},        {1.0, "1:1"},
                                                    {0.25, "1:4"},  {0.125, "1:8"},      {1.0 / 3.0, "1:3"},
                                                    {0.3, "1:3.33"}, {1.0 / 1024, "1:1024"}, {100.0, "100:1"}};
    for (const auto& [scale, text] : cases) {
        window.Sheet().Scale = scale;
        // Has compares whole text items, so "1:1" is not satisfied by a sheet that shows "1:1024".
        EXPECT_TRUE(PaintedTexts().Has(text)) << scale;
    }
}

// The steps share one window and build on each other: the cancelled and the too short answer must
// both leave OLD-NUMBER in place before the long one replaces it.
TEST_F(OutlineWindow, EditPartNumberIsBoundedAndMarksTheNumberEdited)
{
    TMechOutline& window = Open(16);
    CopyText(SpecBlock->PartNumber, "OLD-NUMBER");
    ui.TypeNext(std::nullopt);
    window.EditPartNumber1Click();
    EXPECT_TRUE(window.Sheet().PartNumberEdited) << "even a cancelled edit";
    EXPECT_STREQ(SpecBlock->PartNumber, "OLD-NUMBER");
    ui.TypeNext("ABCDE");
    window.EditPartNumber1Click();
    EXPECT_STREQ(SpecBlock->PartNumber, "OLD-NUMBER") << "five characters are too few";
    // An overlong number is cut to its first 79 characters instead of being refused.
    ui.TypeNext(std::string(100, 'P'));
    window.EditPartNumber1Click();
    EXPECT_EQ(std::string(SpecBlock->PartNumber), std::string(79, 'P'));
}

// Only the first character counts, in either case: "a long answer" is taken as the letter a and
// gives 0.02. The tolerance is not reset between rows, so each row starts from the value left by
// the one before, and their order matters.
TEST_F(OutlineWindow, SetToleranceTakesTheLettersAToF)
{
    TMechOutline& window = Open(36);
    const std::pair<std::optional<std::string>, double> cases[] = {
        {"c", 0.005}, {"F", 0.0}, {"x", 0.0}, {"", 0.0}, {std::nullopt, 0.0}, {"a long answer", 0.02}};
    for (const auto& [answer, tolerance] : cases) {
        ui.TypeNext(answer);
        window.SetTolerance1Click();
        EXPECT_DOUBLE_EQ(SpecBlock->CeramicTolerance, tolerance) << answer.value_or("(cancel)");
    }
}

TEST_F(OutlineWindow, SelectPackageFollowsTheDesignAgain)
{
    TMechOutline& coax = Open(36);
    // Set by hand so that the command has something to clear; it does so even though no dialog is
    // shown for this type.
    coax.Sheet().PartNumberEdited = true;
    coax.SelectPackage1Click(); // a resonator has no package to choose
    EXPECT_FALSE(coax.Sheet().PartNumberEdited);
    EXPECT_TRUE(ui.ShownDialogs().empty());

    TMechOutline& lc = Open(12);
    SpecBlock->PackageType = 19;
    SpecBlock->ConnectorType = 2;
    // Captured by reference, so the one handler serves first a cancelled and then an accepted
    // round.
    int answer = IdCancel;
    ui.OnDialog("Pack_Select", [&answer](QDialog& d) {
        // Item 5 stands for package 24. It is selected in the cancelled round too, which shows
        // that selecting alone does not store it.
        d.findChild<QComboBox*>("Package")->setCurrentIndex(5);
        // The choice is accepted through the dialog's own OK button; the returned value alone only
        // tells how the box ended.
        if (answer == IdOk)
            d.findChild<QPushButton*>("OK")->click();
        return answer;
    });
    // A cancelled choice must leave this mark standing, and an accepted one must remove it.
    lc.Sheet().PartNumberEdited = true;
    lc.SelectPackage1Click();
    EXPECT_TRUE(lc.Sheet().PartNumberEdited);
    EXPECT_EQ(SpecBlock->PackageType, 19);
    answer = IdOk;
    lc.SelectPackage1Click();
    EXPECT_FALSE(lc.Sheet().PartNumberEdited);
    EXPECT_EQ(SpecBlock->PackageType, 24);
    EXPECT_EQ(SpecBlock->ConnectorType, 2) << "the window's choice keeps the connector offered";
}

TEST_F(OutlineWindow, PaintsOfDesignsWithoutADrawingNeverOpenABox)
{
    // None of these types has a drawing, so the notice is expected together with the normal frame
    // around it.
    for (int32_t type : {9, 10, 32, 33, 34}) {
        Open(type);
        const testing::TextList texts = PaintedTexts();
        EXPECT_TRUE(texts.Has(OutlineNotCompletedText)) << type;
        EXPECT_TRUE(texts.Has("For Reference Only, Not Accurate Enough For Layout")) << "the frame is drawn";
        window_->resize(1050, 800);
        // grab renders the widget through its paint event, which PaintedTexts bypasses by calling
        // the drawing routine directly.
        window_->grab(); // the real paint event
    }
    // Messages are not cleared between types, so this one check covers the paints of all of them.
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
}

TEST_F(OutlineWindow, APaintAsksNothingAndChangesNoDesignData)
{
    // An LC design (the element Q's of the sweep) and a coaxial resonator of a
    // material whose Q is not listed: neither may be touched or asked about by a paint.
    // The part number is the sheet's own: the first paint may write it, the next no more.
    for (int32_t type : {12, 36}) {
        SpecBlock->CeramicEr = 7.0;
        // The Q's and the spacing get arbitrary values, so that a paint which recomputed any of
        // them would change the stored bytes.
        AnaBlock->IndQ = 123.0;
        AnaBlock->TLineQ = 456.0;
        TemBlock->groundPlaneSpacing = 0.3;
        Open(type);
        // Taken after Open, so only what paints do is compared, not what opening the window may
        // set.
        const auto ana = testing::Bytes(*AnaBlock);
        const auto tem = testing::Bytes(*TemBlock);
        PaintedTexts();
        // The specification is captured only after the first paint, the one allowed to write the
        // part number; the analysis and TEM blocks are captured before it and must survive both
        // paints.
        const auto spec = testing::Bytes(*SpecBlock);
        window_->resize(1050, 800);
        window_->grab();
        EXPECT_EQ(testing::Bytes(*SpecBlock), spec) << type;
        EXPECT_EQ(testing::Bytes(*AnaBlock), ana) << type;
        EXPECT_EQ(testing::Bytes(*TemBlock), tem) << type;
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    }
}

TEST_F(OutlineWindow, NoticeSheetMatchesTheReviewedDrawing)
{
    // The colours are set before the window is opened and rendered, so the image does not depend
    // on what was set earlier.
    SetDefaultColors(); // the screen's hatch and raised sheet
    TMechOutline& window = Open(9);
    // The size is fixed because the image is compared with a reference rendered at 1050 x 800.
    window.resize(1050, 800);
    const QImage image = window.grab().toImage();
    EXPECT_TRUE(testing::MatchesReferenceImage(image, "outline_window_notice"));
}

TEST_F(OutlineWindow, CoaxWindowMatchesTheReviewedDrawing)
{
    SetDefaultColors();
    TMechOutline& window = Open(36);
    window.resize(1050, 800);
    const QImage image = window.grab().toImage();
    EXPECT_TRUE(testing::MatchesReferenceImage(image, "outline_window_coax"));
}

TEST_F(OutlineWindow, PrintingWithoutAPrinterWritesOneLandscapePdfPage)
{
    // The PDF is written only where no default printer exists, so on a machine that has one the
    // test has nothing to check.
    if (HasDefaultPrinter())
        GTEST_SKIP() << "a default printer is installed";
    TMechOutline& window = Open(36);
    // The handler reads this variable when the dialog is shown, so changing it later turns the
    // cancelled print into an accepted one.
    int answer = IdCancel;
    ui.OnDialog("PrintDialog1", [&answer](QDialog&) { return answer; });
    window.Print1Click(); // cancelled: nothing printed
    EXPECT_FALSE(std::filesystem::exists(WorkFile("corvane-print-1.pdf")));
    EXPECT_TRUE(ui.Messages().empty());
    answer = IdOk;
    window.PrintOutline();
    // Whatever printing does with the background, the flag must be on again afterwards for the
    // screen.
    EXPECT_TRUE(window.Sheet().PaintBackground);
    const std::filesystem::path pdf = WorkFile("corvane-print-1.pdf");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // Exactly one message is expected, and it must name the file so that the user can find the
    // output.
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.LastMessage().find(pdf.filename().string()), std::string::npos);
    const testing::PdfFacts facts = testing::ReadPdfFacts(pdf);
    EXPECT_EQ(facts.pages, 1);
    EXPECT_GT(facts.width, facts.height) << "landscape";
}

TEST_F(OutlineWindow, ClosingForgetsTheWindow)
{
    // Created with plain new and not through Open, since here the window keeps its deletion on
    // close and a unique_ptr would free it a second time.
    auto* window = new TMechOutline();
    MechOutline = window;
    window->close(); // deletes itself on close
    // Checked before the deferred deletion is delivered, so the pointer has to be cleared by the
    // close itself and not merely once the object is gone.
    EXPECT_EQ(MechOutline, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---------------------------------------------------------------- the main window's roads

class OutlineCommands : public OutlineWindow {
protected:
    // The main window goes first, taking the outline windows inside it along. Pending deletions
    // are then delivered before the inherited tear-down removes the rest.
    void TearDown() override
    {
        main_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OutlineWindow::TearDown();
    }
    TMain& Start()
    {
        main_ = std::make_unique<TMain>();
        return *main_;
    }
    // The handler stays in place for later dialogs until another is registered, so one call can
    // answer several View commands. Its arguments are captured by value because it outlives this
    // call.
    void AnswerPackage(int item, int result)
    {
        ui.OnDialog("Pack_Select", [item, result](QDialog& d) {
            d.findChild<QComboBox*>("Package")->setCurrentIndex(item);
            if (result == IdOk)
                d.findChild<QPushButton*>("OK")->click();
            return result;
        });
    }
    // Pending deletions are delivered first, so a closed window that merely awaits deletion is not
    // counted.
    int Children() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return static_cast<int>(main_->MdiArea()->subWindowList().size());
    }

    std::unique_ptr<TMain> main_;
};

TEST_F(OutlineCommands, ViewMechanicalAcceptsTypes6To38)
{
    TMain& w = Start();
    // 5 and 39 lie just outside the accepted range on either side, and 50 lies well beyond it.
    for (int32_t type : {5, 39, 50}) {
        SpecBlock->DesignType = type;
        ui.ClearMessages();
        w.ViewMechExecute();
        EXPECT_TRUE(ui.Showed("Automatic package design not available for active circuit\ncontact factory")) << type;
    }
    EXPECT_TRUE(ui.ShownDialogs().empty());
    EXPECT_EQ(MechOutline, nullptr);

    for (int32_t type : {37, 38}) {
        SpecBlock->DesignType = type;
        // 6 mm and three resonators keep clear of the package dialog's refusals for heavy
        // resonators, so item 1 is accepted and stored as package 20.
        SpecBlock->CeramicSizeMm = 6.0;
        SpecBlock->Order = 3;
        AnswerPackage(1, IdOk);
        ui.ClearMessages();
        w.ViewMechExecute();
        EXPECT_TRUE(ui.Messages().empty()) << type << ": " << ui.LastMessage();
        EXPECT_EQ(SpecBlock->PackageType, 20) << type;
        ASSERT_NE(MechOutline, nullptr) << type;
        // This holds in the second round as well: another View command must not add a second
        // outline window.
        EXPECT_EQ(Children(), 1);
    }
}

TEST_F(OutlineCommands, ACancelledChoiceKeepsTheConnectorAndOpensNothing)
{
    TMain& w = Start();
    SpecBlock->DesignType = 12;
    SpecBlock->PackageType = 21;
    SpecBlock->ConnectorType = 3;
    // Item 0 would be stored as package 19, so the 21 found afterwards proves that the cancelled
    // choice was dropped.
    AnswerPackage(0, IdCancel);
    w.ViewMechExecute();
    EXPECT_EQ(SpecBlock->ConnectorType, 3);
    EXPECT_EQ(SpecBlock->PackageType, 21);
    EXPECT_EQ(MechOutline, nullptr);
}

TEST_F(OutlineCommands, ASecondChoiceRedrawsTheOpenWindowAnew)
{
    TMain& w = Start();
    SpecBlock->DesignType = 12;
    AnswerPackage(5, IdOk);
    w.ViewMechExecute();
    auto* outline = qobject_cast<TMechOutline*>(MechOutline);
    ASSERT_NE(outline, nullptr);
    outline->Sheet().PartNumberEdited = true;
    // The handler registered above answers this dialog too. The same window object must remain,
    // with its edit mark cleared.
    w.ViewMechExecute();
    EXPECT_EQ(MechOutline, outline);
    EXPECT_FALSE(outline->Sheet().PartNumberEdited);
    EXPECT_EQ(Children(), 1);
}

TEST_F(OutlineCommands, TheCommandEstimatesTheQsAndAsksForAnUnknownMaterial)
{
    TMain& w = Start();
    SpecBlock->DesignType = 36;
    SpecBlock->CenterFrequency = 1e9;
    SpecBlock->CeramicEr = -7.0; // a user material: its Q at 1 GHz is asked for once
    ui.TypeNext("1800");
    w.ViewMechExecute();
    ASSERT_NE(MechOutline, nullptr);
    EXPECT_DOUBLE_EQ(SpecBlock->Qd, 1800.0);
    // The typed answer has been consumed, so the question really was asked. Asking belongs to this
    // command; a paint must never do it.
    EXPECT_TRUE(ui.ScriptUsedUp());
}

// The built-in 1.88 GHz LC band-pass: every package of the list stores the height it
// is drawn with, as the packages' size tables give it at 1.88 GHz, and the inductor and
// line Q's follow from it (30 H sqrt(f/MHz) and 70 H sqrt(f/MHz)). The next analysis
// stays lossy and finite.
TEST_F(OutlineCommands, AnLcOutlineSetsTheElementQsFromItsPackageHeight)
{
    TMain& w = Start();
    // The heights below hold only for this type and frequency, so the test stops here if the
    // built-in design differs.
    ASSERT_EQ(SpecBlock->DesignType, 12);
    ASSERT_DOUBLE_EQ(SpecBlock->CenterFrequency, 1.88e9);
    // Heights (in) of the rows that hold 1.88 GHz, in the order of the package list.
    const std::pair<const char*, double> heights[] = {
        {"Open Frame Thru Hole, 1 GHz and above", 0.18},
        {"Open Frame Surface Mnt, 1 GHz to below 2 GHz", 0.25},
        {"Sealed Thru Hole, 1 GHz and above", 0.18},
        {"Sealed Surface Mnt, 1 GHz and above", 0.18},
        {"Miniture Connectorized, at or above 200 MHz", 0.25},
        {"Standard Connectorized, above 1 GHz", 0.375},
        {"Low Loss Connectorized, at or above 1 GHz", 0.5},
    };
    // The square root of 1880, about 43.36. With a height of 0.18 the inductor Q is 30 x 0.18 x
    // 43.36, about 234, and the line Q about 546.
    const double rootMHz = std::sqrt(SpecBlock->CenterFrequency / 1e6);
    for (int item = 0; item < 7; ++item) {
        const auto& [row, height] = heights[item];
        SCOPED_TRACE(row);
        // Cleared each time because neighbouring rows share the height 0.18, so a value left from
        // the row before could pass for a new one.
        TemBlock->groundPlaneSpacing = 0.0;
        AnswerPackage(item, IdOk);
        w.ViewMechExecute();
        EXPECT_DOUBLE_EQ(TemBlock->groundPlaneSpacing, height);
        EXPECT_NEAR(AnaBlock->IndQ, 30 * height * rootMHz, 1e-9);
        EXPECT_NEAR(AnaBlock->TLineQ, 70 * height * rootMHz, 1e-9);
        // The capacitor Q depends on frequency alone, about 729 here, and is the same for every
        // package.
        EXPECT_NEAR(AnaBlock->CapQ, 1000 / std::sqrt(1.88), 1e-9);
        // The result must be 0 before the network results are read, hence the assertion.
        ASSERT_EQ(AnalyzeAtFrequency(NetworkResults, SpecBlock->CenterFrequency, CircuitBlock->Termination[2],
                                     CircuitBlock->Termination[1]),
                  0);
        const double s21 = std::abs(NetworkResults[0].M21);
        EXPECT_TRUE(std::isfinite(s21));
        // A transmission below 0.99 shows that the losses are taken into account, and one above
        // 0.1 that the filter still passes its centre frequency.
        EXPECT_LT(s21, 0.99);
        EXPECT_GT(s21, 0.1);
    }
    EXPECT_NEAR(30 * 0.25 * rootMHz, 325.2, 0.05);
}

TEST_F(OutlineCommands, FilePrintPrintsTheActiveOutline)
{
    if (HasDefaultPrinter())
        GTEST_SKIP() << "a default printer is installed";
    TMain& w = Start();
    SpecBlock->DesignType = 36;
    w.ViewMechExecute();
    ASSERT_NE(MechOutline, nullptr);
    EXPECT_TRUE(ui.ShownDialogs().empty()) << "a resonator has no package dialog";
    // File > Print acts on the active child, so the outline is activated explicitly. The child is
    // the sub-window around the outline, which is its parent widget.
    w.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(MechOutline->parentWidget()));
    ui.OnDialog("PrintDialog1", [](QDialog&) { return IdOk; });
    w.PrintExecute();
    EXPECT_EQ(testing::ReadPdfFacts(WorkFile("corvane-print-1.pdf")).pages, 1);
}

TEST_F(OutlineCommands, OpeningACoaxResonatorDesignOpensItsOutline)
{
    SpecBlock->DesignType = 36;
    CopyText(DesignBaseName, "coax");
    ASSERT_TRUE(DesignFileSetIO(FileWrite)) << ui.LastMessage();
    // With the blocks allocated anew and the base name emptied, the size and length behind the
    // scale checked below have to come from the file.
    AllocateDesignBlocks();
    CopyText(DesignBaseName, "");
    TMain& w = Start();
    ui.ChooseFileNext(WorkFile("coax.spc").string());
    w.FileOpen1Execute();
    auto* outline = qobject_cast<TMechOutline*>(MechOutline);
    ASSERT_NE(outline, nullptr);
    EXPECT_DOUBLE_EQ(outline->Sheet().Scale, 2.0); // 12 mm, 1 inch
    EXPECT_EQ(Children(), 1);
}

} // namespace
} // namespace corvane
