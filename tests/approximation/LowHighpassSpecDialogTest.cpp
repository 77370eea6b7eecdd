// Low-pass and high-pass specification dialog, driven by control name: what it shows
// for each construction, what it reads, and the ladder it leaves in CIRCUIT.

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <numbers>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "prototype/ProtoChoice.h"
#include "prototype/Prototype.h"
#include "approximation/forms/LowHighpassSpecDialog.h"
#include "resonators/forms/TubeDimensionsDialog.h"
#include "design/TemBlock.h"
#include "synthesis/LadderToLines.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/DialogFocus.h"

namespace corvane {
namespace {

using testing::Bytes;
using testing::DesignStateTest;

QLineEdit* Edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }
QRadioButton* Radio(QDialog& d, const char* name) { return d.findChild<QRadioButton*>(name); }

class LCLHSpecTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"GHz", "Ohms"});
        CopyText(SpecBlock->Title, "LC Lowpass");
        SpecBlock->DesignType = 20;
        SpecBlock->TransferType = TransferChebyshev;
        SpecBlock->Order = 3;
        SpecBlock->CenterFrequency = 2e9;
        SpecBlock->BandwidthLevelDb = 3.0;
        SpecBlock->RippleDb = 0.5;
        SpecBlock->TerminationRatio = 1.0;
        SpecBlock->SystemImpedance = 75.0;
        SpecBlock->FirstElement = 'S';
    }

    // Runs the dialog; `fill` types into it, then Calc (or Cancel) is pressed.
    int Run(const std::function<void(QDialog&)>& fill, const char* button = "Calc")
    {
        ui.OnDialog("LCLH_Spec", [&](QDialog& d) {
            fill(d);
            d.findChild<QPushButton*>(button)->click();
            return d.result() == QDialog::Accepted ? IdOk : IdCancel;
        });
        return RunLCLHSpec(nullptr);
    }

    static void TypeChebyshev5(QDialog& d)
    {
        Edit(d, "N")->setText("5");
        Edit(d, "FC")->setText("1");
        Edit(d, "BWC")->setText("0.1");
        Edit(d, "RP")->setText("0.1");
        Edit(d, "T")->setText("1");
        Edit(d, "ZE")->setText("50");
        d.findChild<QComboBox*>("INPUT")->setCurrentIndex(1);
        Radio(d, "CHEBBUT")->setChecked(true);
    }
};

TEST_F(LCLHSpecTest, ShowsTheSpecificationInDisplayUnits)
{
    ui.OnDialog("LCLH_Spec", [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "LC Lowpass");
        EXPECT_EQ(Edit(d, "N")->text(), "3");
        EXPECT_EQ(Edit(d, "FC")->text(), "   2.00000");
        EXPECT_EQ(d.findChild<QLabel*>("CutoffFreq")->text(), "Cutoff Frequency (GHz):");
        EXPECT_EQ(Edit(d, "ZE")->text(), "  75.00000");
        EXPECT_EQ(d.findChild<QLabel*>("ZEL")->text(), "External Impedance (Ohms):");
        EXPECT_EQ(Edit(d, "RP")->text(), "   0.50000");
        EXPECT_EQ(d.findChild<QComboBox*>("INPUT")->currentIndex(), 0);
        EXPECT_TRUE(Radio(d, "CHEBBUT")->isChecked());
        // Lumped types: no line rows, every transfer function offered.
        EXPECT_EQ(Edit(d, "HIZ")->text(), "N/A");
        EXPECT_FALSE(Edit(d, "LOZ")->isEnabled());
        EXPECT_EQ(d.findChild<QLabel*>("HIZL")->text(), "************");
        EXPECT_TRUE(Radio(d, "ELLIP")->isEnabled());
        EXPECT_TRUE(Radio(d, "POLE")->isEnabled());
        return IdCancel;
    });
    EXPECT_EQ(RunLCLHSpec(nullptr), IdCancel);
}

// A cut-off of four figures and five decimals ("1880.00000" MHz) shows in full.
TEST_F(LCLHSpecTest, CutoffFieldShowsItsWholeText)
{
    ui.OnDialog("LCLH_Spec", [](QDialog& d) {
        d.show();
        d.layout()->activate();
        QLineEdit* fc = Edit(d, "FC");
        EXPECT_LE(fc->fontMetrics().horizontalAdvance("18800.00000"), fc->width() - 10) << fc->width();
        return IdCancel;
    });
    EXPECT_EQ(RunLCLHSpec(nullptr), IdCancel);
}

TEST_F(LCLHSpecTest, ChebyshevLowpassBecomesTheScaledLadder)
{
    const int result = Run(TypeChebyshev5);
    EXPECT_EQ(result, IdOk);
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    EXPECT_EQ(SpecBlock->Order, 5);
    EXPECT_DOUBLE_EQ(SpecBlock->CenterFrequency, 1e9);
    EXPECT_EQ(SpecBlock->SystemImpedance, 50.0);
    EXPECT_EQ(SpecBlock->FirstElement, 'P');

    // Matthaei-Young-Jones table 4.05-2(a), 0.1 dB, N = 5; scaled to 1 GHz, 50 ohm:
    // C = g / (2 pi f0 Z0), L = g Z0 / (2 pi f0). Tolerance: the table's four decimals.
    const double g[] = {0, 1.1468, 1.3712, 1.9750, 1.3712, 1.1468};
    const double w0 = 2 * std::numbers::pi * 1e9;
    const CIRCUIT& c = *CircuitBlock;
    ASSERT_EQ(c.BranchCount, 5);
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        const bool shunt = k % 2 == 1;
        const BranchRecord& b = c.Branch[k];
        EXPECT_EQ(b.Kind, shunt ? BranchKind::C : BranchKind::L);
        EXPECT_EQ(b.Series, shunt ? 0 : 1);
        const double expected = shunt ? g[k] / (w0 * 50.0) : g[k] * 50.0 / w0;
        EXPECT_NEAR(b.Value1 / expected, 1.0, 1e-4 / g[k]);
    }
    EXPECT_EQ(c.Termination[1], Complex(50.0, 0.0));
    EXPECT_EQ(c.Termination[2], Complex(50.0, 0.0));
}

TEST_F(LCLHSpecTest, HighpassLadderIsTheDual)
{
    SpecBlock->DesignType = 24;
    EXPECT_EQ(Run(TypeChebyshev5), IdOk);
    // Low-pass to high-pass: a shunt C of g becomes a shunt L = Z0 / (w0 g), a series L
    // a series C = 1 / (w0 Z0 g).
    const double g[] = {0, 1.1468, 1.3712, 1.9750, 1.3712, 1.1468};
    const double w0 = 2 * std::numbers::pi * 1e9;
    ASSERT_EQ(CircuitBlock->BranchCount, 5);
    for (int k = 1; k <= 5; ++k) {
        const bool shunt = k % 2 == 1;
        const BranchRecord& b = CircuitBlock->Branch[k];
        EXPECT_EQ(b.Kind, shunt ? BranchKind::L : BranchKind::C) << k;
        const double expected = shunt ? 50.0 / (w0 * g[k]) : 1.0 / (w0 * 50.0 * g[k]);
        EXPECT_NEAR(b.Value1 / expected, 1.0, 1e-4 / g[k]) << k;
    }
}

TEST_F(LCLHSpecTest, RefusedValuesKeepTheCircuit)
{
    CircuitBlock->BranchCount = 1;
    CircuitBlock->Branch[1].Kind = BranchKind::R;
    const auto circuit = Bytes(*CircuitBlock);
    const auto prototype = SpecBlock->GValue[1];

    // Ripple above the cut-off level: the plain message, the dialog stays open and the
    // design stays as it was.
    const auto spec = Bytes(*SpecBlock);
    EXPECT_EQ(Run([](QDialog& d) {
                  TypeChebyshev5(d);
                  Edit(d, "RP")->setText("0.5");
              }),
              IdCancel);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.LastMessage(), LowHighRippleMessage);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    EXPECT_EQ(Bytes(*SpecBlock), spec);
    EXPECT_EQ(SpecBlock->GValue[1], prototype);

    // An order the prototype cannot make: its own message, and only that one.
    ui.ClearMessages();
    Run([](QDialog& d) {
        TypeChebyshev5(d);
        Edit(d, "N")->setText("30");
    });
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].text, PrototypeOrderMessage);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
}

TEST_F(LCLHSpecTest, TextWithoutANumberKeepsItsField)
{
    SpecBlock->RippleDb = 0.1;
    SpecBlock->BandwidthLevelDb = 0.1;
    Run([](QDialog& d) {
        for (const char* name : {"N", "FC", "BWC", "RP", "T", "ZE"})
            Edit(d, name)->setText("abc");
    });
    EXPECT_EQ(SpecBlock->Order, 3);
    EXPECT_EQ(SpecBlock->CenterFrequency, 2e9);
    EXPECT_EQ(SpecBlock->SystemImpedance, 75.0);
    EXPECT_EQ(SpecBlock->TerminationRatio, 1.0);
    EXPECT_EQ(SpecBlock->RippleDb, 0.1);
}

TEST_F(LCLHSpecTest, CancelChangesNothing)
{
    const auto spec = Bytes(*SpecBlock);
    const auto circuit = Bytes(*CircuitBlock);
    EXPECT_EQ(Run(TypeChebyshev5, "Cancel"), IdCancel);
    EXPECT_EQ(Bytes(*SpecBlock), spec);
    EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(LCLHSpecTest, DistributedTypesOfferOnlyLadderPrototypes)
{
    struct Case {
        int type;
        int storedTransfer;
        int shownTransfer;
        const char* hizLabel;
    };
    for (const Case c : {Case{22, TransferElliptic, TransferChebyshev, "High Impedance  Stagger=0 (Ohms):"},
                         Case{25, TransferPolePlaced, TransferChebyshev, "Line Length in degs:"},
                         Case{26, TransferUserKQ, TransferUserKQ, "Line Length in degs:"},
                         Case{21, TransferElliptic, TransferChebyshev, "************"}}) {
        SCOPED_TRACE(c.type);
        SpecBlock->DesignType = c.type;
        SpecBlock->TransferType = c.storedTransfer;
        ui.OnDialog("LCLH_Spec", [&](QDialog& d) {
            EXPECT_EQ(SpecBlock->TransferType, c.shownTransfer); // written at once
            EXPECT_TRUE(Radio(d, c.shownTransfer == TransferChebyshev ? "CHEBBUT" : "USERKQ")->isChecked());
            EXPECT_FALSE(Radio(d, "ELLIP")->isEnabled());
            EXPECT_FALSE(Radio(d, "POLE")->isEnabled());
            EXPECT_EQ(d.findChild<QLabel*>("HIZL")->text(), c.hizLabel);
            return IdCancel;
        });
        RunLCLHSpec(nullptr);
        EXPECT_EQ(SpecBlock->TransferType, c.shownTransfer);
    }
}

bool HasBranchOfKind(int32_t kind)
{
    for (int b = 1; b <= CircuitBlock->BranchCount; ++b)
        if (CircuitBlock->Branch[b].Kind == kind)
            return true;
    return false;
}

TEST_F(LCLHSpecTest, LineRowsAreReadByType)
{
    SpecBlock->DesignType = 22;
    SpecBlock->HiZ = 100.0;
    SpecBlock->LoZ = 20.0;
    Run([](QDialog& d) {
        EXPECT_EQ(Edit(d, "HIZ")->text(), " 100.00000");
        TypeChebyshev5(d);
        Edit(d, "HIZ")->setText("120");
        Edit(d, "LOZ")->setText("15");
    });
    EXPECT_EQ(SpecBlock->HiZ, 120.0);
    EXPECT_EQ(SpecBlock->LoZ, 15.0);
    EXPECT_TRUE(HasBranchOfKind(BranchKind::TLine)) << ui.LastMessage();

    // Type 25: the line length in degrees is stored as typed; LOZ is not read.
    ui.ClearMessages();
    SpecBlock->DesignType = 25;
    Run([](QDialog& d) {
        EXPECT_EQ(Edit(d, "LOZ")->text(), "N/A");
        TypeChebyshev5(d);
        Edit(d, "HIZ")->setText("30");
        Edit(d, "LOZ")->setText("99");
    });
    EXPECT_EQ(SpecBlock->ResonatorLengthDeg, 30.0);
    EXPECT_EQ(SpecBlock->LoZ, 15.0);
    EXPECT_TRUE(HasBranchOfKind(BranchKind::ShortStub) || HasBranchOfKind(BranchKind::OpenStub)) << ui.LastMessage();

    // Type 21: the tubular dimensions dialog closed without Calc designs nothing; the
    // dialog stays open over the design as it was.
    ui.ClearMessages();
    SpecBlock->DesignType = 21;
    ui.OnDialog("TubeDimens", [](QDialog&) { return IdOk; });
    const auto before = Bytes(*SpecBlock);
    const auto circuitBefore = Bytes(*CircuitBlock);
    EXPECT_EQ(Run(TypeChebyshev5), IdCancel);
    EXPECT_EQ(ui.LastMessage(), TubeNotCalculatedMessage);
    EXPECT_EQ(Bytes(*SpecBlock), before);
    EXPECT_EQ(Bytes(*CircuitBlock), circuitBefore);
    EXPECT_EQ(TemBlock->spacingsApplied, 0);
}

// A stub of a quarter wave or more cannot stand for its element (at 90 deg a shorted
// stub is an open circuit, beyond it the stub impedances come out negative): one
// message naming the field and its limit, the dialog stays open, the design unchanged.
TEST_F(LCLHSpecTest, StubsOfAQuarterWaveOrMoreAreRefused)
{
    for (int type : {25, 26}) {
        for (const char* degrees : {"90", "120", "180", "0", "-30"}) {
            SCOPED_TRACE(std::to_string(type) + " at " + degrees);
            SpecBlock->DesignType = type;
            SpecBlock->ResonatorLengthDeg = 30.0;
            ui.ClearMessages();
            const auto spec = Bytes(*SpecBlock);
            const auto circuit = Bytes(*CircuitBlock);
            EXPECT_EQ(Run([degrees](QDialog& d) {
                          TypeChebyshev5(d);
                          Edit(d, "HIZ")->setText(degrees);
                      }),
                      IdCancel);
            ASSERT_EQ(ui.Messages().size(), 1u);
            EXPECT_EQ(ui.LastMessage(), "Line Length in degs must be a number above 0 and below 90");
            EXPECT_EQ(Bytes(*SpecBlock), spec);
            EXPECT_EQ(Bytes(*CircuitBlock), circuit);
        }
    }
    // Short of a quarter wave every stub is built, each of a positive finite impedance
    // (at 89.9 degrees the shunt stubs fall below the ohm a shop builds a line to).
    SpecBlock->DesignType = 25;
    ui.ClearMessages();
    EXPECT_EQ(Run([](QDialog& d) {
                  TypeChebyshev5(d);
                  Edit(d, "HIZ")->setText("80");
              }),
              IdOk);
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    for (int b = 1; b <= CircuitBlock->BranchCount; ++b) {
        const BranchRecord& r = CircuitBlock->Branch[b];
        EXPECT_TRUE(std::isfinite(r.Value1) && r.Value1 > 0.0) << b << ": " << r.Value1;
    }
}

// Stubs whose impedance lies beyond the element floor (a short stub, a cut-off level far
// down the skirt) are refused at the field that moves them, naming a value: that value
// typed back into the field the cursor is left in builds the design.
TEST_F(LCLHSpecTest, StubsBeyondTheElementFloorAreRefusedAtTheirField)
{
    struct Case {
        const char* order;
        const char* degrees;
        const char* cutoffDb;
        const char* ratio;
        int firstElement;
    };
    const Case cases[] = {{"1", "0.001", "0.01", "0", 0}, {"1", "45", "250", "1", 1},  {"1", "1", "250", "0.1", 0},
                          {"2", "89.999", "60", "1", 0},  {"2", "0.001", "0.01", "0", 1}, {"3", "89", "250", "10", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("N ") + c.order + ", " + c.degrees + " deg, cut-off " + c.cutoffDb + " dB, ratio " +
                     c.ratio + ", first " + std::to_string(c.firstElement));
        SpecBlock->DesignType = 25;
        const auto type = [&c](QDialog& d) {
            Edit(d, "N")->setText(c.order);
            Edit(d, "FC")->setText("1");
            Edit(d, "BWC")->setText(c.cutoffDb);
            Edit(d, "RP")->setText("0.01");
            Edit(d, "T")->setText(c.ratio);
            Edit(d, "ZE")->setText("50");
            Edit(d, "HIZ")->setText(c.degrees);
            d.findChild<QComboBox*>("INPUT")->setCurrentIndex(c.firstElement);
            Radio(d, "CHEBBUT")->setChecked(true);
        };
        const auto spec = Bytes(*SpecBlock);
        const auto circuit = Bytes(*CircuitBlock);
        ui.ClearMessages();
        std::string refusedField, named;
        bool builtTypedBack = false;
        std::string typedBackMessage;
        ui.OnDialog("LCLH_Spec", [&](QDialog& d) {
            testing::ShowWithFocus(d);
            type(d);
            d.findChild<QPushButton*>("Calc")->click();
            if (d.result() == QDialog::Accepted)
                return IdOk;
            auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            const std::string told = ui.LastMessage();
            for (const char* side : {" must be at least ", " must be at most "}) {
                if (const size_t at = told.rfind(side); at != std::string::npos && told.back() == '!')
                    named = told.substr(at + std::strlen(side), told.size() - 1 - at - std::strlen(side));
            }
            if (field == nullptr || named.empty())
                return IdCancel;
            refusedField = field->objectName().toStdString();
            ui.ClearMessages();
            field->setText(QString::fromStdString(named));
            d.findChild<QPushButton*>("Calc")->click();
            builtTypedBack = d.result() == QDialog::Accepted;
            typedBackMessage = ui.LastMessage();
            return builtTypedBack ? IdOk : IdCancel;
        });
        RunLCLHSpec(nullptr);
        EXPECT_FALSE(refusedField.empty()) << ui.LastMessage();
        EXPECT_FALSE(named.empty());
        EXPECT_TRUE(builtTypedBack) << refusedField << " at " << named << ": " << typedBackMessage;
        if (!builtTypedBack) {
            EXPECT_EQ(Bytes(*SpecBlock), spec);
            EXPECT_EQ(Bytes(*CircuitBlock), circuit);
        }
    }
}

// A stepped-line low-pass needs a low impedance above 0 and a high impedance of 0
// (one per line) or above: anything else is refused with the message, the dialog
// stays open and neither SPECDAT nor the circuit changes.
TEST_F(LCLHSpecTest, SteppedLineRefusesImpossibleImpedances)
{
    SpecBlock->DesignType = 22;
    SpecBlock->HiZ = 100.0;
    SpecBlock->LoZ = 20.0;
    const std::pair<const char*, const char*> typed[] = {{"120", "0"}, {"120", "-3"}, {"-1", "15"}};
    for (const auto& [hiZ, loZ] : typed) {
        SCOPED_TRACE(std::string(hiZ) + " " + loZ);
        ui.ClearMessages();
        const auto spec = Bytes(*SpecBlock);
        const auto circuit = Bytes(*CircuitBlock);
        // Named copies: clang before 16 cannot capture structured bindings.
        EXPECT_EQ(Run([hiZ = hiZ, loZ = loZ](QDialog& d) {
                      TypeChebyshev5(d);
                      Edit(d, "HIZ")->setText(hiZ);
                      Edit(d, "LOZ")->setText(loZ);
                  }),
                  IdCancel); // not accepted: still open
        EXPECT_EQ(ui.LastMessage(), SteppedImpedanceMessage);
        EXPECT_EQ(Bytes(*SpecBlock), spec);
        EXPECT_EQ(Bytes(*CircuitBlock), circuit);
    }
}

TEST_F(LCLHSpecTest, PolePlacerHidesTheOrder)
{
    // A stored third-order reference (0.5 dB Chebyshev, Matthaei-Young-Jones table 4.05-2(a)).
    const double reference[] = {1.5963, 1.0967, 1.5963, 1.0};
    for (int i = 0; i < 4; ++i)
        SpecBlock->GValue[i + 1] = reference[i];
    ui.AnswerNext(IdNo); // keep the reference prototype
    Run([](QDialog& d) {
        Radio(d, "POLE")->click();
        EXPECT_EQ(Edit(d, "N")->text(), "N/A");
        EXPECT_FALSE(Edit(d, "N")->isEnabled());
        Edit(d, "N")->setText("7");
        Radio(d, "BESS")->click();
        EXPECT_EQ(Edit(d, "N")->text(), "3"); // the stored order comes back
        Radio(d, "POLE")->click();
        Edit(d, "RP")->setText("0.1");
    });
    EXPECT_EQ(SpecBlock->TransferType, TransferPolePlaced);
    EXPECT_EQ(SpecBlock->Order, 3);
    EXPECT_EQ(ui.Messages().at(0).text, NewReferenceQuestion);
}

// Leaving the transfer-function group without a new choice shows the stored order
// again, replacing one typed but not yet read.
TEST_F(LCLHSpecTest, LeavingTheTransferGroupRestoresTheStoredOrder)
{
    TLCLH_Spec d;
    if (!testing::ShowWithFocus(d)) {
        GTEST_SKIP() << "this platform gives the offscreen dialog no focus";
    }
    Radio(d, "CHEBBUT")->setFocus();
    Edit(d, "N")->setText("9");
    Edit(d, "FC")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Edit(d, "N")->text(), "3");
    // Moving about outside the group leaves what is typed.
    Edit(d, "N")->setText("8");
    Edit(d, "RP")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Edit(d, "N")->text(), "8");
}

} // namespace
} // namespace corvane
