// Tubular designs made the user's way: the narrow-band dialog (types 17 and 18) or the
// low-pass dialog (type 21), the tubular dimensions dialog with Calc, then a sweep
// through the solver against the prototype's ripple and edges.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QComboBox>
#include <QCoreApplication>
#include <QLayout>
#include <QScrollBar>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "approximation/forms/LowHighpassSpecDialog.h"
#include "approximation/forms/NarrowbandSpecDialog.h"
#include "design/Netlist.h"
#include "design/TemBlock.h"
#include "design/TextFormat.h"
#include "resonators/forms/TubeDimensionsDialog.h"
#include "synthesis/TubularDesign.h"
#include "support/CaptionFit.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/DialogFocus.h"
#include "support/SweptBand.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using testing::MeasureBand;

QLineEdit* Edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }
int Outcome(const QDialog& d) { return d.result() == QDialog::Accepted ? IdOk : IdCancel; }

struct Frame {
    const char* mode; // "Induc" or "Rod"
    const char* id;
    const char* sd;
    const char* sl;
    const char* end; // end coil form, or rod diameter
};

// One press of the band-pass dialog's Calc before the tube window: what it gave, whether
// the window opened and its Calc dimensioned the design, where the cursor was left, and
// the messages shown.
struct TubePress {
    int outcome = IdCancel;
    bool tubeOpened = false;
    bool tubeSolved = false;
    std::string focused;
    std::vector<std::string> messages;
    // The value the last message names (the pattern's first group); NaN where none.
    double Named(const QRegularExpression& pattern) const
    {
        const auto m = pattern.match(QString::fromStdString(messages.empty() ? std::string() : messages.back()));
        return m.hasMatch() ? m.captured(1).toDouble() : std::nan("");
    }
};

class TubularRoadTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "Ohm", "pF", "nH", "in"});
        SPECDAT& s = *SpecBlock;
        s.FilterClass = 'B';
        s.FirstElement = 'S';
        s.TerminationRatio = 1.0;
        s.SystemImpedance = 50.0;
        s.InternalImpedance = 5.0;
        s.TransferType = 1;
        s.Order = 3;
        s.BandwidthLevelDb = 0.1;
        s.RippleDb = 0.1;
        s.TubularDim[TubeDim::SleeveEr] = 2.1;
        testing::SetTwoPort(*CircuitBlock);
        testing::SetLosslessElements();
    }

    // The tubular dimensions dialog: the frame typed, Calc, the listing kept, Close.
    void ScriptTube(const Frame& frame)
    {
        ui.OnDialog("TubeDimens", [this, frame](QDialog& d) {
            d.findChild<QComboBox*>("RL")->setCurrentText(frame.mode);
            Edit(d, "IDT")->setText(frame.id);
            Edit(d, "SDT")->setText(frame.sd);
            if (Edit(d, "SLT")->text() != "N/A") {
                Edit(d, "SLT")->setText(frame.sl);
            }
            Edit(d, "EFT")->setText(frame.end);
            if (Edit(d, "CFT")->isEnabled()) {
                Edit(d, "CFT")->setText(frame.end);
                Edit(d, "FDT")->setText("0.3");
                Edit(d, "AWGT")->setText("24");
            }
            d.findChild<QPushButton*>("Calc")->click();
            listing_ = d.findChild<QPlainTextEdit*>("Memo1")->toPlainText().toStdString();
            d.findChild<QPushButton*>("Close")->click();
            return Outcome(d);
        });
    }

    // The tube window, where it opens: Calc, then Close, told to PRESS.
    void ScriptTubeCalc(TubePress& press)
    {
        ui.OnDialog("TubeDimens", [&press](QDialog& d) {
            press.tubeOpened = true;
            d.findChild<QPushButton*>("Calc")->click();
            press.tubeSolved = static_cast<TTubeDimens&>(d).Solved();
            d.findChild<QPushButton*>("Close")->click();
            return Outcome(d);
        });
    }

    int DesignBandpass(int type, const char* f0, const char* bw, const char* order = "3")
    {
        SpecBlock->DesignType = type;
        ui.OnDialog("NBB_Spec", [=](QDialog& d) {
            Edit(d, "N")->setText(order);
            Edit(d, "FO")->setText(f0);
            Edit(d, "BW")->setText(bw);
            Edit(d, "BWC")->setText("0.1");
            Edit(d, "RP")->setText("0.1");
            Edit(d, "ZE")->setText("50");
            Edit(d, "ZI")->setText("5");
            d.findChild<QPushButton*>("Calc")->click();
            return Outcome(d);
        });
        return RunNBBSpec(nullptr);
    }

    // The coaxial tubular's dialog at 1880 MHz, Zi 5, with ORDER and the band BW typed,
    // Calc pressed from the Calc button; FOCUSED is where the cursor is left. A refused
    // Calc is cancelled as the user would.
    int CalcCoaxialTubular(const char* order, const char* bw, std::string& focused)
    {
        SpecBlock->DesignType = 18;
        ui.OnDialog("NBB_Spec", [&focused, order, bw](QDialog& d) {
            testing::ShowWithFocus(d);
            Edit(d, "N")->setText(order);
            Edit(d, "FO")->setText("1880");
            Edit(d, "BW")->setText(bw);
            Edit(d, "ZI")->setText("5");
            d.findChild<QPushButton*>("Calc")->setFocus();
            d.findChild<QPushButton*>("Calc")->click();
            focused = d.focusWidget() != nullptr ? d.focusWidget()->objectName().toStdString() : std::string();
            if (d.result() != QDialog::Accepted)
                d.findChild<QPushButton*>("Cancel")->click();
            return Outcome(d);
        });
        return RunNBBSpec(nullptr);
    }

    // Every slug and coupling gap, and the sleeve wall, at least what a shop holds (the
    // wall to the three decimals its diameters are shown with).
    // The tube window's Calc on the frame it proposes, then Close: the messages shown go
    // to MESSAGES, the listing to listing_, the proposed realisation to PROPOSED if given.
    void CalcOnProposal(std::string& messages, std::string* proposed = nullptr)
    {
        ui.OnDialog("TubeDimens", [this, &messages, proposed](QDialog& d) {
            if (proposed != nullptr)
                *proposed = d.findChild<QComboBox*>("RL")->currentText().toStdString();
            d.findChild<QPushButton*>("Calc")->click();
            for (const auto& m : ui.Messages())
                messages += m.text + "\n";
            listing_ = d.findChild<QPlainTextEdit*>("Memo1")->toPlainText().toStdString();
            d.findChild<QPushButton*>("Close")->click();
            return Outcome(d);
        });
    }

    // The coaxial low-pass dialog: ORDER sections cut off at CUTOFF MHz, 0.1 dB ripple,
    // 50 ohm, then Calc.
    void ScriptCoaxialLowpass(const char* order, const char* cutoff)
    {
        ui.OnDialog("LCLH_Spec", [order, cutoff](QDialog& d) {
            Edit(d, "N")->setText(order);
            Edit(d, "FC")->setText(cutoff);
            Edit(d, "BWC")->setText("0.1");
            Edit(d, "RP")->setText("0.1");
            Edit(d, "ZE")->setText("50");
            d.findChild<QComboBox*>("INPUT")->setCurrentIndex(1);
            d.findChild<QPushButton*>("Calc")->click();
            return Outcome(d);
        });
    }

    void ExpectMakeable() const
    {
        const double* dim = SpecBlock->TubularDim;
        EXPECT_GE(0.5 * (dim[TubeDim::InnerDiameter] - dim[TubeDim::SlugDiameter]), MinTubularPart - 5e-4);
        for (int i = 1; i <= CircuitBlock->BranchCount; ++i) {
            const BranchRecord& b = CircuitBlock->Branch[i];
            const bool slug = b.Kind == BranchKind::TLine && b.Value1 == SpecBlock->LoZ;
            if (slug || (b.Kind == BranchKind::C && b.Series != 0)) {
                EXPECT_GE(TemBlock->gap[i], MinTubularPart) << i << "\n" << listing_;
            }
        }
    }

    std::string listing_;
};

TEST_F(TubularRoadTest, CoaxialTubularBandpassSweepsToItsPrototype)
{
    // Slug lines stand for capacitors only to first order in their length (tan x ~ x),
    // and rods for inductors with first-order end corrections. The coil design's
    // slugs are a few degrees long: edges within 1 % of the bandwidth and the ripple
    // within 0.05 dB. The rod design at 1 GHz has slugs and rods of 15 to 40 degrees:
    // edges within 3 % of the bandwidth, ripple under 0.5 dB.
    struct Row {
        Frame frame;
        const char* f0;
        const char* bw;
        double edgeTolerance;
        double rippleTolerance;
        const char* heading;
    };
    const Row rows[] = {
        {{"Induc", "1", "0.9", "0.1", "1"}, "200", "10", 0.01, 0.05, "#\tDia\tLen\tAWG\tCoilLn\tWireln\tThkns"},
        {{"Rod", "1", "0.9", "0.1", "0.0819"}, "1000", "50", 0.03, 0.4, "#\tDia\tLen\tAWG\tCoilLn\tWireln\tThkns"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame.mode);
        ui.ClearMessages();
        TemBlock->spacingsApplied = 0;
        ScriptTube(row.frame);
        ASSERT_EQ(DesignBandpass(18, row.f0, row.bw), IdOk) << ui.LastMessage();
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        EXPECT_EQ(TemBlock->spacingsApplied, 1);
        const double f0 = std::stod(row.f0) * 1e6, bw = std::stod(row.bw) * 1e6;
        const auto band = MeasureBand(f0 - 2 * bw, f0 + 2 * bw, 8001, 0.1 * 1.0001);
        EXPECT_TRUE(band.analysed);
        EXPECT_NEAR(band.lowerEdge, f0 - bw / 2, row.edgeTolerance * bw);
        EXPECT_NEAR(band.upperEdge, f0 + bw / 2, row.edgeTolerance * bw);
        EXPECT_NEAR(band.peakLossDb, 0.1, row.rippleTolerance);
        // The dimensions are listed and stay for View TEM/Tube Spacing.
        EXPECT_NE(listing_.find("Housing ID."), std::string::npos) << listing_;
        EXPECT_NE(listing_.find(row.heading), std::string::npos) << listing_;
        EXPECT_EQ(TemBlock->width[1], 0.9);
        EXPECT_GT(TemBlock->gap[1], 0.0);
    }
}

// A slug diameter the window refuses leaves the cursor in the Slug Diameter with every
// field as typed.
TEST_F(TubularRoadTest, ARefusedSlugDiameterKeepsTheCursorThere)
{
    struct Row {
        const char* sd;
        const char* message;
    };
    const Row rows[] = {{"abc", "Slug Diameter (in) must be a number"},
                        {"1.5", "Slug Diameter must be above 0 and below the Inner Diameter!"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sd);
        ui.ClearMessages();
        std::string focused;
        bool unchanged = false;
        ui.OnDialog("TubeDimens", [&](QDialog& d) {
            testing::ShowWithFocus(d);
            Edit(d, "IDT")->setText("1");
            Edit(d, "SDT")->setText(row.sd);
            std::vector<QString> typed;
            for (const QLineEdit* e : d.findChildren<QLineEdit*>())
                typed.push_back(e->text());
            d.findChild<QPushButton*>("Calc")->setFocus();
            d.findChild<QPushButton*>("Calc")->click();
            focused = d.focusWidget() != nullptr ? d.focusWidget()->objectName().toStdString() : std::string();
            std::vector<QString> after;
            for (const QLineEdit* e : d.findChildren<QLineEdit*>())
                after.push_back(e->text());
            unchanged = after == typed;
            d.findChild<QPushButton*>("Close")->click();
            return Outcome(d);
        });
        EXPECT_NE(DesignBandpass(18, "200", "10"), IdOk);
        bool said = false;
        for (const auto& m : ui.Messages())
            said = said || m.text.rfind(row.message, 0) == 0;
        EXPECT_TRUE(said) << ui.LastMessage();
        EXPECT_EQ(focused, "SDT");
        EXPECT_TRUE(unchanged);
    }
}

// The tube's frame holds 4N - 1 branches in 30 slots: an order beyond 7 is refused at
// the order, before a frame is proposed that no Calc of the tube window can solve; so is
// one resonator, which the narrow band's couplings cannot take.
TEST_F(TubularRoadTest, AnOrderTheFrameCannotHoldIsRefusedAtTheOrder)
{
    struct Row {
        const char* order;
        bool kept;
    };
    const Row rows[] = {{"7", true}, {"8", false}, {"9", false}, {"1", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.order);
        ui.ClearMessages();
        std::string messages;
        CalcOnProposal(messages);
        std::string focused;
        const int result = CalcCoaxialTubular(row.order, "50", focused);
        for (const auto& m : ui.Messages())
            messages += m.text + "\n";
        EXPECT_EQ(messages.find(TooManyTubularBranchesMessage), std::string::npos) << messages;
        if (row.kept) {
            EXPECT_EQ(result, IdOk) << messages;
            EXPECT_EQ(CircuitBlock->BranchCount, 4 * 7 - 1);
        } else {
            EXPECT_NE(result, IdOk);
            EXPECT_EQ(ui.LastMessage(), "Order of a coaxial tubular must be from 2 to 7!") << messages;
            EXPECT_EQ(focused, "N");
        }
    }
}

// A band too wide for the couplings is refused at the band in the dialog that has it,
// before the tube window opens: that window has no band to put the cursor in. The
// window's own Calc binds first where it asks a narrower band than the couplings. The
// band named is the one that builds: typed back the window opens and its Calc
// dimensions the design; 1 % wider is refused naming the same band, in every build (the
// instrumented one named the couplings' 1399 MHz where its press ran out, the
// optimised one the window's 582.6).
TEST_F(TubularRoadTest, ABandTheCouplingsCannotTakeIsRefusedBeforeTheTubeWindow)
{
    static const QRegularExpression named(R"(Bandwidth (?:\(MHz\) )?must be (?:at most )?([0-9]+(?:\.[0-9]+)?))");
    // Each press opens the window on the frame it proposes, as the first did.
    const char letter = SpecBlock->RealisationLetter;
    const auto calc = [this, letter](const std::string& bw) {
        TubePress press;
        ui.ClearMessages();
        std::fill(std::begin(SpecBlock->TubularDim), std::end(SpecBlock->TubularDim), 0.0);
        SpecBlock->TubularDim[TubeDim::SleeveEr] = 2.1;
        SpecBlock->RealisationLetter = letter;
        ScriptTubeCalc(press);
        press.outcome = CalcCoaxialTubular("5", bw.c_str(), press.focused);
        for (const auto& m : ui.Messages())
            press.messages.push_back(m.text);
        return press;
    };
    const TubePress refused = calc("3000");
    EXPECT_NE(refused.outcome, IdOk);
    EXPECT_FALSE(refused.tubeOpened);
    EXPECT_EQ(refused.focused, "BW");
    const double limit = refused.Named(named);
    ASSERT_TRUE(std::isfinite(limit)) << ::testing::PrintToString(refused.messages);
    const TubePress back = calc(FormatText("%.9g", limit));
    EXPECT_EQ(back.outcome, IdOk) << limit << ": " << ::testing::PrintToString(back.messages);
    EXPECT_TRUE(back.tubeSolved) << ::testing::PrintToString(back.messages);
    const TubePress past = calc(FormatText("%.9g", limit * 1.01));
    EXPECT_NE(past.outcome, IdOk);
    EXPECT_FALSE(past.tubeOpened);
    EXPECT_EQ(past.focused, "BW") << ::testing::PrintToString(past.messages);
    EXPECT_EQ(past.Named(named), limit) << ::testing::PrintToString(past.messages);
}

// A frame typed in the tube window on which the band's couplings leave a resonator
// capacitor negative: the window's Calc is refused at the band-pass dialog's bandwidth,
// naming the widest band that builds on that frame, and the window closes back to that
// field with the cursor in it. Typed back, the same frame is dimensioned; wider bands
// the frame refuses as too wide name the same band. On the base the
// window said "Norton needs a ratio above 0 and other than 1!" and "Nothing to Combine
// with" pass after pass, then "Values Will not Converge", at no field.
TEST_F(TubularRoadTest, ABandTheTubeWindowsFrameCannotTakeIsNamedAtTheBandwidth)
{
    static const QRegularExpression named(R"(Bandwidth \(MHz\) must be at most ([0-9]+(?:\.[0-9]+)?))");
    const auto calc = [this](const std::string& bw) {
        TubePress press;
        ui.ClearMessages();
        // Each press opens the window on the frame it proposes, as the first did.
        std::fill(std::begin(SpecBlock->TubularDim), std::end(SpecBlock->TubularDim), 0.0);
        SpecBlock->TubularDim[TubeDim::SleeveEr] = 2.1;
        SpecBlock->RealisationLetter = 'I';
        SpecBlock->DesignType = 18;
        ScriptTube({"Rod", "1", "0.9", "0.1", "0.0819"});
        ui.OnDialog("NBB_Spec", [&press, bw](QDialog& d) {
            testing::ShowWithFocus(d);
            Edit(d, "N")->setText("3");
            Edit(d, "FO")->setText("1880");
            Edit(d, "BW")->setText(QString::fromStdString(bw));
            Edit(d, "BWC")->setText("3");
            Edit(d, "RP")->setText("0.1");
            Edit(d, "ZE")->setText("50");
            Edit(d, "ZI")->setText("5");
            Edit(d, "T")->setText("10");
            d.findChild<QPushButton*>("Calc")->setFocus();
            d.findChild<QPushButton*>("Calc")->click();
            press.focused = d.focusWidget() != nullptr ? d.focusWidget()->objectName().toStdString() : "";
            if (d.result() != QDialog::Accepted)
                d.findChild<QPushButton*>("Cancel")->click();
            return Outcome(d);
        });
        press.outcome = RunNBBSpec(nullptr);
        for (const auto& m : ui.Messages())
            press.messages.push_back(m.text);
        return press;
    };
    const TubePress refused = calc("154.01");
    EXPECT_NE(refused.outcome, IdOk);
    for (const std::string& m : refused.messages)
        EXPECT_EQ(m.find("Norton"), std::string::npos) << m;
    ASSERT_EQ(refused.messages.size(), 1u) << ::testing::PrintToString(refused.messages);
    EXPECT_EQ(refused.focused, "BW") << refused.messages.back();
    const double limit = refused.Named(named);
    ASSERT_TRUE(std::isfinite(limit)) << refused.messages.back();
    EXPECT_LT(limit, 154.01);
    const TubePress back = calc(FormatText("%.9g", limit));
    EXPECT_EQ(back.outcome, IdOk) << limit << ": " << ::testing::PrintToString(back.messages);
    // 1 % wider is refused; the rods' own range may bind first there.
    const TubePress past = calc(FormatText("%.9g", limit * 1.01));
    EXPECT_NE(past.outcome, IdOk);
    if (std::isfinite(past.Named(named))) {
        EXPECT_EQ(past.focused, "BW") << ::testing::PrintToString(past.messages);
        EXPECT_EQ(past.Named(named), limit) << ::testing::PrintToString(past.messages);
    }
    // Beyond, every band the frame refuses as too wide names the same band.
    for (const char* wider : {"100", "154.01", "300"}) {
        const TubePress again = calc(wider);
        EXPECT_NE(again.outcome, IdOk) << wider;
        EXPECT_EQ(again.focused, "BW") << wider << ": " << ::testing::PrintToString(again.messages);
        EXPECT_EQ(again.Named(named), limit) << wider << ": " << ::testing::PrintToString(again.messages);
    }
}

// The tube window opens every design at an internal impedance of a tenth of the system
// impedance, whatever the dialog held, and fits it to its slugs: the couplings are
// judged before it opens at that impedance, not at a typed one it replaces. An internal
// impedance a millionth of the system one was refused "no band" at every order,
// naming no field; such a design opens the window and its Calc on the proposal builds.
TEST_F(TubularRoadTest, TheCouplingsAreJudgedAtTheImpedanceTheTubeWindowDesignsAt)
{
    struct Row {
        const char* order;
        const char* zi;
        const char* ze;
    };
    const Row rows[] = {{"7", "0.00005", "50"}, {"5", "0.000001", "5"}, {"2", "0.00002", "75"}, {"7", "40000", "50"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("N ") + row.order + ", Zi " + row.zi + ", Ze " + row.ze);
        ui.ClearMessages();
        std::fill(std::begin(SpecBlock->TubularDim), std::end(SpecBlock->TubularDim), 0.0);
        SpecBlock->RealisationLetter = 'I';
        std::string messages;
        CalcOnProposal(messages);
        SpecBlock->DesignType = 18;
        ui.OnDialog("NBB_Spec", [row](QDialog& d) {
            Edit(d, "N")->setText(row.order);
            Edit(d, "FO")->setText("1880");
            Edit(d, "BW")->setText("60");
            Edit(d, "ZI")->setText(row.zi);
            Edit(d, "ZE")->setText(row.ze);
            d.findChild<QPushButton*>("Calc")->click();
            if (d.result() != QDialog::Accepted)
                d.findChild<QPushButton*>("Cancel")->click();
            return Outcome(d);
        });
        EXPECT_EQ(RunNBBSpec(nullptr), IdOk) << ui.LastMessage();
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        EXPECT_EQ(SpecBlock->Order, std::stoi(row.order));
        ExpectMakeable();
    }
}

// A design the tube window cannot dimension on the frame it opens with (coils or rods),
// where a field of the band-pass dialog mends it, is refused there, before the window
// opens: one message at that field, naming the nearest value at which it does. Typed
// back the window opens and its Calc dimensions the design; 1 % beyond is refused naming
// the same. A band far too narrow was told "no band" inside the window, or kept a slug
// line of 12337 degrees "needed by the construction"; a ratio of 1000 or 0.001 gave a
// string of end-match messages inside the window, none at a field.
TEST_F(TubularRoadTest, AFieldOfTheBandpassDialogThatStopsTheTubeIsNamedBeforeItOpens)
{
    struct Row {
        const char* order;
        const char* bw;
        const char* ratio;
        char realisation;
        const char* field;
    };
    const Row rows[] = {{"3", "0.001", "1", 'I', "BW"},
                        {"3", "0.001", "1", 'R', "BW"},
                        {"5", "60", "1000", 'I', "T"},
                        {"5", "60", "0.001", 'I', "T"}};
    static const QRegularExpression named(R"(must be (?:at least|at most) ([0-9]+(?:\.[0-9]+)?) for the tube)");
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("N ") + row.order + ", BW " + row.bw + ", ratio " + row.ratio + ", " +
                     row.realisation);
        const auto calc = [this, &row](const std::string& typed) {
            TubePress press;
            ui.ClearMessages();
            std::fill(std::begin(SpecBlock->TubularDim), std::end(SpecBlock->TubularDim), 0.0);
            SpecBlock->TubularDim[TubeDim::SleeveEr] = 2.1;
            SpecBlock->RealisationLetter = row.realisation;
            SpecBlock->DesignType = 18;
            ScriptTubeCalc(press);
            ui.OnDialog("NBB_Spec", [&](QDialog& d) {
                testing::ShowWithFocus(d);
                Edit(d, "N")->setText(row.order);
                Edit(d, "FO")->setText("1880");
                Edit(d, "BW")->setText(row.bw);
                Edit(d, "T")->setText(row.ratio);
                Edit(d, "ZI")->setText("5");
                Edit(d, row.field)->setText(QString::fromStdString(typed));
                d.findChild<QPushButton*>("Calc")->setFocus();
                d.findChild<QPushButton*>("Calc")->click();
                press.focused = d.focusWidget() != nullptr ? d.focusWidget()->objectName().toStdString() : "";
                if (d.result() != QDialog::Accepted)
                    d.findChild<QPushButton*>("Cancel")->click();
                return Outcome(d);
            });
            press.outcome = RunNBBSpec(nullptr);
            for (const auto& m : ui.Messages())
                press.messages.push_back(m.text);
            return press;
        };
        const TubePress refused = calc(row.field == std::string("BW") ? row.bw : row.ratio);
        EXPECT_NE(refused.outcome, IdOk);
        EXPECT_FALSE(refused.tubeOpened);
        ASSERT_EQ(refused.messages.size(), 1u) << ::testing::PrintToString(refused.messages);
        EXPECT_EQ(refused.focused, row.field) << refused.messages.back();
        const double limit = refused.Named(named);
        ASSERT_TRUE(std::isfinite(limit)) << refused.messages.back();
        const TubePress back = calc(FormatText("%.9g", limit));
        EXPECT_EQ(back.outcome, IdOk) << limit << ": " << ::testing::PrintToString(back.messages);
        EXPECT_TRUE(back.tubeSolved) << ::testing::PrintToString(back.messages);
        // Beyond, on the side typed: refused naming the same.
        const double typed = std::stod(row.field == std::string("BW") ? row.bw : row.ratio);
        const double beyond = limit * (typed > limit ? 1.01 : 1.0 / 1.01);
        const TubePress past = calc(FormatText("%.9g", beyond));
        EXPECT_NE(past.outcome, IdOk) << beyond;
        EXPECT_FALSE(past.tubeOpened) << beyond;
        EXPECT_EQ(past.Named(named), limit) << ::testing::PrintToString(past.messages);
    }
}

// An ordinary design, 5 poles at 1880 MHz and 60 MHz wide, Calc on the frame the
// dialog proposes. With rods every slug, gap and rod is dimensioned, each coupling gap
// giving its capacitor (face capacitance less the fringe it leaves, twice the
// capacitor); coils of under one turn are refused with the frequency that limits them.
TEST_F(TubularRoadTest, TheProposedFrameSolvesAnOrdinaryDesign)
{
    for (const char* mode : {"Rod", "Induc"}) {
        SCOPED_TRACE(mode);
        ui.ClearMessages();
        std::string messages;
        ui.OnDialog("TubeDimens", [this, mode, &messages](QDialog& d) {
            d.findChild<QComboBox*>("RL")->setCurrentText(mode);
            d.findChild<QPushButton*>("Calc")->click();
            for (const auto& m : ui.Messages())
                messages += m.text + "\n";
            auto* memo = d.findChild<QPlainTextEdit*>("Memo1");
            listing_ = memo->toPlainText().toStdString();
            // The listing reads without scrolling sideways at the window's opening size.
            d.show();
            d.layout()->activate();
            QCoreApplication::processEvents();
            int widest = 0;
            for (const QString& line : memo->toPlainText().split('\n'))
                widest = std::max(widest, memo->fontMetrics().horizontalAdvance(line));
            EXPECT_LE(widest, memo->width() - 2 * memo->frameWidth() - 8) << memo->width();
            d.findChild<QPushButton*>("Close")->click();
            return Outcome(d);
        });
        DesignBandpass(18, "1880", "60", "5");
        EXPECT_EQ(listing_.find("nan"), std::string::npos) << listing_;
        if (std::string(mode) == "Induc") {
            EXPECT_NE(messages.find("needs less than one turn at 1880.239 MHz"), std::string::npos) << messages;
            continue;
        }
        EXPECT_EQ(messages, "") << listing_;
        const double id = SpecBlock->TubularDim[TubeDim::InnerDiameter];
        const double sd = SpecBlock->TubularDim[TubeDim::SlugDiameter];
        const double er = SpecBlock->TubularDim[TubeDim::SleeveEr];
        int gaps = 0;
        for (int i = 1; i <= CircuitBlock->BranchCount; ++i) {
            const BranchRecord& b = CircuitBlock->Branch[i];
            if (b.Kind == BranchKind::C && b.Series != 0) {
                ++gaps;
                EXPECT_GT(TemBlock->gap[i], 0.0) << "gap " << i;
                EXPECT_NEAR(GapCapacitance(id, sd, TemBlock->gap[i], er), b.Value1, 1e-6 * b.Value1) << "gap " << i;
            } else {
                EXPECT_GT(TemBlock->gap[i], 0.0) << "slug or rod " << i;
            }
        }
        EXPECT_GT(gaps, 0);
    }
}

TEST_F(TubularRoadTest, AFailedTubeSolveKeepsTheSpecificationDialogOpen)
{
    // A slug wider than the tube cannot be dimensioned: the solver's message, no
    // spacings flag, the design as it was, and the narrow-band dialog still open.
    const auto circuit = testing::Bytes(*CircuitBlock);
    ScriptTube({"Induc", "1", "1.2", "0.1", "1"});
    SpecBlock->DesignType = 18;
    bool stayedOpen = false;
    ui.OnDialog("NBB_Spec", [&](QDialog& d) {
        Edit(d, "FO")->setText("200");
        Edit(d, "BW")->setText("10");
        Edit(d, "ZI")->setText("5");
        d.findChild<QPushButton*>("Calc")->click();
        stayedOpen = d.result() != QDialog::Accepted;
        d.findChild<QPushButton*>("Cancel")->click();
        return Outcome(d);
    });
    SpecBlock->DesignType = 18;
    const auto before = testing::Bytes(*SpecBlock);
    EXPECT_EQ(RunNBBSpec(nullptr), IdCancel);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.LastMessage(), SlugGeometryMessage);
    EXPECT_EQ(TemBlock->spacingsApplied, 0);
    EXPECT_EQ(testing::Bytes(*SpecBlock), before);
    EXPECT_EQ(testing::Bytes(*CircuitBlock), circuit);
}

TEST_F(TubularRoadTest, LcTubularForcedToOneCapacitance)
{
    ui.OnDialog("ForceVal", [](QDialog& d) {
        d.findChild<QRadioButton*>("CalcvalCapacitance")->click();
        Edit(d, "VAL")->setText("10");
        d.findChild<QPushButton*>("Calc")->click();
        return Outcome(d);
    });
    ASSERT_EQ(DesignBandpass(17, "200", "10"), IdOk) << ui.LastMessage();
    const CIRCUIT& c = *CircuitBlock;
    for (int k = 3; k <= c.BranchCount - 2; ++k) {
        if (c.Branch[k].Kind == BranchKind::C && c.Branch[k].Series == 0) {
            EXPECT_NEAR(c.Branch[k].Value1, 10e-12, 1e-16) << k;
        }
    }
    // Lumped elements: only the narrow-band approximation remains (see the narrow-band
    // dialog's tests): edges within 1 % of the bandwidth.
    const auto band = MeasureBand(180e6, 220e6, 8001, 0.1 * 1.0001);
    EXPECT_NEAR(band.lowerEdge, 195e6, 0.01 * 10e6);
    EXPECT_NEAR(band.upperEdge, 205e6, 0.01 * 10e6);
    EXPECT_NEAR(band.peakLossDb, 0.1, 0.05);
}

TEST_F(TubularRoadTest, CoaxialLowpassEndsWithItsDimensions)
{
    // 500 MHz, order 5, shunt first. The slugs are 10 to 20 degrees long; their lines
    // realise the capacitors to first order, which moves the cut-off by up to 2 %.
    struct Row {
        Frame frame;
        const char* heading;
    };
    for (const Row& row : {Row{{"Rod", "1", "0.8", "0", "0.1885"}, "#\tDia\tLen"},
                           Row{{"Induc", "1", "0.8", "0", "1"}, "#\tDia\tLen\tAWG\tCoilLn\tWireLn"}}) {
        SCOPED_TRACE(row.frame.mode);
        ui.ClearMessages();
        ScriptTube(row.frame);
        SpecBlock->DesignType = 21;
        ScriptCoaxialLowpass("5", "500");
        ASSERT_EQ(RunLCLHSpec(nullptr), IdOk) << ui.LastMessage();
        EXPECT_EQ(TemBlock->spacingsApplied, 1);
        const auto band = MeasureBand(300e6, 700e6, 8001, 0.1 * 1.0001);
        EXPECT_NEAR(band.upperEdge, 500e6, 0.02 * 500e6);
        EXPECT_NE(listing_.find(row.heading), std::string::npos) << listing_;
        EXPECT_GT(TemBlock->gap[1], 0.0);
        EXPECT_GT(TemBlock->gap[2], 0.0);
    }
}

// Five poles, narrow and wide, from 100 MHz to 5 GHz: Calc on what the window proposes
// either dimensions the design or says what limits it. The proposed frame (a quarter
// wave tube, slugs of 0.99 of it) scales with the wavelength, and so do its coils' turns:
// under one at any frequency, so rods are proposed. A band too wide for the couplings
// (a resonator capacitor negative) is named at the bandwidth, the widest that builds.
TEST_F(TubularRoadTest, CalcOnTheProposedValuesSolvesOrSaysWhatLimits)
{
    struct Row {
        const char* f0;
        const char* bw;
        const char* limit; // empty: solves
    };
    const Row rows[] = {
        {"100", "1", ""},     {"100", "10", ""},     {"500", "5", ""},     {"500", "50", ""},
        {"1880", "60", ""},   {"1880", "188", ""},   {"5000", "50", ""},   {"5000", "500", ""},
        {"1880", "564", ""},  {"500", "150", "Bandwidth (MHz) must be at most "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.f0) + " / " + row.bw);
        std::fill(std::begin(SpecBlock->TubularDim), std::end(SpecBlock->TubularDim), 0.0);
        SpecBlock->RealisationLetter = 'I';
        ui.ClearMessages();
        std::string proposed, messages;
        CalcOnProposal(messages, &proposed);
        const int outcome = DesignBandpass(18, row.f0, row.bw, "5");
        if (*row.limit == '\0') {
            EXPECT_EQ(outcome, IdOk) << messages;
            EXPECT_EQ(proposed, "Rod");
            EXPECT_EQ(messages, "");
            for (int i = 1; i <= CircuitBlock->BranchCount; ++i)
                EXPECT_GT(TemBlock->gap[i], 0.0) << i << "\n" << listing_;
            ExpectMakeable();
        } else {
            EXPECT_EQ(outcome, IdCancel);
            for (const auto& m : ui.Messages())
                messages += m.text + "\n";
            EXPECT_NE(messages.find(row.limit), std::string::npos) << messages;
        }
    }
}

// A slug whose capacitor its two end fringes alone exceed would need a negative length:
// refused with the cause and what to change, nothing negative listed.
TEST_F(TubularRoadTest, ASlugSmallerThanItsFringesIsExplained)
{
    // 5 GHz low-pass: 1 pF capacitors, slugs of 0.99 of the tube give 2.4 pF of fringe.
    ScriptTube({"Rod", "1", "0.99", "0", "0.1"});
    SpecBlock->DesignType = 21;
    ui.OnDialog("LCLH_Spec", [](QDialog& d) {
        Edit(d, "N")->setText("5");
        Edit(d, "FC")->setText("5000");
        Edit(d, "BWC")->setText("0.1");
        Edit(d, "RP")->setText("0.1");
        Edit(d, "ZE")->setText("50");
        d.findChild<QComboBox*>("INPUT")->setCurrentIndex(1);
        d.findChild<QPushButton*>("Calc")->click();
        if (d.result() != QDialog::Accepted)
            d.findChild<QPushButton*>("Cancel")->click();
        return Outcome(d);
    });
    EXPECT_EQ(RunLCLHSpec(nullptr), IdCancel);
    ASSERT_EQ(ui.Messages().size(), 1u);
    const std::string message = ui.LastMessage();
    EXPECT_NE(message.find("its two end fringes give alone"), std::string::npos) << message;
    EXPECT_NE(message.find("use a smaller slug diameter"), std::string::npos) << message;
    EXPECT_EQ(listing_.find("-"), std::string::npos) << listing_;
    // A slug diameter of half the tube has a fringe a tenth as large: the same design solves.
    ui.ClearMessages();
    ScriptTube({"Rod", "1", "0.5", "0", "0.1"});
    EXPECT_EQ(RunLCLHSpec(nullptr), IdOk) << ui.LastMessage();
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
}

// A field that holds no number is named once, with the field selected, and nothing is
// written; the design the Calc before it dimensioned is the one kept on Close.
TEST_F(TubularRoadTest, ARefusedFieldKeepsTheLastCalcsDimensions)
{
    std::vector<unsigned char> solved;
    ui.OnDialog("TubeDimens", [&](QDialog& d) {
        d.findChild<QPushButton*>("Calc")->click();
        d.show(); // every caption reads in full at the opening size
        EXPECT_TRUE(testing::CaptionsFit(d));
        solved = testing::Bytes(*SpecBlock);
        EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        Edit(d, "IDT")->setText("abc");
        d.findChild<QPushButton*>("Calc")->click();
        EXPECT_TRUE(Edit(d, "IDT")->hasSelectedText());
        EXPECT_EQ(testing::Bytes(*SpecBlock), solved);
        d.findChild<QPushButton*>("Close")->click();
        return Outcome(d);
    });
    EXPECT_EQ(DesignBandpass(18, "1880", "60", "5"), IdOk);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.LastMessage(), "Inner Diameter (in) must be a number above 0 up to 10000");
    EXPECT_EQ(TemBlock->spacingsApplied, 1);
}


// The frames the window proposes are made by a shop: a 1880/60 MHz band-pass and a
// 1 GHz, 7-pole low-pass, Calc on the proposal. The band-pass had a 5.4-mil sleeve
// wall (1073-mil slugs in a 1084-mil tube); the low-pass had slugs 0.15 mm long.
// Either every slug, gap and wall is at least the stated minimum, or the window says
// which part is less and what forces it.
TEST_F(TubularRoadTest, TheProposedFrameIsMadeOrSaysWhatForcesIt)
{
    {
        SCOPED_TRACE("band-pass 1880/60");
        std::fill(std::begin(SpecBlock->TubularDim), std::end(SpecBlock->TubularDim), 0.0);
        std::string messages;
        CalcOnProposal(messages);
        EXPECT_EQ(DesignBandpass(18, "1880", "60", "5"), IdOk) << messages;
        EXPECT_EQ(messages, "");
        ExpectMakeable();
    }
    {
        SCOPED_TRACE("low-pass 1000, 7 poles");
        std::fill(std::begin(SpecBlock->TubularDim), std::end(SpecBlock->TubularDim), 0.0);
        SpecBlock->TubularDim[TubeDim::SleeveEr] = 2.1;
        ui.ClearMessages();
        std::string messages;
        CalcOnProposal(messages);
        SpecBlock->DesignType = 21;
        ScriptCoaxialLowpass("7", "1000");
        EXPECT_EQ(RunLCLHSpec(nullptr), IdOk) << messages;
        EXPECT_EQ(messages, "");
        ExpectMakeable();
    }
    for (const char* sd : {"0.99", "0.985"}) {
        SCOPED_TRACE(std::string("low-pass typed 1 in tube, slugs ") + sd);
        ui.ClearMessages();
        ScriptTube({"Rod", "1", sd, "0", "0.1"});
        SpecBlock->DesignType = 21;
        ScriptCoaxialLowpass("7", "1000");
        RunLCLHSpec(nullptr);
        // Solved, and told what a shop cannot make and why: the sleeve wall of 0.005 in,
        // or a slug too short for its diameter.
        const std::string said = ui.Messages().empty() ? "" : ui.Messages().front().text;
        EXPECT_NE(said.find("a shop can hold: use a smaller slug diameter"), std::string::npos) << said;
    }
}

} // namespace
} // namespace corvane

namespace corvane {
namespace {

// A coaxial low-pass whose slug lines hold more inductance than the rods beside them
// need (rods of -7.347 degrees were once kept at an external impedance of 0.05 ohm). The
// share of the slugs falls as the external impedance rises and as the slug impedance
// falls (a larger slug in the same tube). On the frame the tube window opens with, the
// low-pass dialog refuses the impedance before that window opens, naming the least that
// builds; on a frame typed in the window, the window names the least slug diameter.
// Each named value typed back builds, 1 % and 10 % beyond are refused naming the same.
class CoaxialLowpassRodsTest : public TubularRoadTest {
protected:
    void SetUp() override
    {
        TubularRoadTest::SetUp();
        CopyText(HomeDir, std::string(CORVANE_SOURCE_DIR) + "/data"); // the tabled g-values
    }

    struct Spec {
        const char* fc;
        const char* bwc;
        const char* ratio;
        const char* order = "5";
        const char* ripple = "0.01";
        const char* transfer = nullptr; // the transfer function's button; the stored one where null
    };

    // The low-pass dialog at ZE; its Calc, then, where the tube window opens, Calc there on
    // what it shows with the slug diameter SD typed unless empty. What was said goes to
    // messages_, where the cursor was left to focused_ (the window's field where the
    // window refused); the outcome.
    int Design(const Spec& spec, const std::string& ze, const std::string& sd = "", char realisation = 'R')
    {
        messages_.clear();
        focused_.clear();
        tubeOpened_ = false;
        ui.ClearMessages();
        listing_.clear();
        // The window's proposal follows the design: each trial starts from none.
        std::fill(std::begin(SpecBlock->TubularDim), std::end(SpecBlock->TubularDim), 0.0);
        SpecBlock->TubularDim[TubeDim::SleeveEr] = 2.1;
        SpecBlock->RealisationLetter = realisation;
        // Rods taken in a window opened with coils are asked one by one: the proposals kept.
        ui.OnDialog("ProtoInput", [](QDialog&) { return IdOk; });
        ui.OnDialog("TubeDimens", [this, sd](QDialog& d) {
            tubeOpened_ = true;
            testing::ShowWithFocus(d);
            d.findChild<QComboBox*>("RL")->setCurrentText("Rod");
            if (!sd.empty())
                Edit(d, "SDT")->setText(QString::fromStdString(sd));
            d.findChild<QPushButton*>("Calc")->setFocus();
            d.findChild<QPushButton*>("Calc")->click();
            QWidget* focus = d.focusWidget();
            if (focus != nullptr && qobject_cast<QLineEdit*>(focus) != nullptr)
                focused_ = focus->objectName().toStdString();
            listing_ = d.findChild<QPlainTextEdit*>("Memo1")->toPlainText().toStdString();
            d.findChild<QPushButton*>("Close")->click();
            return Outcome(d);
        });
        SpecBlock->DesignType = 21;
        ui.OnDialog("LCLH_Spec", [this, spec, ze](QDialog& d) {
            testing::ShowWithFocus(d);
            if (spec.transfer != nullptr)
                d.findChild<QRadioButton*>(spec.transfer)->click();
            Edit(d, "N")->setText(spec.order);
            Edit(d, "FC")->setText(spec.fc);
            Edit(d, "BWC")->setText(spec.bwc);
            Edit(d, "RP")->setText(spec.ripple);
            Edit(d, "T")->setText(spec.ratio);
            Edit(d, "ZE")->setText(QString::fromStdString(ze));
            d.findChild<QComboBox*>("INPUT")->setCurrentIndex(0);
            d.findChild<QPushButton*>("Calc")->setFocus();
            d.findChild<QPushButton*>("Calc")->click();
            if (!tubeOpened_ && d.focusWidget() != nullptr)
                focused_ = d.focusWidget()->objectName().toStdString();
            if (d.result() != QDialog::Accepted)
                d.findChild<QPushButton*>("Cancel")->click();
            return Outcome(d);
        });
        const int outcome = RunLCLHSpec(nullptr);
        for (const auto& m : ui.Messages())
            if (messages_.find(m.text) == std::string::npos)
                messages_ += m.text + "\n";
        return outcome;
    }

    // The value the message names after PREFIX; NaN where it names none.
    double Named(const std::string& prefix) const
    {
        const auto at = messages_.find(prefix);
        return at == std::string::npos ? std::nan("") : std::stod(messages_.substr(at + prefix.size()));
    }

    void ExpectNothingNegative() const
    {
        for (int i = 1; i <= CircuitBlock->BranchCount; ++i) {
            const BranchRecord& b = CircuitBlock->Branch[i];
            if (b.Kind == BranchKind::TLine) {
                EXPECT_GT(b.Value2, 0.0) << "line " << i;
            }
            EXPECT_GE(TemBlock->gap[i], 0.0) << i;
            EXPECT_GE(TemBlock->width[i], 0.0) << i;
        }
        EXPECT_EQ(listing_.find("-"), std::string::npos) << listing_;
        EXPECT_EQ(listing_.find("nan"), std::string::npos) << listing_;
    }

    std::string messages_, focused_;
    bool tubeOpened_ = false;
};

TEST_F(CoaxialLowpassRodsTest, AnImpedanceTooLowForTheRodsIsRefusedBeforeTheTubeWindow)
{
    // A design last made with coils opens the window in coil mode: where coils cannot be
    // wound there, rods are what it turns to, and they are judged before it opens too.
    struct Row {
        Spec spec;
        const char* ze;
        char realisation = 'R';
    };
    const Row rows[] = {{{"1880", "3", "1"}, "0.05"},
                        {{"1880", "3", "1"}, "0.5"},
                        {{"500", "0.1", "1"}, "0.1"},
                        {{"8819.626155", "12.435123", "7.452933"}, "0.2"},
                        {{"1880", "3", "1"}, "0.5", 'I'},
                        {{"500", "0.1", "1"}, "0.1", 'I'},
                        // Drawn: rods that build again well below the first impedance up
                        // from the typed one at which they are long enough.
                        {{"7417.58319", "300", "0.673101801", "4", "0.0398905495", "G_12"}, "0.845449082"}};
    const std::string prefix = "External Impedance (Ohm) must be at least ";
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.spec.fc) + " MHz at " + row.ze + " ohm, " + row.realisation);
        EXPECT_EQ(Design(row.spec, row.ze, "", row.realisation), IdCancel) << messages_;
        EXPECT_FALSE(tubeOpened_) << messages_;
        EXPECT_EQ(focused_, "ZE") << messages_;
        const double limit = Named(prefix);
        ASSERT_TRUE(std::isfinite(limit)) << messages_;
        // Beyond it refused: where at the impedance, naming the same; just below the edge
        // the window may solve and the kept rods then be refused by the buildable-part rule.
        for (const double beyond : {1.01, 1.1}) {
            EXPECT_EQ(Design(row.spec, FormatText("%.9g", limit / beyond), "", row.realisation), IdCancel)
                << messages_;
            if (!tubeOpened_) {
                EXPECT_EQ(focused_, "ZE");
                EXPECT_EQ(Named(prefix), limit) << messages_;
            }
        }
        EXPECT_EQ(Design(row.spec, FormatText("%.9g", limit), "", row.realisation), IdOk) << messages_;
        EXPECT_EQ(messages_, "");
        ExpectNothingNegative();
    }
}

TEST_F(CoaxialLowpassRodsTest, ASlugTooThinForTheRodsNamesTheSlugDiameterInTheTubeWindow)
{
    struct Row {
        Spec spec;
        const char* sd; // typed in the window: a tenth or less of the proposed tube
    };
    const Row rows[] = {{{"1880", "0.1", "1"}, "0.1"}, {{"1000", "0.1", "1"}, "0.2"}, {{"500", "0.1", "1"}, "0.3"}};
    const std::string prefix = "Slug Diameter (in) must be at least ";
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.spec.fc) + " MHz, slugs " + row.sd);
        EXPECT_EQ(Design(row.spec, "50", row.sd), IdCancel) << messages_;
        EXPECT_TRUE(tubeOpened_);
        EXPECT_EQ(focused_, "SDT") << messages_;
        const double limit = Named(prefix);
        ASSERT_TRUE(std::isfinite(limit)) << messages_;
        for (const double beyond : {1.01, 1.1}) {
            EXPECT_EQ(Design(row.spec, "50", FormatText("%.9g", limit / beyond)), IdCancel) << messages_;
            EXPECT_EQ(focused_, "SDT");
            EXPECT_EQ(Named(prefix), limit) << messages_;
        }
        EXPECT_EQ(Design(row.spec, "50", FormatText("%.9g", limit)), IdOk) << messages_;
        EXPECT_EQ(messages_, "");
        ExpectNothingNegative();
    }
}

} // namespace
} // namespace corvane

