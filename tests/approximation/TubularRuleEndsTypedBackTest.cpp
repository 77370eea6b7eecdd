// The coaxial tubular's range rules judged at their ends: a ratio beyond the g-value
// table's, a ratio between an even order's equal-ripple ends, a band at or beyond twice
// the centre. Each is refused at its field; the values it names, typed back with the rest
// as it was, build or are refused naming a value; ends it says build nothing do not.
// The tube window, where a Calc opens it, takes the frame it opens with.

#include <QDialog>
#include <QRadioButton>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "approximation/forms/NarrowbandSpecDialog.h"
#include "design/Blocks.h"
#include "design/DefaultDesign.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/DialogFocus.h"
#include "support/TypedCalc.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

constexpr int CoaxialTubularType = 18;

// One rule's row: the transfer type's button, the fields typed, the field refused.
struct Row {
    const char* transfer;
    std::map<std::string, std::string> fields;
    const char* refusedField;
};

using Outcome = testing::TypedCalc;

std::map<std::string, std::string> With(std::map<std::string, std::string> fields,
                                        const std::map<std::string, std::string>& more)
{
    for (const auto& [name, text] : more)
        fields[name] = text;
    return fields;
}

// The ends a rule says build nothing: "and at A and at B, the nearest", units dropped.
std::vector<std::string> EndsSaidToFail(const std::string& said)
{
    static const std::regex atEnd("(?:, and|;) at (.+?), the nearest");
    std::vector<std::string> ends;
    for (std::sregex_iterator m(said.begin(), said.end(), atEnd), last; m != last; ++m) {
        const std::string joined = (*m)[1].str();
        static const std::regex value("[0-9][0-9.eE+-]*");
        for (std::sregex_iterator v(joined.begin(), joined.end(), value), none; v != none; ++v)
            ends.push_back(v->str());
    }
    return ends;
}

// The values a refusal naming its limits names: after "must be", "or", "at most", "at least",
// "from", "to".
std::vector<std::string> ValuesNamed(const std::string& said)
{
    static const std::regex named("(?:must be|or|at most|at least|below|from|to) ([0-9][0-9.eE+-]*[0-9]|[0-9])");
    std::vector<std::string> values;
    for (std::sregex_iterator m(said.begin(), said.end(), named), last; m != last; ++m)
        values.push_back((*m)[1].str());
    return values;
}

class TubularRuleEndsTypedBack : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign();
        testing::SetLosslessElements();
        testing::SetDisplayUnits({"MHz", "Ohm", "nH"});
        // The g-value tables, as the working folder holds them for the user.
        std::filesystem::copy_file(std::filesystem::path(CORVANE_SOURCE_DIR) / "data" / "gval.dat",
                                   std::filesystem::path(HomeDir) / "gval.dat",
                                   std::filesystem::copy_options::overwrite_existing);
        for (const char* asked : {"ForceVal", "Series_Match", "Shunt_Match", "ProtoInput"})
            ui.OnDialog(asked, [](QDialog&) { return IdCancel; });
        testing::TubeWindowTakesItsFrame(ui);
    }

    // Opens the dialog on the coaxial tubular, types `fields`, presses Calc once from `cursor`.
    Outcome Calc(const Row& row, const std::map<std::string, std::string>& fields)
    {
        SpecBlock->DesignType = CoaxialTubularType;
        SpecBlock->FilterClass = 'B';
        Outcome seen;
        ui.ClearMessages();
        ui.OnDialog("NBB_Spec", [&](QDialog& d) {
            testing::ShowWithFocus(d);
            d.findChild<QRadioButton*>(row.transfer)->setChecked(true);
            // A value is typed back where the refusal leaves the cursor.
            return testing::TypeAndPressCalc(d, fields, row.refusedField, seen);
        });
        RunNBBSpec(nullptr);
        testing::ReadMessages(ui, seen);
        return seen;
    }

    void ExpectNamedEndsHold(const Row& row)
    {
        const Outcome refused = Calc(row, row.fields);
        ASSERT_FALSE(refused.built) << refused.messages;
        EXPECT_EQ(refused.focused, row.refusedField) << refused.messages;
        const std::string said = refused.last;
        const std::vector<std::string> fails = EndsSaidToFail(said);
        for (const std::string& end : fails) {
            SCOPED_TRACE(std::string(row.refusedField) + " " + end + " said to build nothing: " + said);
            const Outcome back = Calc(row, With(row.fields, {{row.refusedField, end}}));
            EXPECT_FALSE(back.built) << back.messages;
        }
        if (!fails.empty())
            return;
        const std::vector<std::string> named = ValuesNamed(said);
        ASSERT_FALSE(named.empty()) << "names neither a value nor an end that fails: " << said;
        for (const std::string& value : named) {
            SCOPED_TRACE(std::string(row.refusedField) + " " + value + " after: " + said);
            const Outcome back = Calc(row, With(row.fields, {{row.refusedField, value}}));
            EXPECT_TRUE(back.built || back.NamesValue()) << back.messages << " [" << back.focused << "]";
        }
    }
};

// The rules' quiet Calcs held the tube window shut: "Tubular dimensions were not
// calculated!" there read as an end that builds nothing, where typed back it builds.
TEST_F(TubularRuleEndsTypedBack, TheEndsNamedBuildOrAreSaidToBuildNothingOnlyWhereTheyDoNot)
{
    const std::map<std::string, std::string> passBand{{"N", "4"},  {"FO", "1000"}, {"BW", "100"}, {"BWC", "3"},
                                                      {"RP", "0.1"}, {"ZE", "50"},  {"ZI", "50"},  {"T", "1"}};
    const Row rows[] = {
        {"BESS", With(passBand, {{"T", "20"}}), "T"},
        {"G_6", With(passBand, {{"T", "0.05"}}), "T"},
        {"CHEBBUT", With(passBand, {{"T", "0.9"}}), "T"},
        {"CHEBBUT", With(passBand, {{"T", "1.2"}, {"N", "2"}}), "T"},
        {"CHEBBUT", With(passBand, {{"BW", "2500"}}), "BW"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.transfer) + " " + row.refusedField + " " + row.fields.at(row.refusedField));
        SetUp();
        ExpectNamedEndsHold(row);
    }
}

} // namespace
} // namespace corvane
