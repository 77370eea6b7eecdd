// A seeded sample over the coupled-line, narrow-band, tubular and rod dialogs, each
// construction after the one before it (the fields it left carried over): every field
// drawn over what its dialog takes, now and then at 0, a ratio of 0, a tiny or huge
// impedance; Calc, and the tubular window's Calc on what it proposes. Every text the
// user is shown is read: no nan or inf; every part kept is finite and positive, no line
// of no length, no capacitor of an LC tubular below what can be made.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>
#include <cstdio>
#include <string>
#include <gtest/gtest.h>

#include "approximation/forms/BandpassSpecDialog.h"
#include "approximation/forms/CavityDesignDialog.h"
#include "approximation/forms/LowHighpassSpecDialog.h"
#include "approximation/forms/NarrowbandSpecDialog.h"
#include "design/Blocks.h"
#include "design/DefaultDesign.h"
#include "design/TemBlock.h"
#include "design/TextFormat.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SeededDraw.h"
#include "synthesis/TubularDesign.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using testing::SeededDraw;

// Gives null when the dialog has no line edit of that name, which the field setter in DrawAndCalc
// relies on.
QLineEdit* Edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }
int Outcome(const QDialog& d) { return d.result() == QDialog::Accepted ? IdOk : IdCancel; }

// The search is by substring, so a shown message with a longer word such as "infinite" would count
// as a non-number too.
bool HoldsNonNumber(const std::string& text)
{
    for (const char* word : {"nan", "inf", "NaN", "Inf"})
        if (text.find(word) != std::string::npos)
            return true;
    return false;
}

// Answers every dialog a construction opens through handlers registered on ui, and gathers the
// text shown in shown_. DrawAndCalc runs one construction, and PartFault then inspects what it
// left in the shared blocks.
class ConstructionSampleTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign(); // MHz, Ohm, pF, nH, mil
        testing::SetLosslessElements();
        // These prompts are answered with Cancel, so a construction has to finish, or refuse,
        // without what they would supply.
        for (const char* asked : {"ForceVal", "Series_Match", "Shunt_Match", "ProtoInput"})
            ui.OnDialog(asked, [](QDialog&) { return IdCancel; });
        // Calc is pressed on the proposed values untouched. The memo has to be read between Calc
        // and Close to catch the text that this Calc wrote.
        ui.OnDialog("TubeDimens", [this](QDialog& d) {
            d.findChild<QPushButton*>("Calc")->click();
            shown_ += d.findChild<QPlainTextEdit*>("Memo1")->toPlainText().toStdString();
            d.findChild<QPushButton*>("Close")->click();
            return Outcome(d);
        });
    }

    // A log-uniform draw over a positive range never gives 0, so one draw in twenty is forced to
    // "0".
    static std::string Number(SeededDraw& draw, double low, double high)
    {
        if (draw.Chance(0.05))
            return "0";
        return FormatText("%.9g", draw.LogUniform(low, high));
    }

    // One construction's dialog with its fields drawn; its outcome.
    int DrawAndCalc(SeededDraw& draw, int type, std::string& typed)
    {
        SpecBlock->DesignType = type;
        // This choice must agree with the Run call picked at the end of the function: the handler
        // is registered under this name and would not meet another dialog. Types 17 and 18 fall in
        // the 13 to 18 range, and 21 falls through to LCLH_Spec.
        const char* name = type == 9 || type == 10 ? "LCB_Spec"
                           : type >= 13 && type <= 18 ? "NBB_Spec"
                           : type == 7 || type == 8 ? "CavDes"
                                                    : "LCLH_Spec";
        const bool lowpass = type == 21;
        const std::string order = std::to_string(draw.Whole(1, 9));
        const double f0 = draw.LogUniform(10.0, 20000.0);
        const std::string fo = FormatText("%.9g", f0);
        // Drawn as a fraction of f0, so the bandwidth scales with the frequency: at f0 = 1000 it
        // runs from 1 to 1500.
        const std::string bw = FormatText("%.9g", f0 * draw.LogUniform(1e-3, 1.5));
        const double ripple = draw.Chance(0.1) ? 0.0 : draw.LogUniform(1e-3, 3.0);
        const std::string rp = FormatText("%.9g", ripple);
        // Adding at least 0.01 to the ripple keeps this value above it: a ripple of 3 gives 3.01
        // to 23, a ripple of 0 gives 0.01 to 20.
        const std::string bwc = FormatText("%.9g", ripple + draw.LogUniform(0.01, 20.0));
        const std::string ze = Number(draw, 0.01, 1e4);
        const std::string zi = Number(draw, 0.01, 1e4);
        const std::string ratio = draw.Chance(0.2) ? "0" : FormatText("%.9g", draw.LogUniform(0.1, 10.0));
        const std::string deg = FormatText("%.9g", draw.Uniform(1.0, 89.0));
        // Records every drawn value, including those for fields the dialog lacks or has disabled,
        // so a failure message tells the whole case.
        typed = std::to_string(type) + " N " + order + " f " + fo + " bw " + bw + " rp " + rp + " cut " + bwc +
                " ze " + ze + " zi " + zi + " t " + ratio + " deg " + deg;
        // Captures by value, so the handler holds its own copies of the drawn texts.
        ui.OnDialog(name, [=](QDialog& d) {
            const auto set = [&d](const char* field, const std::string& text) {
                // One list of fields serves all four dialogs: a field that is absent or disabled
                // is passed over and keeps what it held.
                if (QLineEdit* e = Edit(d, field); e != nullptr && e->isEnabled())
                    e->setText(QString::fromStdString(text));
            };
            set("N", order);
            set(lowpass ? "FC" : "FO", fo);
            set("BW", bw);
            set("BWC", bwc);
            set("RP", rp);
            set("ZE", ze);
            if (type != 10)
                set("ZI", zi);
            set("T", ratio);
            set("DEG", deg);
            d.findChild<QPushButton*>("Calc")->click();
            // A Calc that is refused leaves the dialog unaccepted, so Cancel is pressed to end it
            // and the outcome becomes IdCancel.
            if (d.result() != QDialog::Accepted)
                d.findChild<QPushButton*>("Cancel")->click();
            return Outcome(d);
        });
        if (type == 9 || type == 10)
            return RunLCBSpec(nullptr);
        if (type >= 13 && type <= 18)
            return RunNBBSpec(nullptr);
        if (type == 7 || type == 8)
            return RunCavDes(nullptr);
        return RunLCLHSpec(nullptr);
    }

    // What is wrong with a kept part; empty when none.
    static std::string PartFault(int type)
    {
        const CIRCUIT& c = *CircuitBlock;
        // Branches are numbered from 1, so BranchCount itself is a valid index.
        for (int i = 1; i <= c.BranchCount; ++i) {
            const BranchRecord& b = c.Branch[i];
            // All seven values are checked whatever the branch kind, so even a value that kind
            // does not use must be finite.
            const double v[] = {b.Value1, b.Value2, b.Value3, b.Value4, b.Value5, b.Value6, b.Value7};
            for (double x : v)
                if (!std::isfinite(x))
                    return FormatText("branch %d holds a value that is no number", i);
            const bool line = b.Kind == BranchKind::TLine || b.Kind == BranchKind::ShortStub ||
                              b.Kind == BranchKind::OpenStub;
            if ((b.Kind == BranchKind::C || b.Kind == BranchKind::L) && !(b.Value1 > 0.0))
                return FormatText("branch %d: element of %g", i, b.Value1);
            if (line && !(b.Value1 > 0.0 && b.Value2 > 0.0))
                return FormatText("branch %d: line of %g ohm, %g deg", i, b.Value1, b.Value2);
            if (type == 17 && b.Kind == BranchKind::C && b.Value1 < LeastCapacitance)
                return FormatText("branch %d: capacitor of %g F", i, b.Value1);
        }
        for (int i = 1; i <= std::min(c.BranchCount, MaxTubularBranches); ++i) {
            if (type == 18 || type == 21) {
                // Zero is allowed here, unlike for the elements above. The negated comparison also
                // catches a NaN, which the finite check on the branch values does not cover for
                // these arrays.
                if (!(TemBlock->gap[i] >= 0.0) || !(TemBlock->width[i] >= 0.0))
                    return FormatText("section %d of %g by %g", i, TemBlock->width[i], TemBlock->gap[i]);
            }
        }
        return {};
    }

    std::string shown_;
};

TEST_F(ConstructionSampleTest, EveryDialogShowsNumbersAndKeepsPartsThatCanBeMade)
{
    // The draw below indexes this list with 0 to 9, so its range must change with the number of
    // entries.
    const int types[] = {9, 10, 13, 14, 15, 17, 18, 21, 7, 8};
    // The fixed seed repeats the same constructions on each run; adding or removing a draw changes
    // all the cases after it.
    SeededDraw draw(6767);
    int kept = 0, refused = 0;
    for (int k = 0; k < 40; ++k) {
        const int type = types[draw.Whole(0, 9)];
        std::string typed;
        ui.ClearMessages();
        // Cleared before the run because the tubular window's handler appends to it while the
        // construction is under way; the messages are added afterwards.
        shown_.clear();
        const int outcome = DrawAndCalc(draw, type, typed);
        for (const auto& m : ui.Messages())
            shown_ += m.text + "\n";
        EXPECT_FALSE(HoldsNonNumber(shown_)) << typed << "\n" << shown_;
        if (outcome == IdOk) {
            ++kept;
            const std::string fault = PartFault(type);
            EXPECT_EQ(fault, "") << typed << "\n" << shown_;
        } else {
            ++refused;
            EXPECT_FALSE(ui.Messages().empty()) << typed; // a refusal says why
        }
    }
    std::printf("kept %d refused %d\n", kept, refused);
    // Guards against an empty pass: if nearly everything were refused, PartFault would hardly be
    // exercised.
    EXPECT_GT(kept, 5);
}

} // namespace
} // namespace corvane
