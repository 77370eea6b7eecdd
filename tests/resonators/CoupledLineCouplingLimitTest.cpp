// The coupled-line calculator at couplings no pair of lines reaches: a coupling of a few
// thousandths of a dB asks lines all but touching (a negative gap from the rod and bar
// charts, a failed gap search for strips). Such a Calc is refused at the
// Coupling (dB) field with the coupling that builds, the same whatever too tight a
// coupling was typed; that value typed back gives a pair, a hundredth tighter does not.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <cmath>
#include <optional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "design/TemBlock.h"
#include "resonators/forms/CoupledLineCalculator.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"

namespace corvane::testing {
namespace {

struct Pair {
    const char* structure;
    const char* spacing;
    const char* er;
    const char* ghz;
    const char* ohms;
    const char* thickness;
    const char* cover;
    std::vector<const char* > tooTight; // couplings (dB) typed, each refused
};

class ClineCouplingLimit : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        SetDisplayUnits({"GHz", "Ohm", "in"});
        TemBlock->groundPlaneSpacing = 1.0;
        TemBlock->dielectricConstant = 1.0;
        TemBlock->rodOddModeZ[1] = 36.038;
        TemBlock->rodEvenModeZ[1] = 69.371;
        SpecBlock->CenterFrequency = 1e9;
        SpecBlock->ResonatorLengthDeg = 90.0;
    }

    static QLineEdit* Edit(TClineDes& d, const char* name) { return d.findChild<QLineEdit*>(name); }

    // The pair typed in mode C with `coupling`, Calc pressed: the message, none when built.
    std::optional<std::string> Calc(TClineDes& d, const Pair& p, const std::string& coupling)
    {
        d.findChild<QRadioButton*>(p.structure)->click();
        d.findChild<QComboBox*>("Edit4")->setCurrentText("C");
        Edit(d, "Edit1")->setText(p.spacing);
        Edit(d, "Edit2")->setText(p.er);
        Edit(d, "Edit3")->setText(p.ghz);
        Edit(d, "Edit5")->setText(p.ohms);
        Edit(d, "Edit6")->setText(QString::fromStdString(coupling));
        Edit(d, "Edit7")->setText("90");
        Edit(d, "Edit8")->setText(p.thickness);
        Edit(d, "Edit9")->setText(p.cover);
        ui.ClearMessages();
        d.findChild<QPushButton*>("Calc")->click();
        if (ui.Messages().empty()) {
            return std::nullopt;
        }
        EXPECT_EQ(ui.Messages().size(), 1u);
        return ui.LastMessage();
    }
};

// "Coupling (dB) must be at least 2.345 ...": the number, where the message names one.
std::optional<std::string> AtLeast(const std::string& message)
{
    static const QRegularExpression named(R"(^Coupling \(dB\) must be at least ([0-9]+(?:\.[0-9]+)?)\b)");
    const auto m = named.match(QString::fromStdString(message));
    return m.hasMatch() ? std::optional<std::string>(m.captured(1).toStdString()) : std::nullopt;
}

TEST_F(ClineCouplingLimit, TooTightACouplingNamesTheOneThatBuilds)
{
    const Pair pairs[] = {
        {"SelectRod", "1", "1", "1", "50", "0", "0", {"0.0001", "0.01", "0.3"}},
        {"SelectBar", "0.5", "1", "2", "50", "0.05", "0", {"0.0001", "0.05"}},
        {"SelectStripline", "0.125", "2.2", "3", "50", "0.0014", "0", {"0.0001", "0.1"}},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.structure);
        TClineDes dialog;
        std::optional<std::string> limit;
        for (const char* typed : p.tooTight) {
            SCOPED_TRACE(typed);
            const ClineValues before = dialog.Values();
            const std::optional<std::string> said = Calc(dialog, p, typed);
            ASSERT_TRUE(said.has_value()) << "built";
            const std::optional<std::string> named = AtLeast(*said);
            ASSERT_TRUE(named.has_value()) << *said;
            EXPECT_EQ(said->find("nan"), std::string::npos) << *said;
            EXPECT_TRUE(Edit(dialog, "Edit6")->hasSelectedText());
            EXPECT_EQ(Edit(dialog, "Edit6")->text().toStdString(), typed);
            EXPECT_EQ(dialog.Values().width, before.width);
            EXPECT_EQ(dialog.Values().gap, before.gap);
            // Whatever too tight a coupling was typed, the same limit.
            if (limit) {
                EXPECT_EQ(*named, *limit);
            }
            limit = named;
        }
        ASSERT_TRUE(limit.has_value());
        // Typed back it gives a pair of lines; a hundredth tighter is refused again.
        EXPECT_EQ(Calc(dialog, p, *limit), std::nullopt) << *limit;
        EXPECT_GT(dialog.Values().width, 0.0);
        EXPECT_GT(dialog.Values().gap, 0.0);
        const std::string tighter = QString::number(std::stod(*limit) * 0.99, 'g', 9).toStdString();
        const std::optional<std::string> past = Calc(dialog, p, tighter);
        ASSERT_TRUE(past.has_value()) << tighter << " built";
        EXPECT_EQ(AtLeast(*past), limit) << *past;
    }
}

} // namespace
} // namespace corvane::testing
