// The fields of the low/high-pass and narrow-band dialogs refuse, with the field's own
// message, what the chosen construction can never build: a single termination for
// stubs with inverters, fewer than two poles for coupled resonators and the LC tubular. The refusal takes
// the focus to the field with its text selected, the dialog stays open and the design
// stays as it was; the other constructions of the same dialog still take the value.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "approximation/forms/LowHighpassSpecDialog.h"
#include "approximation/forms/SpecFields.h"
#include "design/SingleTermination.h"
#include "approximation/forms/NarrowbandSpecDialog.h"
#include "prototype/ProtoChoice.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/DialogFocus.h"
#include "synthesis/NarrowBand.h"

namespace corvane {
namespace {

using testing::Bytes;

QLineEdit* Edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }

class StubAndCouplingFields : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "Ohm"});
        SpecBlock->TransferType = TransferChebyshev;
        SpecBlock->Order = 5;
        SpecBlock->CenterFrequency = 1e9;
        SpecBlock->Bandwidth = 3e7;
        SpecBlock->BandwidthLevelDb = 0.1;
        SpecBlock->RippleDb = 0.1;
        SpecBlock->TerminationRatio = 1.0;
        SpecBlock->SystemImpedance = 50.0;
        SpecBlock->InternalImpedance = 50.0;
        SpecBlock->ResonatorLengthDeg = 45.0;
        SpecBlock->FirstElement = 'P';
        CircuitBlock->BranchCount = 1;
        CircuitBlock->Branch[1].Kind = BranchKind::R;
        CircuitBlock->Branch[1].Value1 = 12.0;
    }

    // What the refusal of `field` left: the message, whether the field had the focus
    // with its whole text selected, whether the dialog closed.
    struct Refusal {
        std::string message;
        bool focused = false;
        bool selected = false;
        bool closed = true;
    };

    // Runs the dialog `name` (opened by `open`), types `text` into `field`, presses Calc.
    Refusal CalcWith(const char* name, const std::function<int()>& open, const char* field, const char* text)
    {
        Refusal seen;
        ui.ClearMessages();
        ui.OnDialog(name, [&](QDialog& d) {
            testing::ShowWithFocus(d);
            Edit(d, field)->setText(QString::fromLatin1(text));
            d.findChild<QPushButton*>("Calc")->click();
            QLineEdit* edit = Edit(d, field);
            seen.focused = QApplication::focusWidget() == edit || edit->hasFocus();
            seen.selected = edit->selectedText() == edit->text() && !edit->text().isEmpty();
            seen.closed = d.result() == QDialog::Accepted;
            return seen.closed ? IdOk : IdCancel;
        });
        open();
        seen.message = ui.LastMessage();
        return seen;
    }
};

TEST_F(StubAndCouplingFields, StubsWithInvertersRefuseASingleTermination)
{
    SpecBlock->DesignType = 26;
    const auto spec = Bytes(*SpecBlock);
    const auto circuit = Bytes(*CircuitBlock);
    const Refusal r = CalcWith("LCLH_Spec", [] { return RunLCLHSpec(nullptr); }, "T", "0");
    EXPECT_EQ(r.message, TwoEndsRatioMessage);
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_TRUE(r.focused);
    EXPECT_TRUE(r.selected);
    EXPECT_FALSE(r.closed);
    EXPECT_EQ(Bytes(*SpecBlock), spec);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    // Any ratio above 0 is the field's: the design is kept, or refused for a part no
    // shop builds (its inverter lines reach 1000 ohm), never for the single termination.
    const Refusal above = CalcWith("LCLH_Spec", [] { return RunLCLHSpec(nullptr); }, "T", "1e-3");
    EXPECT_TRUE(above.closed || above.message.rfind("Element values out of range: ", 0) == 0) << above.message;
    EXPECT_NE(above.message, TwoEndsRatioMessage);
}

// The lumped ladders and plain stubs of the same dialog are still offered a single
// termination.
TEST_F(StubAndCouplingFields, OtherLowHighpassTypesKeepTheSingleTermination)
{
    for (int type : {20, 24}) {
        SCOPED_TRACE(type);
        SpecBlock->DesignType = type;
        const Refusal r = CalcWith("LCLH_Spec", [] { return RunLCLHSpec(nullptr); }, "T", "0");
        EXPECT_TRUE(r.closed) << r.message;
        EXPECT_EQ(SpecBlock->TerminationRatio, 0.0);
    }
}

TEST_F(StubAndCouplingFields, CoupledResonatorsRefuseASinglePole)
{
    for (int type : {13, 14, 15}) {
        SCOPED_TRACE(type);
        SpecBlock->DesignType = type;
        const auto spec = Bytes(*SpecBlock);
        const auto circuit = Bytes(*CircuitBlock);
        const Refusal r = CalcWith("NBB_Spec", [] { return RunNBBSpec(nullptr); }, "N", "1");
        EXPECT_EQ(r.message, CoupledOrderMessage);
        EXPECT_EQ(ui.Messages().size(), 1u);
        EXPECT_TRUE(r.focused);
        EXPECT_TRUE(r.selected);
        EXPECT_FALSE(r.closed);
        EXPECT_EQ(Bytes(*SpecBlock), spec);
        EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    }
}

// The LC tubular couples its resonators too: a single pole is refused at the order,
// naming the orders it builds in its own words (not the coupled resonators').
TEST_F(StubAndCouplingFields, LcTubularRefusesASinglePoleAtTheOrder)
{
    SpecBlock->DesignType = 17;
    SpecBlock->InternalImpedance = 5.0;
    const auto spec = Bytes(*SpecBlock);
    const auto circuit = Bytes(*CircuitBlock);
    const Refusal r = CalcWith("NBB_Spec", [] { return RunNBBSpec(nullptr); }, "N", "1");
    EXPECT_EQ(r.message, "Order of an LC tubular must be from 2 to 23!");
    EXPECT_EQ(ui.Messages().size(), 1u);
    EXPECT_TRUE(r.focused);
    EXPECT_TRUE(r.selected);
    EXPECT_FALSE(r.closed);
    EXPECT_EQ(Bytes(*SpecBlock), spec);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
}

} // namespace
} // namespace corvane
