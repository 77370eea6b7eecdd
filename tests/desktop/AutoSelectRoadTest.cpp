// The automatic road through the main window: Design > Bandpass > Auto Select > a listed
// construction > its dialog > the accepted design swept through the solver against the
// closed-form Chebyshev response; Cancel anywhere on the road leaves the design type,
// title, class and header; every construction the selector can list opens its dialog or
// is refused before anything changes.

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "design/BlockSnapshot.h"
#include "design/DefaultDesign.h"
#include "design/DesignTypes.h"
#include "desktop/forms/MainWindow.h"
#include "support/DesignState.h"
#include "support/SweptBand.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using testing::SweptLossDb;

void Type(QDialog& d, const char* name, const char* text)
{
    auto* edit = d.findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(text);
    emit edit->editingFinished();
}

int Outcome(const QDialog& d) { return d.result() == QDialog::Accepted ? IdOk : IdCancel; }

// Fills the selector with a 1-GHz band-pass of 100 MHz, 0.1 dB ripple, 40 dB over
// 300 MHz, and estimates.
void Estimate(QDialog& d)
{
    Type(d, "D1", "1000");
    Type(d, "D2", "100");
    Type(d, "Cutoff", "0.1");
    Type(d, "Ripple", "0.1");
    Type(d, "NSB", "1");
    d.findChild<QPlainTextEdit*>("ListBox1")->setPlainText("1) 300, 40, 0");
    d.findChild<QPushButton*>("Calc")->click();
}

// Clicks the listed construction of this design type; false when it is not listed.
bool Choose(QDialog& d, int designType, const std::string& name)
{
    auto* list = d.findChild<QListWidget*>("Select");
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text().trimmed().toStdString() == name) {
            list->setCurrentRow(row);
            emit list->itemClicked(list->item(row));
            return true;
        }
    }
    ADD_FAILURE() << "not listed: " << designType;
    return false;
}

std::string NameOf(int type)
{
    char name[80] = {};
    DesignTypeName(type, name);
    return std::string(name).substr(0, std::string(name).find_last_not_of(' ') + 1);
}

class AutoSelectRoad : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign();
        window_ = std::make_unique<TMain>();
    }
    void TearDown() override
    {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DesignStateTest::TearDown();
    }
    struct Identity {
        int32_t type, transfer;
        std::string title;
        char filterClass;
        int32_t form, networks, ports, in, out;
        bool operator==(const Identity&) const = default;
    };
    static Identity Now()
    {
        const SPECDAT& s = *SpecBlock;
        const CIRCUIT& c = *CircuitBlock;
        return {s.DesignType, s.TransferType, std::string(s.Title, strnlen(s.Title, sizeof s.Title)), s.FilterClass,
                c.Form, c.NetworkCount, c.PortCount, c.NetworkInPort[1], c.NetworkOutPort[1]};
    }
    void AcceptChoice(const char* form, const char* item = nullptr)
    {
        ui.OnDialog(form, [item](QDialog& d) {
            if (item)
                d.findChild<QRadioButton*>(item)->click();
            d.findChild<QPushButton*>("OK")->click();
            return Outcome(d);
        });
    }
    std::unique_ptr<TMain> window_;
};

// Chebyshev band-pass loss by the low-pass to band-pass mapping about the geometric
// centre: 10 log10(1 + eps^2 T_N^2(Omega)).
double ChebyshevBandpassLossDb(double f, int n, double rippleDb, double fg, double bw)
{
    const double omega = std::fabs((f / fg - fg / f) * fg / bw);
    const double t = omega <= 1 ? std::cos(n * std::acos(omega)) : std::cosh(n * std::acosh(omega));
    return 10 * std::log10(1 + (std::pow(10, 0.1 * rippleDb) - 1) * t * t);
}

TEST_F(AutoSelectRoad, BandpassThroughTheSelectorToASweptDesign)
{
    AcceptChoice("BPSelect");
    std::string listed;
    ui.OnDialog("AutoSelct", [&](QDialog& d) {
        Estimate(d);
        Type(d, "UnQ", "300");
        auto* list = d.findChild<QListWidget*>("Select");
        for (int row = 0; row < list->count(); ++row)
            listed += list->item(row)->text().toStdString() + "|";
        Choose(d, 12, NameOf(12));
        return Outcome(d);
    });
    ui.AnswerNext(IdNo); // "Equal Inductors?"
    std::string title;
    ui.OnDialog("LCB_Spec", [&](QDialog& d) {
        title = d.windowTitle().toStdString();
        d.findChild<QPushButton*>("Calc")->click();
        return Outcome(d);
    });
    window_->BPFILExecute();
    EXPECT_NE(listed.find(NameOf(12)), std::string::npos) << listed;
    EXPECT_EQ(SpecBlock->DesignType, 12);
    EXPECT_EQ(title, NameOf(12) + " ");
    EXPECT_EQ(SpecBlock->Order, 5); // 40 dB at 3 x the bandwidth with 0.1 dB ripple
    EXPECT_EQ(AnaBlock->CapQ, 5000);
    EXPECT_NEAR(AnaBlock->IndQ, 300, 1e-9);
    ASSERT_EQ(CircuitBlock->BranchCount, 10);

    const double f0 = 1e9, bw = 100e6;
    const double fg = std::sqrt((f0 - bw / 2) * (f0 + bw / 2));
    // With the chosen element Q's (inductors 300, capacitors 5000) the centre loss is
    // Cohn's 4.343 sum(g) / (w Qu), 1/Qu = 1/300 + 1/5000, with the 0.1-dB 5-pole g-values
    // of Matthaei, Young and Jones, table 4.05-2(a); 5 % covers the narrow-band approximation.
    const double cohn = 4.343 * (1.1468 + 1.3712 + 1.9750 + 1.3712 + 1.1468) / (0.1 / (1.0 / 300 + 1.0 / 5000));
    EXPECT_NEAR(SweptLossDb(fg), cohn, 0.05 * cohn);

    // Without losses the ladder follows the closed form; 0.05 dB covers the mapping of
    // the lumped transformation about the geometric centre.
    AnaBlock->IndQ = AnaBlock->CapQ = 1e15;
    for (double f = 0.8e9; f <= 1.2e9; f += 5e6) {
        const double expected = ChebyshevBandpassLossDb(f, 5, 0.1, fg, bw);
        if (expected < 60) {
            EXPECT_NEAR(SweptLossDb(f), expected, 0.05 + 0.002 * expected) << f;
        }
    }
}

TEST_F(AutoSelectRoad, CancelAnywhereLeavesTheDesignAsItWas)
{
    SpecBlock->TransferType = 3;
    const Identity before = Now();
    // The selector cancelled.
    AcceptChoice("BPSelect");
    ui.OnDialog("AutoSelct", [](QDialog& d) {
        Estimate(d);
        d.findChild<QPushButton*>("Cancel")->click();
        return Outcome(d);
    });
    window_->BPFILExecute();
    EXPECT_TRUE(Now() == before);

    // A construction chosen, its dialog cancelled.
    ui.OnDialog("AutoSelct", [](QDialog& d) {
        Estimate(d);
        Type(d, "UnQ", "300");
        Choose(d, 13, NameOf(13));
        return Outcome(d);
    });
    ui.OnDialog("NBB_Spec", [](QDialog&) { return IdCancel; });
    window_->BPFILExecute();
    EXPECT_TRUE(Now() == before);

    // A direct pick whose own dialog is cancelled.
    ui.ClearMessages();
    AcceptChoice("BPSelect", "RadioGroup1Item9"); // Combline
    ui.OnDialog("CavDes", [](QDialog&) { return IdCancel; });
    window_->BPFILExecute();
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
    EXPECT_TRUE(Now() == before);

    // The band-stop and low-pass roads too.
    AcceptChoice("BSSelect");
    ui.OnDialog("AutoSelct", [](QDialog& d) { return Outcome(d); });
    window_->BSFILExecute();
    EXPECT_TRUE(Now() == before);
    AcceptChoice("LPSelect");
    window_->LowpassExecute();
    EXPECT_TRUE(Now() == before);
}

// A high-Q choice leads to the TEM cavity dialog; cancelling it there keeps the design.
TEST_F(AutoSelectRoad, HighQChoiceOpensTheCavityDialog)
{
    const Identity before = Now();
    AcceptChoice("BPSelect");
    ui.OnDialog("AutoSelct", [&](QDialog& d) {
        Estimate(d);
        Type(d, "UnQ", "1000"); // TEM cavity, combline and interdigital only
        Choose(d, 6, NameOf(6));
        return Outcome(d);
    });
    std::string title;
    ui.OnDialog("CavDes", [&](QDialog& d) {
        title = d.windowTitle().toStdString();
        return IdCancel;
    });
    window_->BPFILExecute();
    EXPECT_FALSE(title.empty());
    EXPECT_TRUE(Now() == before);
}

// Every design type a rule set can list: its dialog opens, or the selector refuses it.
TEST_F(AutoSelectRoad, EveryListableConstructionOpensItsDialogOrIsRefused)
{
    const int listable[] = {6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 25, 26, 27, 28, 29, 30, 31};
    for (const char* form : {"LCB_Spec", "NBB_Spec", "BandStop", "LCLH_Spec", "CavDes", "DSB_Spec"})
        ui.OnDialog(form, [](QDialog&) { return IdCancel; });
    for (int type : listable) {
        SCOPED_TRACE(type);
        ui.ClearMessages();
        const size_t shown = ui.ShownDialogs().size();
        SpecBlock->DesignType = type;
        window_->ModSpecExecute();
        if (TMain::HasSpecDialog(type)) {
            EXPECT_EQ(ui.ShownDialogs().size(), shown + 1);
            EXPECT_TRUE(ui.Messages().empty()) << ui.LastMessage();
        } else {
            EXPECT_EQ(ui.ShownDialogs().size(), shown);
            EXPECT_EQ(ui.LastMessage(), "This Design Routine not completed Yet!");
        }
    }
}

TEST_F(AutoSelectRoad, CoaxResonatorCommandLeavesNoFilterCommands)
{
    for (QAction* command : {window_->Sparam, window_->ViewCircuit})
        command->setEnabled(true);
    ASSERT_TRUE(window_->CoaxDesign->isEnabled());
    ui.OnDialog("Coax", [](QDialog& d) {
        d.findChild<QPushButton*>("Calc")->click();
        return IdCancel;
    });
    ui.AnswerNext(IdYes); // keep the resonator in place of the filter
    window_->CoaxDesign->trigger();
    EXPECT_TRUE(ui.Showed(ReplaceFilterQuestion));
    EXPECT_EQ(SpecBlock->DesignType, 36);
    EXPECT_FALSE(window_->Sparam->isEnabled());
    EXPECT_FALSE(window_->ViewCircuit->isEnabled());
}

// Enter on the question after a resonator was calculated keeps the filter: the
// destructive answer is never the default.
TEST_F(AutoSelectRoad, EnterOnTheReplaceQuestionKeepsTheFilter)
{
    struct Designer {
        const char* form;
        QAction* TMain::*command;
    };
    for (const Designer& designer : {Designer{"Coax", &TMain::CoaxDesign}, Designer{"Puck", &TMain::PuckDesign}}) {
        SCOPED_TRACE(designer.form);
        const int32_t filterType = SpecBlock->DesignType;
        ASSERT_NE(filterType, 35);
        ASSERT_NE(filterType, 36);
        const auto spec = testing::Bytes(*SpecBlock);
        const auto circuit = testing::Bytes(*CircuitBlock);
        ui.OnDialog(designer.form, [](QDialog& d) {
            d.findChild<QPushButton*>("Calc")->click();
            return IdCancel;
        });
        ui.AnswerNext(testing::ScriptedUi::PressEnter);
        (window_.get()->*designer.command)->trigger();
        EXPECT_TRUE(ui.Showed(ReplaceFilterQuestion));
        EXPECT_EQ(SpecBlock->DesignType, filterType);
        EXPECT_EQ(testing::Bytes(*SpecBlock), spec);
        EXPECT_EQ(testing::Bytes(*CircuitBlock), circuit);
    }
}

} // namespace
} // namespace corvane
