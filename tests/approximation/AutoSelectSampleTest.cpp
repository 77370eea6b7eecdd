// The Auto Select dialog over every field it reads, for all four classes: a ripple above
// the cut-off, 0, the fields' limits, nine-digit values and a seeded draw between. After
// each Calc or trade every text the dialog shows is read back: no text holds a non-number,
// a refusal is one message that names its field and leaves every field and the design as
// they were, and the rejection points are written in fixed notation.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "approximation/forms/AutoSelectDialog.h"
#include "design/DefaultDesign.h"
#include "design/TextFormat.h"
#include "design/forms/FormFields.h"
#include "support/DesignState.h"
#include "support/SeededDraw.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using testing::SeededDraw;

bool AllBuilt(int) { return true; }

struct ClassOf {
    int type;
    char filterClass;
};
constexpr ClassOf Classes[] = {{1, 'L'}, {2, 'H'}, {3, 'B'}, {4, 'N'}};

// Messages that come with a result rather than in place of one.
bool Warning(const std::string& text)
{
    return text == OrderCappedMessage || text.rfind("This set of specs requires", 0) == 0 ||
           text.rfind("Rejection ", 0) == 0;
}

class AutoSelectSampleTest : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign();
    }
    void UseClass(const ClassOf& c)
    {
        SPECDAT& s = *SpecBlock;
        s.DesignType = c.type;
        s.FilterClass = c.filterClass;
        s.CenterFrequency = 1e9;
        s.Bandwidth = c.filterClass == 'B' || c.filterClass == 'N' ? 4e7 : 4e9;
        s.BandwidthLevelDb = 3;
        s.RippleDb = 0.1;
        s.TerminationRatio = 1;
    }
    static QLineEdit* Edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }
    static void Put(QDialog& d, const char* name, const std::string& text)
    {
        Edit(d, name)->setText(QString::fromStdString(text));
    }
    static void Calc(QDialog& d) { d.findChild<QPushButton*>("Calc")->click(); }
    static void Leave(QDialog& d, const char* name) { emit Edit(d, name)->editingFinished(); }

    // The numbers the dialog writes: its edits and the memo.
    std::vector<std::string> Numbers(QDialog& d) const
    {
        std::vector<std::string> texts;
        for (const QLineEdit* e : d.findChildren<QLineEdit*>())
            texts.push_back(e->objectName().toStdString() + "=" + e->text().toStdString());
        const std::string memo = d.findChild<QPlainTextEdit*>("ListBox1")->toPlainText().toStdString();
        if (memo != typedMemo_)
            texts.push_back(memo);
        return texts;
    }
    // Every text the dialog shows: the numbers, the list and the messages since the last clear.
    std::vector<std::string> Shown(QDialog& d) const
    {
        std::vector<std::string> texts = Numbers(d);
        const QListWidget* list = d.findChild<QListWidget*>("Select");
        for (int i = 0; i < list->count(); ++i)
            texts.push_back(list->item(i)->text().toStdString());
        for (const auto& m : ui.Messages())
            texts.push_back(m.text);
        return texts;
    }
    static std::vector<std::string> FieldNames(QDialog& d)
    {
        std::vector<std::string> names{"Ripple(dB)", "Rejection"};
        for (const char* label : {"L1", "L2", "LL", "RippleL", "UnQL", "FoLossL", "FcLossL"})
            names.push_back(LabelName(d.findChild<QLabel*>(label)).toStdString());
        return names;
    }
    // Checks one action's outcome: numbers everywhere, and a refusal alone, named, with
    // nothing changed.
    // What the user typed and was refused stays in its edit for the correction: not the
    // dialog's writing.
    void Judge(QDialog& d, const std::vector<unsigned char>& specBefore, const std::string& trace,
               const std::map<std::string, std::string>& typed)
    {
        for (const auto& [field, text] : typed)
            if (Edit(d, field.c_str())->text().toStdString() == text)
                Edit(d, field.c_str())->setText("typed");
        for (const std::string& text : Shown(d)) {
            const QString lower = QString::fromStdString(text).toLower();
            EXPECT_FALSE(lower.contains("nan") || lower.contains("inf")) << trace << ": " << text;
        }
        for (const std::string& text : Numbers(d))
            EXPECT_FALSE(QString::fromStdString(text).contains("e+")) << trace << ": " << text;
        std::vector<std::string> refusals;
        for (const auto& m : ui.Messages())
            if (!Warning(m.text))
                refusals.push_back(m.text);
        EXPECT_LE(refusals.size(), 1u) << trace;
        if (refusals.empty())
            return;
        EXPECT_EQ(ui.Messages().size(), 1u) << trace << ": " << refusals[0];
        bool named = false;
        for (const std::string& name : FieldNames(d))
            named = named || refusals[0].find(name) != std::string::npos;
        EXPECT_TRUE(named) << trace << ": " << refusals[0];
        EXPECT_EQ(testing::Bytes(*SpecBlock), specBefore) << trace << ": " << refusals[0];
        ++refused_;
    }
    int refused_ = 0;
    std::string typedMemo_;
};

// On main the loss fields read "-nan" after the loss message while the order and the list
// filled in; band-stop's own dialog then said the ripple was above the cut-off.
TEST_F(AutoSelectSampleTest, RippleAboveTheCutoffIsRefusedAtTheRippleField)
{
    for (const ClassOf& c : Classes) {
        SCOPED_TRACE(c.filterClass);
        UseClass(c);
        TAutoSelct d(nullptr, AllBuilt);
        Calc(d);
        const QString fo = Edit(d, "FoLoss")->text(), order = Edit(d, "Order")->text();
        const auto before = testing::Bytes(*SpecBlock);
        ui.ClearMessages();
        Put(d, "Ripple", "10");
        Calc(d);
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.LastMessage(), "Ripple(dB) must be <= Cutoff(dB)!");
        EXPECT_EQ(Edit(d, "FoLoss")->text(), fo);
        EXPECT_EQ(Edit(d, "Order")->text(), order);
        EXPECT_EQ(testing::Bytes(*SpecBlock), before);
        Judge(d, before, "ripple 10", {{"Ripple", "10"}});
    }
}

// 28,200 MHz was listed as "2.82e+04".
TEST_F(AutoSelectSampleTest, RejectionPointsAreWrittenInFixedNotation)
{
    UseClass(Classes[0]);
    SpecBlock->CenterFrequency = 1.41e10;
    TAutoSelct d(nullptr, AllBuilt);
    d.findChild<QPlainTextEdit*>("ListBox1")->setPlainText("1) 28200, 40, 0");
    Calc(d);
    EXPECT_TRUE(d.findChild<QPlainTextEdit*>("ListBox1")->toPlainText().startsWith("1)    28200,       40,"))
        << d.findChild<QPlainTextEdit*>("ListBox1")->toPlainText().toStdString();
}

// A point far beyond the cut-off at the largest order: its attenuation stays a number.
TEST_F(AutoSelectSampleTest, FarPointAtTheLargestOrderIsANumber)
{
    UseClass(Classes[0]);
    TAutoSelct d(nullptr, AllBuilt);
    Put(d, "NSB", "2");
    Leave(d, "NSB");
    d.findChild<QPlainTextEdit*>("ListBox1")->setPlainText("1) 1001, 200, 0\n2) 999999999, 40, 0");
    ui.ClearMessages();
    Calc(d);
    const QString memo = d.findChild<QPlainTextEdit*>("ListBox1")->toPlainText();
    EXPECT_FALSE(memo.contains("inf")) << memo.toStdString();
    EXPECT_EQ(Edit(d, "Order")->text().toStdString(), "23 poles, Step 1");
}

// Each field over what it may be given, then a seeded draw over all of them at once.
TEST_F(AutoSelectSampleTest, EveryFieldEveryClassShowsNumbersOrOneNamedRefusal)
{
    const std::vector<std::string> frequencies{"0", "-5", "1e-300", "0.00001", "1", "1000", "123456789",
                                               "1000000", "1000001", "nan", "inf"};
    const std::vector<std::string> levels{"0", "0.0001", "3", "10", "100", "300", "301", "123456789", "-1"};
    const std::vector<std::string> counts{"0", "1", "10", "11", "123456789"};
    const std::vector<std::string> losses{"0", "-1", "0.000001", "1", "1e-300", "1e300", "123456789"};
    const std::vector<std::string> qs{"0", "0.5", "1e-320", "1", "500", "1000000000", "1000000001", "-3"};
    const std::vector<std::string> memoValues{"0", "1e-300", "1.000001", "1001", "123456789", "1e300", "inf", "nan"};
    struct Axis {
        const char* field;
        const std::vector<std::string>* values;
    };
    const Axis axes[] = {{"D1", &frequencies}, {"D2", &frequencies}, {"Cutoff", &levels}, {"Ripple", &levels},
                         {"NSB", &counts},     {"UnQ", &qs},         {"FoLoss", &losses}, {"FcLoss", &losses}};
    int cases = 0;
    const auto run = [&](const ClassOf& c, const std::vector<std::pair<const char*, std::string>>& typed,
                         const std::string& memo, const std::string& trace) {
        UseClass(c);
        typedMemo_ = memo;
        TAutoSelct d(nullptr, AllBuilt);
        bool closed = false;
        QObject::connect(&d, &QDialog::rejected, [&closed] { closed = true; });
        Calc(d);
        ui.ClearMessages();
        std::map<std::string, std::string> typedSoFar;
        for (const auto& [field, text] : typed) {
            const auto before = testing::Bytes(*SpecBlock);
            Put(d, field, text);
            typedSoFar[field] = text;
            if (!memo.empty())
                d.findChild<QPlainTextEdit*>("ListBox1")->setPlainText(QString::fromStdString(memo));
            // The trade fields act when left; the others at Calc.
            const std::string name = field;
            if (name == "UnQ" || name == "FoLoss" || name == "FcLoss")
                Leave(d, field);
            else
                Calc(d);
            if (closed)
                return; // a Q beyond the class's limit closes the dialog, as it should
            Judge(d, before, trace + " " + name + "=" + text, typedSoFar);
            for (const auto& [f, t] : typedSoFar)
                if (Edit(d, f.c_str())->text() == "typed")
                    Put(d, f.c_str(), t);
            ui.ClearMessages();
            ++cases;
        }
    };
    for (const ClassOf& c : Classes)
        for (const Axis& axis : axes)
            for (const std::string& v : *axis.values)
                run(c, {{axis.field, v}}, "", std::string(1, c.filterClass));
    for (const ClassOf& c : Classes)
        for (const std::string& v : memoValues)
            for (const std::string& db : {std::string("40"), v})
                run(c, {{"D1", "1000"}}, "1) " + v + ", " + db + ", 0", std::string(1, c.filterClass) + " memo");
    SeededDraw draw(6702);
    for (int i = 0; i < 160; ++i) {
        const ClassOf& c = Classes[draw.Whole(0, 3)];
        std::vector<std::pair<const char*, std::string>> typed;
        for (const Axis& axis : axes) {
            const auto& values = *axis.values;
            const std::string v = draw.Chance(0.3) ? values[static_cast<size_t>(draw.Whole(0, static_cast<int>(values.size()) - 1))]
                                                   : SignificantText(draw.LogUniform(1e-3, 1e4), 6);
            typed.emplace_back(axis.field, v);
        }
        const std::string memo = "1) " + SignificantText(draw.LogUniform(1.0, 1e5), 6) + ", " +
                                 SignificantText(draw.Uniform(-10.0, 400.0), 5) + ", 0";
        run(c, typed, memo, "draw " + std::to_string(i) + " " + std::string(1, c.filterClass));
    }
    EXPECT_GT(cases, 600);
    EXPECT_GT(refused_, 50);
}

} // namespace
} // namespace corvane
