// An order beyond the range a dialog reads is refused naming that range's end nearest the
// order typed. Typed back with the rest as it was, that end keeps a design, or is refused
// naming a value (another field's limit, or the order's own); where the construction builds
// nothing there, the refusal says so and names no order; the cursor is left in the order.

#include <QDialog>
#include <QRadioButton>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "approximation/forms/BandpassSpecDialog.h"
#include "approximation/forms/BandstopSpecDialog.h"
#include "approximation/forms/LowHighpassSpecDialog.h"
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

enum class Form { BandStop, LowHigh, BandPass, NarrowBand };

// One design as drawn: its dialog, construction, class, transfer type's button, display
// units, fields (edits or editable combos), and the order typed beyond the range.
struct Row {
    Form form;
    int type;
    char filterClass;
    const char* transfer;
    std::vector<std::string_view> units;
    std::map<std::string, std::string> fields;
};

using Outcome = testing::TypedCalc;

std::map<std::string, std::string> With(std::map<std::string, std::string> fields,
                                        const std::map<std::string, std::string>& more)
{
    fields.insert(more.begin(), more.end());
    return fields;
}

class OrderEndTypedBack : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign();
        testing::SetLosslessElements();
        // The g-value tables, as the working folder holds them for the user.
        std::filesystem::copy_file(std::filesystem::path(CORVANE_SOURCE_DIR) / "data" / "gval.dat",
                                   std::filesystem::path(HomeDir) / "gval.dat");
        for (const char* asked : {"ForceVal", "Series_Match", "Shunt_Match", "ProtoInput"})
            ui.OnDialog(asked, [](QDialog&) { return IdCancel; });
        testing::TubeWindowTakesItsFrame(ui);
    }

    // Opens the row's dialog, types its fields with `order`, presses Calc once.
    Outcome Calc(const Row& row, const std::string& order)
    {
        SpecBlock->DesignType = row.type;
        SpecBlock->FilterClass = row.filterClass;
        for (const std::string_view unit : row.units)
            testing::SetDisplayUnits({unit});
        static const std::map<Form, const char*> names{{Form::BandStop, "BandStop"},
                                                       {Form::LowHigh, "LCLH_Spec"},
                                                       {Form::BandPass, "LCB_Spec"},
                                                       {Form::NarrowBand, "NBB_Spec"}};
        Outcome seen;
        ui.ClearMessages();
        ui.OnDialog(names.at(row.form), [&](QDialog& d) {
            testing::ShowWithFocus(d);
            d.findChild<QRadioButton*>(row.transfer)->setChecked(true);
            auto fields = row.fields;
            fields["N"] = order;
            // The order is typed back where the refusal leaves the cursor.
            return testing::TypeAndPressCalc(d, fields, "N", seen);
        });
        switch (row.form) {
        case Form::BandStop: RunBandStopSpec(nullptr); break;
        case Form::LowHigh: RunLCLHSpec(nullptr); break;
        case Form::BandPass: RunLCBSpec(nullptr); break;
        case Form::NarrowBand: RunNBBSpec(nullptr); break;
        }
        testing::ReadMessages(ui, seen);
        return seen;
    }

    // The order typed is refused at the order; the end it names, typed back, keeps a
    // design or is refused naming a value; an end said to build nothing does not.
    void ExpectNamedEndHolds(const Row& row, const std::string& typed)
    {
        const Outcome refused = Calc(row, typed);
        ASSERT_FALSE(refused.built) << refused.messages;
        EXPECT_EQ(refused.focused, "N") << refused.messages;
        const std::string said = refused.last;
        std::smatch range;
        static const std::regex named("from ([0-9]+) to ([0-9]+)");
        const bool saysEndFails = said.find("the nearest") != std::string::npos;
        if (!saysEndFails && !std::regex_search(said, range, named)) {
            ADD_FAILURE() << "names neither an order range nor an end that fails: " << said;
            return;
        }
        std::string end;
        if (saysEndFails) {
            static const std::regex atEnd("and at ([0-9]+), the nearest");
            std::smatch at;
            ASSERT_TRUE(std::regex_search(said, at, atEnd)) << said;
            end = at[1].str();
        } else {
            end = std::stoi(typed) > std::stoi(range[2].str()) ? range[2].str() : range[1].str();
        }
        SCOPED_TRACE("N " + end + " after: " + said);
        const Outcome back = Calc(row, end);
        if (saysEndFails)
            EXPECT_FALSE(back.built) << back.messages;
        else
            EXPECT_TRUE(back.built || back.NamesValue()) << back.messages << " [" << back.focused << "]";
    }
};

// A loaded-line notch, Bessel, N 15 at 208.7 GHz shown in Hz: refused "Order must be from
// 2 to 10 for this transfer type", and 10 typed back gave "Transformation Error!"; so did
// its Gaussian tables' 10 (their 3 names the resonator impedance's own limit).
TEST_F(OrderEndTypedBack, TheOrderEndNamedKeepsADesignOrIsSaidToBuildNothing)
{
    const std::vector<std::string_view> hertz{"Hz", "Ohm"};
    const std::vector<std::string_view> megahertz{"MHz", "Ohm", "nH"};
    const std::map<std::string, std::string> drawnNotch{{"FO", "208687000000"},
                                                        {"BW", "2.82309667e11"},
                                                        {"BWC", "0.000567279854"},
                                                        {"RP", "4.85843761e-11"},
                                                        {"ZE", "52.5208415"},
                                                        {"T", "0.1"},
                                                        {"DK", "147.601913"},
                                                        {"Profile", "60"}};
    const std::map<std::string, std::string> stopBand{{"FO", "1000"}, {"BW", "100"}, {"BWC", "3"},
                                                      {"RP", "0.1"},  {"ZE", "50"},  {"T", "1"}};
    const std::map<std::string, std::string> cutoff{{"FC", "1000"}, {"BWC", "3"}, {"RP", "0.1"}, {"ZE", "50"},
                                                    {"T", "1"}};
    const std::map<std::string, std::string> passBand{{"FO", "1000"}, {"BW", "100"}, {"BWC", "3"},
                                                      {"RP", "0.1"},  {"ZE", "50"},  {"T", "1"}};
    struct Typed {
        Row row;
        std::vector<std::string> orders;
    };
    const Typed rows[] = {
        {{Form::BandStop, 31, 'N', "BESS", hertz, drawnNotch}, {"15"}},
        {{Form::BandStop, 31, 'N', "G_6", hertz, drawnNotch}, {"12", "1"}},
        {{Form::BandStop, 31, 'N', "G_12", hertz, drawnNotch}, {"11"}},
        {{Form::BandStop, 27, 'N', "BESS", megahertz, stopBand}, {"15", "1"}},
        {{Form::BandStop, 31, 'N', "G_6", megahertz,
          {{"FO", "1000"}, {"BW", "100"}, {"BWC", "3"}, {"RP", "0.1"}, {"ZE", "50"}, {"T", "1"}, {"DK", "20"},
           {"Profile", "40"}}},
         {"12"}},
        {{Form::LowHigh, 20, 'L', "BESS", megahertz, cutoff}, {"15", "1"}},
        {{Form::LowHigh, 21, 'L', "G_12", megahertz, cutoff}, {"11"}},
        {{Form::BandPass, 9, 'B', "BESS", megahertz, passBand}, {"14"}},
        {{Form::NarrowBand, 13, 'B', "G_6", megahertz, With(passBand, {{"ZI", "50"}})}, {"11"}},
        // The construction's own orders, and the prototype's.
        {{Form::NarrowBand, 13, 'B', "CHEBBUT", megahertz, With(passBand, {{"ZI", "50"}})}, {"1", "24"}},
        {{Form::BandPass, 10, 'B', "CHEBBUT", megahertz, passBand}, {"14"}},
        {{Form::LowHigh, 20, 'L', "CHEBBUT", megahertz, cutoff}, {"24"}},
        // The coaxial tubular's ends were judged with its tube window held shut: "Tubular
        // dimensions were not calculated!" was taken for an end that builds nothing.
        {{Form::NarrowBand, 18, 'B', "CHEBBUT", megahertz, With(passBand, {{"ZI", "50"}})}, {"8", "1"}},
        {{Form::LowHigh, 21, 'L', "CHEBBUT", megahertz, cutoff}, {"24"}},
    };
    for (const Typed& typed : rows) {
        for (const std::string& order : typed.orders) {
            SCOPED_TRACE("type " + std::to_string(typed.row.type) + " " + typed.row.transfer + " N " + order);
            SetUp();
            ExpectNamedEndHolds(typed.row, order);
        }
    }
}

} // namespace
} // namespace corvane
