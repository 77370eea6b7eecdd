// The Auto Select dialog driven headless: what it shows, the memo of rejection points,
// bounded counts, invalid points, the order line, the Q and loss trade, and how it closes.

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "design/DefaultDesign.h"
#include "approximation/forms/AutoSelectDialog.h"
#include "support/DesignState.h"
#include "support/DialogFocus.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

bool AllBuilt(int) { return true; }
bool NoneBuilt(int) { return false; }

class AutoSelctTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign();
        SPECDAT& s = *SpecBlock;
        s.DesignType = 3;
        s.FilterClass = 'B';
        s.CenterFrequency = 1e9;
        s.Bandwidth = 40e6;
        s.BandwidthLevelDb = 0.01;
        s.RippleDb = 0.01;
        s.TerminationRatio = 1;
    }
    static QLineEdit* Edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }
    static void Type(QDialog& d, const char* name, const char* text)
    {
        Edit(d, name)->setText(text);
        emit Edit(d, name)->editingFinished();
    }
    static QString Memo(QDialog& d) { return d.findChild<QPlainTextEdit*>("ListBox1")->toPlainText(); }
    static void SetMemo(QDialog& d, const char* text) { d.findChild<QPlainTextEdit*>("ListBox1")->setPlainText(text); }
    static void Calc(QDialog& d) { d.findChild<QPushButton*>("Calc")->click(); }
    static QListWidget* List(QDialog& d) { return d.findChild<QListWidget*>("Select"); }
};

TEST_F(AutoSelctTest, ShowsTheBandpassSpecification)
{
    TAutoSelct d(nullptr, AllBuilt);
    EXPECT_EQ(d.objectName().toStdString(), "AutoSelct");
    EXPECT_EQ(d.findChild<QLabel*>("L1")->text().toStdString(), "Center Frequency (MHz):");
    EXPECT_EQ(Edit(d, "D1")->text().toStdString(), "1000.00000");
    EXPECT_EQ(Edit(d, "D2")->text().toStdString(), "  40.00000");
    EXPECT_EQ(d.findChild<QLabel*>("FoLossL")->text().toStdString(), " Loss at Fo:");
    EXPECT_EQ(d.findChild<QGroupBox*>("Rejection")->title().toStdString(),
              "Rejection Bandwidths (MHz), Spec (dB), Actual (dB)");
    EXPECT_EQ(Memo(d).toStdString(), "1)       60,       40,        0");
}

TEST_F(AutoSelctTest, OnePointGivesItsOrderAndTheConstructions)
{
    TAutoSelct d(nullptr, AllBuilt);
    SetMemo(d, "1) 60, 40, 0");
    Calc(d);
    EXPECT_EQ(Edit(d, "Order")->text().toStdString(), "9 poles, Step 1");
    EXPECT_EQ(Memo(d).toStdString(), "1)       60,       40,    42.84");
    EXPECT_EQ(SpecBlock->Order, 9);
    // The loss of the default Q, then the Q for it: 500 comes back.
    EXPECT_EQ(Edit(d, "UnQ")->text().trimmed().toStdString(), "500");
    EXPECT_GT(List(d)->count(), 0);
}

// The order field shows its whole text, the largest order and step included.
TEST_F(AutoSelctTest, OrderFieldShowsItsWholeText)
{
    TAutoSelct d(nullptr, AllBuilt);
    d.show();
    d.layout()->activate();
    QLineEdit* order = Edit(d, "Order");
    const QString widest = "24 poles, Step 10";
    EXPECT_LE(order->fontMetrics().horizontalAdvance(widest), order->width() - 10) << order->width();
}

TEST_F(AutoSelctTest, TwoPointsShowTheLargestOrderAndItsStep)
{
    TAutoSelct d(nullptr, AllBuilt);
    Type(d, "NSB", "2");
    EXPECT_EQ(Memo(d).count('\n'), 1); // rebuilt with two lines, the old not read
    SetMemo(d, "1) 80, 40, 0\n2) 120, 40, 0"); // ratios 2 and 3: 7 and 5 poles
    Calc(d);
    EXPECT_EQ(Edit(d, "Order")->text().toStdString(), "7 poles, Step 1");
}

// Calc again on the memo it shows gives the same order: the points are shown with the
// digits that read back (150.04 MHz at 89.01 dB needs 7 poles, 150 MHz 8).
TEST_F(AutoSelctTest, CalcAgainOnTheShownMemoGivesTheSameOrder)
{
    TAutoSelct d(nullptr, AllBuilt);
    SetMemo(d, "1) 150.04, 89.01, 0");
    Calc(d);
    EXPECT_EQ(Edit(d, "Order")->text().toStdString(), "7 poles, Step 1");
    const QString shown = Memo(d);
    EXPECT_TRUE(shown.contains("150.04") && shown.contains("89.01")) << shown.toStdString();
    Calc(d);
    EXPECT_EQ(Edit(d, "Order")->text().toStdString(), "7 poles, Step 1");
    EXPECT_EQ(Memo(d).toStdString(), shown.toStdString());
}

TEST_F(AutoSelctTest, CountsAreBoundedWhereTheyAreRead)
{
    TAutoSelct d(nullptr, AllBuilt);
    Type(d, "NSB", "500");
    EXPECT_EQ(Edit(d, "NSB")->text().toStdString(), "10");
    EXPECT_EQ(Memo(d).split('\n').size(), 10);
    Type(d, "NSB", "-3");
    EXPECT_EQ(Edit(d, "NSB")->text().toStdString(), "1");
    EXPECT_EQ(d.Data().RejectionCount, 1);
}

TEST_F(AutoSelctTest, InvalidRejectionBandwidthIsSaidAndReset)
{
    TAutoSelct d(nullptr, AllBuilt);
    SetMemo(d, "1) 40, 40, 0"); // equal to the pass bandwidth
    Calc(d);
    EXPECT_TRUE(ui.Showed("Rejection Frequency 1 is invalid"));
    EXPECT_DOUBLE_EQ(d.Data().RejectionRatio[1], 1.5);
}

TEST_F(AutoSelctTest, LossAndQTrade)
{
    TAutoSelct d(nullptr, AllBuilt);
    Calc(d);
    const double fo = d.Data().LossAtFo;
    Type(d, "UnQ", "1000");
    EXPECT_NEAR(d.Data().LossAtFo, fo / 2, 1e-9); // the loss goes as 1/Q
    Type(d, "FcLoss", "3");
    EXPECT_NEAR(d.Data().LossAtFc, 3, 1e-6);
    EXPECT_EQ(Edit(d, "FcLoss")->text().toStdString(), "   3.00000");
    Type(d, "FoLoss", "0"); // unreachable: said for the field, nothing changes
    EXPECT_TRUE(ui.Showed(std::string("Loss at Fo ") + LossTargetCause));
    EXPECT_NEAR(d.Data().LossAtFc, 3, 1e-6);
}

TEST_F(AutoSelctTest, ExcessiveQClosesCancelledAndNoDesignLineCancels)
{
    {
        TAutoSelct d(nullptr, AllBuilt);
        d.setVisible(false);
        Calc(d);
        Type(d, "UnQ", "6000");
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(List(d)->item(0)->text().toStdString(), "No standard design exists");
        EXPECT_EQ(List(d)->count(), 4);
    }
    {
        SpecBlock->CenterFrequency = 5e10; // nothing suits
        TAutoSelct d(nullptr, AllBuilt);
        SetMemo(d, "1) 60, 40, 0");
        Calc(d);
        ASSERT_EQ(List(d)->count(), 4);
        const int before = SpecBlock->DesignType;
        List(d)->setCurrentRow(2);
        emit List(d)->itemClicked(List(d)->item(2));
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(SpecBlock->DesignType, before);
    }
}

TEST_F(AutoSelctTest, ConstructionWithoutItsDialogIsRefused)
{
    TAutoSelct d(nullptr, NoneBuilt);
    Calc(d);
    const int before = SpecBlock->DesignType;
    emit List(d)->itemClicked(List(d)->item(0));
    EXPECT_EQ(ui.LastMessage(), "This Design Routine not completed Yet!");
    EXPECT_EQ(SpecBlock->DesignType, before);
    EXPECT_EQ(d.result(), 0);
}

TEST_F(AutoSelctTest, LowpassShowsFourTimesTheCutoff)
{
    SpecBlock->DesignType = 1;
    SpecBlock->FilterClass = 'L';
    SpecBlock->Bandwidth = 3e9;
    TAutoSelct d(nullptr, AllBuilt);
    EXPECT_EQ(Edit(d, "D2")->text().toStdString(), "4000.00000");
    EXPECT_EQ(d.findChild<QLabel*>("L2")->text().toStdString(), "Upper Stopband (MHz):");
    EXPECT_EQ(d.findChild<QLabel*>("FoLossL")->text().toStdString(), " Loss at DC:");
}

// Low-pass and high-pass: a cut-off above a quarter of the highest frequency a field takes
// was refused at the upper edge, which the form wrote as 4 x the cut-off on every edit.
// The proposed edge stays within the field's range, a typed edge is kept through later
// edits, and a cut-off beyond the range is refused at its own field.
TEST_F(AutoSelctTest, TheUpperEdgeIsKeptAndTheCutoffRefusedAtItsOwnField)
{
    for (const int type : {1, 2}) {
        SCOPED_TRACE(type);
        SetUp();
        SpecBlock->DesignType = type;
        SpecBlock->FilterClass = type == 1 ? 'L' : 'H';
        TAutoSelct d(nullptr, AllBuilt);
        if (!testing::ShowWithFocus(d))
            GTEST_SKIP() << "this platform gives the offscreen dialog no focus";
        const std::string upper = d.findChild<QLabel*>("L2")->text().toStdString();
        const std::string edge = upper.substr(0, upper.size() - 1);
        Type(d, "D1", "300000");
        SetMemo(d, type == 1 ? "1) 400000, 40, 0" : "1) 200000, 40, 0");
        ui.ClearMessages();
        Calc(d);
        for (const auto& m : ui.Messages())
            EXPECT_EQ(m.text.find(edge), std::string::npos) << m.text;
        EXPECT_NE(Edit(d, "Order")->text().toStdString().find("poles"), std::string::npos);

        Type(d, "D2", "5000");
        Type(d, "D1", "2000");
        EXPECT_DOUBLE_EQ(Edit(d, "D2")->text().toDouble(), 5000.0);
        EXPECT_DOUBLE_EQ(SpecBlock->Bandwidth, 5e9);

        Edit(d, "D1")->setText("2000000");
        ui.ClearMessages();
        Calc(d);
        ASSERT_FALSE(ui.Messages().empty());
        EXPECT_EQ(ui.Messages().front().text.rfind("CutOff Frequency (MHz) must be", 0), 0u)
            << ui.Messages().front().text;
        EXPECT_TRUE(Edit(d, "D1")->hasFocus());
    }
}

// A band typed with more digits than the field's five decimals shows reads back as typed:
// 3.759996 GHz was shown as 3.76000 and then refused as twice the centre of 1.88.
TEST_F(AutoSelctTest, ATypedBandIsShownWithTheDigitsItNeeds)
{
    DimBlock->FrequencyFactor = 1e9;
    CopyText(DimBlock->FrequencyUnit, "GHz");
    TAutoSelct d(nullptr, AllBuilt);
    Type(d, "D1", "1.88");
    Type(d, "D2", "3.759996");
    EXPECT_DOUBLE_EQ(Edit(d, "D2")->text().toDouble(), 3.759996) << Edit(d, "D2")->text().toStdString();
    SetMemo(d, "1) 5, 40, 0");
    ui.ClearMessages();
    Calc(d);
    for (const auto& m : ui.Messages())
        EXPECT_EQ(m.text.find("below twice"), std::string::npos) << m.text;
    EXPECT_DOUBLE_EQ(SpecBlock->Bandwidth, 3.759996e9);
}

} // namespace
} // namespace corvane
