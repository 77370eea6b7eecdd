// The distributed high-pass with inverters refused for a stub line of more than a
// thousand ohm: the Line Length it names is one the user can type back. Every refused
// length beyond names the same limit; every typed length builds on the near side of it
// and is refused beyond it (a length a little beyond a named limit once built again, and
// one design named 42.91 degrees, then 43.28 for a length 1 % beyond); typed back the
// limit keeps a circuit of buildable parts, a hundredth beyond it is refused naming it,
// and a length between it and the one typed is refused.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "approximation/forms/LowHighpassSpecDialog.h"
#include "design/DefaultDesign.h"
#include "prototype/AutoSelect.h"
#include "synthesis/KeepTheBetter.h"
#include "prototype/ProtoChoice.h"
#include "support/BuildableJudge.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

struct StubSpec {
    const char* order;
    const char* cutoffMHz;
    const char* cutoffLevelDb;
    const char* rippleDb;
    const char* ratio;
    const char* ohms;
    std::vector<const char*> typedDegrees; // the lengths tried, some beyond the limit
};

std::string Describe(const StubSpec& s)
{
    return std::string("N ") + s.order + ", " + s.cutoffMHz + " MHz at " + s.cutoffLevelDb + " dB, ripple " +
           s.rippleDb + ", ratio " + s.ratio + ", " + s.ohms + " ohm";
}

class InverterStubLengthLimit : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "Ohm"});
        CopyText(SpecBlock->Title, "Highpass");
        SpecBlock->DesignType = 26;
        SpecBlock->TransferType = TransferChebyshev;
        SpecBlock->TerminationRatio = 1.0;
        SpecBlock->FirstElement = 'S';
    }

    struct Press {
        bool kept = false;
        std::string message;
        std::string selected; // the field the cursor was left in
    };

    // The design with `degrees` typed in the Line Length, Calc pressed.
    Press Calc(const StubSpec& spec, const QString& degrees)
    {
        Press press;
        ui.ClearMessages();
        ui.OnDialog("LCLH_Spec", [&](QDialog& d) {
            const auto type = [&d](const char* name, const QString& text) { d.findChild<QLineEdit*>(name)->setText(text); };
            type("N", spec.order);
            type("FC", spec.cutoffMHz);
            type("BWC", spec.cutoffLevelDb);
            type("RP", spec.rippleDb);
            type("ZE", spec.ohms);
            type("T", spec.ratio);
            d.findChild<QComboBox*>("INPUT")->setCurrentIndex(0);
            type("HIZ", degrees);
            d.findChild<QPushButton*>("Calc")->click();
            press.kept = d.result() == QDialog::Accepted;
            if (auto* focus = qobject_cast<QLineEdit*>(d.focusWidget()); focus != nullptr && focus->hasSelectedText()) {
                press.selected = focus->objectName().toStdString();
            }
            return press.kept ? IdOk : IdCancel;
        });
        RunLCLHSpec(nullptr);
        press.message = ui.Messages().empty() ? std::string() : ui.LastMessage();
        return press;
    }
    Press Calc(const StubSpec& spec, double degrees) { return Calc(spec, QString::number(degrees, 'g', 9)); }
};

// "Line Length in degs must be at most 88.37": the number named.
std::optional<double> AtMost(const std::string& message)
{
    static const QRegularExpression named(R"(Line Length in degs must be at most ([0-9]+(?:\.[0-9]+)?))");
    const auto m = named.match(QString::fromStdString(message));
    return m.hasMatch() ? std::optional<double>(m.captured(1).toDouble()) : std::nullopt;
}

TEST_F(InverterStubLengthLimit, TheNamedLengthIsTheOneEdgeOfTheLengthsThatBuild)
{
    const StubSpec specs[] = {
        {"3", "1000", "3", "0.0866723339", "1", "50", {"88.5", "89", "89.5", "89.9"}},
        // A cut-off level far down the skirt: the tuner drops the end stubs to tens of
        // kilohms at lengths where the method's own stubs are a few hundred ohms.
        {"7", "434.283671", "236.35716", "0.0227928776", "0.401608459", "4.47951742",
         {"43.3391", "58.8685705", "80", "89.5"}},
    };
    for (const StubSpec& spec : specs) {
        SCOPED_TRACE(Describe(spec));
        std::optional<double> limit;
        double farthest = 0.0;
        std::vector<std::pair<double, bool>> outcomes;
        for (const char* typed : spec.typedDegrees) {
            SCOPED_TRACE(typed);
            const Press press = Calc(spec, typed);
            outcomes.emplace_back(std::stod(typed), press.kept);
            if (press.kept) {
                continue;
            }
            EXPECT_EQ(press.selected, "HIZ") << press.message;
            const std::optional<double> named = AtMost(press.message);
            if (!named) {
                ADD_FAILURE() << "no length named: " << press.message;
                continue;
            }
            if (limit) {
                EXPECT_EQ(*named, *limit) << press.message;
            }
            limit = named;
            farthest = std::max(farthest, std::stod(typed));
        }
        ASSERT_TRUE(limit.has_value()) << "no typed length refused";
        std::printf("%s: named Line Length limit %.9g\n", Describe(spec).c_str(), *limit);
        // Acceptance is monotonic across the limit: built on its near side, refused beyond.
        for (const auto& [typed, kept] : outcomes) {
            EXPECT_EQ(kept, typed <= *limit) << typed << " against the limit " << *limit;
        }
        const Press back = Calc(spec, *limit);
        EXPECT_TRUE(back.kept) << *limit << ": " << back.message;
        EXPECT_TRUE(testing::UnbuildableParts(*CircuitBlock, CircuitBlock->RefFrequency, std::stod(spec.ohms)).empty());
        EXPECT_TRUE(Calc(spec, 0.9 * *limit).kept) << 0.9 * *limit;
        const Press beyond = Calc(spec, *limit * 1.01);
        EXPECT_FALSE(beyond.kept) << *limit * 1.01;
        EXPECT_EQ(AtMost(beyond.message), limit) << beyond.message;
        const double between = 0.5 * (farthest + *limit);
        EXPECT_FALSE(Calc(spec, between).kept) << between;
    }
}

} // namespace
} // namespace corvane

namespace corvane {
namespace {

// A Calc either refuses (the dialog stays open, nothing kept) or keeps its design; a
// kept design that misses the asked response says that it is kept, so that its notice
// does not read as a refusal. The built-in design with a parallel first element, at 42
// and 45 degrees: kept and told its miss.
TEST_F(InverterStubLengthLimit, AKeptDesignThatMissesSaysItIsKept)
{
    for (const char* degrees : {"42", "45"}) {
        SCOPED_TRACE(degrees);
        LoadDefaultDesign();
        TakeDesignType(*SpecBlock, 26);
        ui.ClearMessages();
        bool accepted = false;
        ui.OnDialog("LCLH_Spec", [&](QDialog& d) {
            d.findChild<QComboBox*>("INPUT")->setCurrentIndex(1);
            d.findChild<QLineEdit*>("HIZ")->setText(degrees);
            d.findChild<QPushButton*>("Calc")->click();
            accepted = d.result() == QDialog::Accepted;
            return accepted ? IdOk : IdCancel;
        });
        RunLCLHSpec(nullptr);
        ASSERT_EQ(ui.Messages().size(), 1u);
        const std::string said = ui.LastMessage();
        EXPECT_TRUE(accepted) << said;
        EXPECT_EQ(said.rfind("The tuned stubs with inverters miss the asked response: ", 0), 0u) << said;
        EXPECT_NE(said.find(KeptNearestSentence), std::string::npos) << said;
    }
}

} // namespace
} // namespace corvane
