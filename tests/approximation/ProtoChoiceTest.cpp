// Prototype choice by transfer function: which generator runs, and what the user
// sees when a path fails or is not available.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "design/TextFormat.h"
#include "prototype/GValFile.h"
#include "prototype/ProtoChoice.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;

class ProtoChoiceTest : public DesignStateTest {
protected:
    void Specify(int transferType, int n, double cutoffDb, double rippleDb)
    {
        SpecBlock->TransferType = transferType;
        SpecBlock->Order = n;
        SpecBlock->BandwidthLevelDb = cutoffDb;
        SpecBlock->RippleDb = rippleDb;
        SpecBlock->TerminationRatio = 1.0;
    }
};

TEST_F(ProtoChoiceTest, ZeroRippleGivesButterworthOtherwiseChebyshev)
{
    // Butterworth, equal terminations, edge of the half-power level at 1:
    // g(k) = 2 sin((2k-1) pi / 2N) (Matthaei-Young-Jones sec. 4.05).
    Specify(TransferChebyshev, 3, 10 * std::log10(2.0), 0.0);
    EXPECT_EQ(MakeLowpassPrototype(), 0);
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(SpecBlock->GValue[k], 2 * std::sin((2 * k - 1) * std::numbers::pi / 6), 1e-5) << k;

    // Chebyshev 0.5 dB N = 3 (Matthaei-Young-Jones table 4.05-2(a), four decimals).
    Specify(TransferChebyshev, 3, 0.5, 0.5);
    EXPECT_EQ(MakeLowpassPrototype(), 0);
    EXPECT_NEAR(SpecBlock->GValue[1], 1.5963, 1e-4);
    EXPECT_NEAR(SpecBlock->GValue[2], 1.0967, 1e-4);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(ProtoChoiceTest, TableFailureShowsOneMessage)
{
    // No gval.dat in the working folder: the reader's own message, no second box.
    Specify(TransferBessel, 3, 3.0, 0.0);
    EXPECT_NE(MakeLowpassPrototype(), 0);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, GValNoFileMessage);
}

TEST_F(ProtoChoiceTest, TypedValuesAreAcceptedOrCancelled)
{
    Specify(TransferUserG, 2, 3.0, 0.0);
    ui.OnDialog("ProtoInput", [](QDialog& d) {
        d.findChild<QPlainTextEdit*>("Memo1")->setPlainText("G0= 1\nG1= 1.5\nG2= 0.7\nG3= 2\n");
        d.findChild<QPushButton*>("Calc")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    EXPECT_EQ(MakeLowpassPrototype(), 0);
    EXPECT_EQ(SpecBlock->GValue[1], 1.5);
    EXPECT_EQ(SpecBlock->GValue[3], 2.0);
    EXPECT_TRUE(ui.Messages().empty());

    for (int code : {TransferUserG, TransferUserKQ}) {
        SpecBlock->TransferType = code;
        ui.ClearMessages();
        const auto before = Bytes(*SpecBlock);
        ui.OnDialog("ProtoInput", [](QDialog& d) {
            d.findChild<QPlainTextEdit*>("Memo1")->setPlainText("G0= 9\nG1= 9\n");
            d.findChild<QPushButton*>("Cancel")->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        EXPECT_EQ(MakeLowpassPrototype(), 1);
        EXPECT_EQ(ui.LastMessage(), PrototypeErrorMessage);
        EXPECT_EQ(Bytes(*SpecBlock), before);
    }
}

// A stored prototype of order n: g0 .. g(n+1) set, the entries above clear.
void StorePrototype(int n)
{
    for (int k = 0; k <= n + 1; ++k)
        SpecBlock->GValue[k] = 1.0 + 0.1 * k;
}

TEST_F(ProtoChoiceTest, DesignedPrototypesKeepTheReferenceOfTheSameOrder)
{
    for (const int code : {TransferElliptic, TransferPolePlaced}) {
        Specify(code, 5, 0.1, 0.1);
        StorePrototype(5);
        const auto before = Bytes(*SpecBlock);

        ui.ClearMessages();
        ui.AnswerNext(IdNo);
        EXPECT_EQ(MakeLowpassPrototype(), 0);
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0].text, NewReferenceQuestion);
        EXPECT_EQ(Bytes(*SpecBlock), before);
    }
    // "Yes" opens the pole placer; quitting it is a failure of the prototype.
    ui.ClearMessages();
    ui.AnswerNext(IdYes);
    ui.OnDialog("Placer", [](QDialog&) { return IdCancel; });
    EXPECT_EQ(MakeLowpassPrototype(), 1);
    EXPECT_EQ(ui.LastMessage(), PrototypeErrorMessage);
}

TEST_F(ProtoChoiceTest, KeepingAReferenceOfAnotherOrderIsRefused)
{
    // The order changed from 3 to 5 (or no prototype exists yet): a ladder from the old
    // values would have a zero element or a 0-ohm end, so "No" cannot stand.
    for (const int code : {TransferElliptic, TransferPolePlaced}) {
        for (const int stored : {0, 3, 7}) {
            SCOPED_TRACE(stored);
            Specify(code, 5, 0.1, 0.1);
            std::fill(std::begin(SpecBlock->GValue), std::end(SpecBlock->GValue), 0.0);
            if (stored > 0)
                StorePrototype(stored);
            const auto before = Bytes(*SpecBlock);
            ui.ClearMessages();
            ui.AnswerNext(IdNo);
            EXPECT_NE(MakeLowpassPrototype(), 0);
            EXPECT_EQ(ui.LastMessage(), ReferenceOrderMessage);
            EXPECT_EQ(Bytes(*SpecBlock), before);
        }
    }
}

TEST_F(ProtoChoiceTest, EllipticDesignReportsItsRipple)
{
    // Shape factor 2 and 30 dB at order 3 with the 3-dB cut-off: the ripple the design
    // arrives at (0.14254 dB for this case) is what the notice shows.
    Specify(TransferElliptic, 3, 3.0, 0.5);
    ui.AnswerNext(IdYes);
    ui.TypeNext("2, 30");
    EXPECT_EQ(MakeLowpassPrototype(), 0);
    ASSERT_EQ(ui.Messages().size(), 3u); // the question, the value box, the notice
    EXPECT_EQ(ui.Messages()[1].caption, "Enter Elliptic Shape Factor");
    EXPECT_EQ(ui.Messages()[2].text, FormatText("Passband Ripple = %7.5f ", SpecBlock->RippleDb));
    EXPECT_NEAR(SpecBlock->RippleDb, 0.14254, 0.002);
    EXPECT_GT(SpecBlock->GValueZero[2], 0.0);
}

TEST_F(ProtoChoiceTest, FailedEllipticDesignKeepsThePrototype)
{
    // Order 21 needs ten finite zeros: refused, and the previous prototype stays.
    Specify(TransferElliptic, 21, 3.0, 0.5);
    StorePrototype(5);
    for (int k = 0; k <= 6; ++k)
        SpecBlock->KQValue[k] = 0.5;
    ui.AnswerNext(IdYes);
    ui.TypeNext("1.5, 40");
    auto expected = *SpecBlock;
    expected.ShapeFactor = 1.5;
    expected.StopbandDb = 40.0;
    EXPECT_EQ(MakeLowpassPrototype(), 1);
    ASSERT_EQ(ui.Messages().size(), 3u); // the question, the value box, the one error
    EXPECT_EQ(ui.Messages()[2].text, "Too many finite zeros!");
    EXPECT_EQ(Bytes(*SpecBlock), Bytes(expected));
}

TEST_F(ProtoChoiceTest, TypedGValuesBringTheirOwnKAndQ)
{
    // K and Q of an older prototype must not survive typed g-values:
    // k01 = 1/(g0 g1), k12 = 1/sqrt(g1 g2), q = 1/(g2 g3).
    Specify(TransferUserG, 2, 3.0, 0.0);
    for (int k = 0; k <= 5; ++k)
        SpecBlock->KQValue[k] = 9.0;
    ui.OnDialog("ProtoInput", [](QDialog& d) {
        d.findChild<QPlainTextEdit*>("Memo1")->setPlainText("G0= 1\nG1= 1.5\nG2= 0.6\nG3= 2\n");
        d.findChild<QPushButton*>("Calc")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    EXPECT_EQ(MakeLowpassPrototype(), 0);
    EXPECT_DOUBLE_EQ(SpecBlock->KQValue[0], 1.0 / 1.5);
    EXPECT_DOUBLE_EQ(SpecBlock->KQValue[1], 1.0 / std::sqrt(1.5 * 0.6));
    EXPECT_DOUBLE_EQ(SpecBlock->KQValue[2], 1.0 / (0.6 * 2.0));
}

TEST_F(ProtoChoiceTest, UnknownTransferTypeDoesNothing)
{
    for (int code : {0, -1, 9, 100}) {
        Specify(code, 5, 0.1, 0.1);
        const auto before = Bytes(*SpecBlock);
        EXPECT_EQ(MakeLowpassPrototype(), 0);
        EXPECT_EQ(Bytes(*SpecBlock), before);
    }
    EXPECT_TRUE(ui.Messages().empty());
}

} // namespace
} // namespace corvane
