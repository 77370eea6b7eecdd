// Every press of the puck designer ends soon, on geometries whose evaluations grow
// with their size (a rod hundreds of wavelengths tall, a cavity thousands of
// wavelengths wide): with a named resonance, or with a message that names a field to
// change. The fields show their values in fixed notation.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "design/DefaultDesign.h"
#include "resonators/forms/PuckResonatorDialog.h"
#include "support/DesignState.h"
#include "support/PressTime.h"

namespace corvane::testing {
namespace {

struct Field {
    const char* edit;
    const char* text;
};

struct PressCase {
    const char* name;
    std::vector<Field> fields;
    const char* calculated;  // the radio button of Calculated Value
    std::vector<const char*> presses;
};

const std::vector<PressCase>& Cases()
{
    static const std::vector<PressCase> cases = {
        {"a rod 500 inches tall, tuning height",
         {{"CavHt", "4000000"}, {"PuckDia", "668"}, {"PuckHt", "500000"}, {"PuckTP", "4464"}},
         "Calcval5",
         {"Calc", "NextMode"}},
        {"a disk in a cavity 5000 inches wide",
         {{"CavDia", "5000000"}, {"CavHt", "40000"}, {"PuckDia", "5166"}, {"PuckHt", "50"}},
         "Calcval0",
         {"Calc", "NextMode"}},
    };
    return cases;
}

const char* const FieldLabels[] = {"FreqLabel",  "PuckDiaLabel", "PuckHtLabel", "PuckIDLabel",
                                   "DKLabel",    "MMatLabel",    "NumModesLabel", "CavDiaLabel",
                                   "CavHtLabel", "PuckFlrLabel", "PuckTPLabel"};

class PuckPressTimeTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign();
    }
    static QString Label(QDialog& d, const char* name) { return d.findChild<QLabel*>(name)->text(); }
    static void Click(QDialog& d, const char* name) { d.findChild<QAbstractButton*>(name)->click(); }
    // Whether the text names one of the dialog's fields, as its caption reads.
    static bool NamesAField(QDialog& d, const std::string& text)
    {
        for (const char* label : FieldLabels) {
            QString name = Label(d, label).trimmed();
            if (name.endsWith(':'))
                name.chop(1);
            if (text.find(name.toStdString()) != std::string::npos)
                return true;
        }
        return false;
    }
};

TEST_F(PuckPressTimeTest, EveryPressEndsSoonWithAResonanceOrAFieldToChange)
{
    const QRegularExpression exponent("[0-9][eE][-+]?[0-9]");
    for (const PressCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        LoadDefaultDesign();
        TPuck dialog;
        for (const Field& f : c.fields)
            dialog.findChild<QLineEdit*>(f.edit)->setText(f.text);
        Click(dialog, c.calculated);
        Click(dialog, "Finish2");
        for (const char* press : c.presses) {
            SCOPED_TRACE(press);
            ui.ClearMessages();
            const double spent = PressProcessorSeconds([&] { Click(dialog, press); });
            EXPECT_LT(spent, PressBoundSeconds);
            const bool named = Label(dialog, "DomMode").startsWith("Dom. Mode=T");
            std::string said;
            for (const auto& m : ui.Messages())
                said += m.text + "\n";
            std::printf("%s, %s: %.1f s, %s | %s\n", c.name, press, spent,
                        Label(dialog, "DomMode").toStdString().c_str(), said.c_str());
            if (!named) {
                ASSERT_FALSE(ui.Messages().empty());
                EXPECT_TRUE(NamesAField(dialog, said)) << said;
            }
            for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
                EXPECT_FALSE(edit->text().contains(exponent))
                    << edit->objectName().toStdString() << " reads " << edit->text().toStdString();
        }
    }
}

} // namespace
} // namespace corvane::testing
