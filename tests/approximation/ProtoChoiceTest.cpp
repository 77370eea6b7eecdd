// Prototype choice by transfer function: which generator runs, and what the user
// sees when a path fails or is not available.

#include <cmath>
#include <numbers>

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "approximation/GValFile.h"
#include "approximation/ProtoChoice.h"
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

TEST_F(ProtoChoiceTest, TableFailureEndsWithTheErrorMessage)
{
    // No gval.dat in the working folder.
    Specify(TransferBessel, 3, 3.0, 0.0);
    EXPECT_NE(MakeLowpassPrototype(), 0);
    ASSERT_EQ(ui.Messages().size(), 2u);
    EXPECT_EQ(ui.Messages()[0].text, GValNoFileMessage);
    EXPECT_EQ(ui.Messages()[1].text, PrototypeErrorMessage);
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

TEST_F(ProtoChoiceTest, DesignedPrototypesKeepTheReferenceOrAreRefused)
{
    struct Case {
        int code;
        const char* refusal;
    };
    for (const Case c : {Case{TransferElliptic, EllipticUnavailableMessage}, Case{TransferPolePlaced, PolePlacerUnavailableMessage}}) {
        Specify(c.code, 5, 0.1, 0.1);
        SpecBlock->GValue[1] = 1.1468;
        const auto before = Bytes(*SpecBlock);

        ui.ClearMessages();
        ui.AnswerNext(IdNo);
        EXPECT_EQ(MakeLowpassPrototype(), 0);
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.Messages()[0].text, NewReferenceQuestion);
        EXPECT_EQ(Bytes(*SpecBlock), before);

        ui.ClearMessages();
        ui.AnswerNext(IdYes);
        EXPECT_EQ(MakeLowpassPrototype(), 1);
        EXPECT_EQ(ui.LastMessage(), c.refusal);
        EXPECT_EQ(Bytes(*SpecBlock), before);
    }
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
