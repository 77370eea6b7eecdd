// The distributed high-pass with inverters refused for a stub line of more than a
// thousand ohm: the Line Length it names is one the user can type back. Its tuned stubs
// do not follow the length smoothly: at N 3, ripple 0.0866723339 dB, this design builds
// up to 86.4 degrees, not from 86.45 to 87.4, again from 87.45 to 88.35, and not above.
// Every refused length beyond names the same limit; typed back it keeps a circuit of
// buildable parts, a hundredth beyond it and every length between it and the one typed
// are refused.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <cstdio>
#include <optional>
#include <string>
#include <gtest/gtest.h>

#include "approximation/forms/LowHighpassSpecDialog.h"
#include "prototype/ProtoChoice.h"
#include "support/BuildableJudge.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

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
    Press Calc(const QString& degrees)
    {
        Press press;
        ui.ClearMessages();
        ui.OnDialog("LCLH_Spec", [&](QDialog& d) {
            const auto type = [&d](const char* name, const QString& text) { d.findChild<QLineEdit*>(name)->setText(text); };
            type("N", "3");
            type("FC", "1000");
            type("BWC", "3");
            type("RP", "0.0866723339");
            type("ZE", "50");
            type("T", "1");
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
};

// "Line Length in degs must be at most 88.37": the number named.
std::optional<double> AtMost(const std::string& message)
{
    static const QRegularExpression named(R"(Line Length in degs must be at most ([0-9]+(?:\.[0-9]+)?))");
    const auto m = named.match(QString::fromStdString(message));
    return m.hasMatch() ? std::optional<double>(m.captured(1).toDouble()) : std::nullopt;
}

TEST_F(InverterStubLengthLimit, TheNamedLengthIsTheEdgeEveryLongerOneNames)
{
    std::optional<double> limit;
    for (const char* typed : {"88.5", "89", "89.5", "89.9"}) {
        SCOPED_TRACE(typed);
        const Press refused = Calc(typed);
        ASSERT_FALSE(refused.kept);
        EXPECT_EQ(refused.selected, "HIZ");
        const std::optional<double> named = AtMost(refused.message);
        ASSERT_TRUE(named.has_value()) << refused.message;
        if (limit) {
            EXPECT_EQ(*named, *limit) << refused.message;
        }
        limit = named;
        // Every length between the one typed and the limit is refused too.
        const double between = 0.5 * (std::stod(typed) + *named);
        EXPECT_FALSE(Calc(QString::number(between, 'g', 9)).kept) << between;
    }
    ASSERT_TRUE(limit.has_value());
    std::printf("named Line Length limit %.9g\n", *limit);
    const Press back = Calc(QString::number(*limit, 'g', 9));
    EXPECT_TRUE(back.kept) << *limit << ": " << back.message;
    EXPECT_TRUE(testing::UnbuildableParts(*CircuitBlock, CircuitBlock->RefFrequency, 50.0).empty());
    const double beyond = *limit * 1.01;
    EXPECT_FALSE(Calc(QString::number(beyond, 'g', 9)).kept) << beyond;
}

} // namespace
} // namespace corvane
