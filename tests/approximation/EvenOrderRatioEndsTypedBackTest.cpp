// An even order's equal ripple takes no termination ratio between its ends, and the
// refusal names them. In the band-stop and the low/high-pass dialogs every ratio named,
// typed back with the rest as it was, builds, or another limit speaks naming a value; a
// refusal naming none says where its ends do not build; the cursor is left in the ratio.
// Another field speaks where the cursor is left there (its own search may stop on the
// press's clock without a value).

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <map>
#include <regex>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "approximation/forms/BandstopSpecDialog.h"
#include "approximation/forms/LowHighpassSpecDialog.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/DialogFocus.h"
#include "support/TypedCalc.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

constexpr int EmbeddedNotchType = 28;

enum class Form { BandStop, LowHigh };

// A ripple, a cut-off level at or past it, and a ratio between its ends.
struct Ripple {
    const char* rippleDb;
    const char* cutoffDb;
    const char* inside;
};
// The refusal names the same ends whichever side of 1 the ratio lies: the sides take turns.
const Ripple Slight{"0.1", "3", "0.9"};
const Ripple Deep{"20", "20", "20"};
// Ends a ten-billionth apart, or only 1 where the field takes no more than 1000.
const Ripple Extreme{"99.0898579", "120", "5"};

// One construction as typed (MHz, ohms, nH): its fields besides the ratio and the band
// rows, the combo holding its first element (none where it has no choice), and the
// ripples and even orders it is tried at.
struct Construction {
    Form form;
    int type;
    std::map<std::string, std::string> fields;
    const char* firstElementCombo = nullptr;
    std::vector<Ripple> ripples{Slight, Deep, Extreme};
    std::vector<const char*> orders{"2", "4"};
};

struct Outcome : testing::TypedCalc {
    bool AnotherFieldSpeaks() const { return !built && !focused.empty() && focused != "T"; }
};

class EvenOrderRatioEndsTypedBack : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "Ohm", "nH"});
        SPECDAT& s = *SpecBlock;
        s.FilterClass = 'N';
        s.TransferType = TransferChebyshev;
        s.SystemImpedance = 50.0;
        s.CeramicEr = 38.0;
        s.CeramicSizeMm = 4.0;
        s.HiZ = 100.0;
        s.LoZ = 20.0;
        s.ResonatorLengthDeg = 30.0;
        testing::SetTwoPort(*CircuitBlock);
        testing::SetLosslessElements();
        for (const char* asked : {"ForceVal", "Series_Match", "Shunt_Match"})
            ui.OnDialog(asked, [](QDialog&) { return IdCancel; });
        testing::TubeWindowTakesItsFrame(ui);
    }

    // Opens the construction's dialog, types `fields`, picks the first element and
    // Chebyshev, presses Calc once.
    Outcome Calc(const Construction& c, const std::map<std::string, std::string>& fields, int firstElement)
    {
        SpecBlock->DesignType = c.type;
        // The embedded notch asks for another cut-off until told 0.
        if (c.type == EmbeddedNotchType) {
            for (int asked = 0; asked < 4; ++asked)
                ui.TypeNext("0");
        }
        Outcome seen;
        ui.ClearMessages();
        ui.OnDialog(c.form == Form::BandStop ? "BandStop" : "LCLH_Spec", [&](QDialog& d) {
            testing::ShowWithFocus(d);
            d.findChild<QRadioButton*>("CHEBBUT")->setChecked(true);
            if (c.firstElementCombo != nullptr)
                d.findChild<QComboBox*>(c.firstElementCombo)->setCurrentIndex(firstElement);
            // The ratio is typed back where the refusal leaves the cursor.
            return testing::TypeAndPressCalc(d, fields, "T", seen);
        });
        if (c.form == Form::BandStop)
            RunBandStopSpec(nullptr);
        else
            RunLCLHSpec(nullptr);
        testing::ReadMessages(ui, seen);
        return seen;
    }

    // The ratio typed is refused at the ratio field; every ratio the refusal names, typed
    // back with the rest as it was, holds.
    void ExpectNamedEndsHold(const Construction& c, std::map<std::string, std::string> fields, int firstElement);
};

// The ratios the refusal names: 1, and those after "at most" or "at least".
std::vector<std::string> NamedRatios(const std::string& said)
{
    static const std::regex named("(?:must be|or) (1)(?:,| or|:)|at (?:most|least) ([0-9.eE+-]+[0-9])");
    std::vector<std::string> ratios;
    for (std::sregex_iterator m(said.begin(), said.end(), named), end; m != end; ++m)
        ratios.push_back((*m)[1].matched ? (*m)[1].str() : (*m)[2].str());
    return ratios;
}

std::map<std::string, std::string> With(std::map<std::string, std::string> fields,
                                        const std::map<std::string, std::string>& more)
{
    fields.insert(more.begin(), more.end());
    return fields;
}

void EvenOrderRatioEndsTypedBack::ExpectNamedEndsHold(const Construction& c, std::map<std::string, std::string> fields,
                                                     int firstElement)
{
    const Outcome refused = Calc(c, fields, firstElement);
    EXPECT_FALSE(refused.built) << refused.messages;
    EXPECT_EQ(refused.focused, "T") << refused.messages;
    if (refused.built || refused.focused != "T")
        return;
    const std::string said = refused.last;
    const std::vector<std::string> named = NamedRatios(said);
    // A refusal that names no ratio says the ends it names do not build.
    EXPECT_TRUE(!named.empty() || said.find("the nearest") != std::string::npos) << said;
    for (const std::string& end : named) {
        SCOPED_TRACE("T " + end + " after: " + said);
        fields["T"] = end;
        const Outcome at = Calc(c, fields, firstElement);
        EXPECT_TRUE(at.built || at.NamesValue() || at.AnotherFieldSpeaks())
            << at.messages << " [" << at.focused << "]";
    }
}

// Behind 99 dB of ripple main refused the ceramic band-pass's ratio "1 or at most
// 0.0000000000308286", and that ratio typed back showed "The tuned ceramic band-pass
// shows no pass band at the asked edges"; the ceramic and the loaded-line notches,
// told "must be 1", showed "Transformation Error!" at 1.
TEST_F(EvenOrderRatioEndsTypedBack, TheBandStopsAndLowHighPassesRatiosNamedBuildOrAnotherLimitSpeaks)
{
    const std::map<std::string, std::string> stopBand{{"FO", "1000"}, {"BW", "100"}, {"ZE", "50"}};
    const std::map<std::string, std::string> cutoff{{"FC", "1000"}, {"ZE", "50"}};
    // The notches tune within a press's time: each is tried at the ripples where the
    // prototype's ends, not its band search, decide.
    const Construction constructions[] = {
        {Form::BandStop, 27, stopBand, "DK"},
        {Form::BandStop, EmbeddedNotchType, stopBand, "Profile"},
        {Form::BandStop, 29, With(stopBand, {{"DK", "0"}}), nullptr, {Slight}},
        {Form::BandStop, 30, With(stopBand, {{"BW", "200"}}), nullptr, {Extreme}},
        {Form::BandStop, 31, With(stopBand, {{"DK", "20"}, {"Profile", "40"}}), nullptr, {Extreme}},
        {Form::BandStop, 16, With(stopBand, {{"BW", "20"}})},
        {Form::LowHigh, 20, cutoff, "INPUT"},
        {Form::LowHigh, 21, cutoff, "INPUT"},
        {Form::LowHigh, 22, With(cutoff, {{"HIZ", "100"}, {"LOZ", "20"}}), "INPUT"},
        {Form::LowHigh, 24, cutoff, "INPUT"},
        {Form::LowHigh, 25, With(cutoff, {{"HIZ", "30"}}), "INPUT"},
        {Form::LowHigh, 26, With(cutoff, {{"HIZ", "30"}}), "INPUT", {Slight, Deep, Extreme}, {"2"}},
    };
    for (const Construction& c : constructions) {
        for (const int firstElement : c.firstElementCombo != nullptr ? std::vector<int>{0, 1} : std::vector<int>{0}) {
            for (const char* order : c.orders) {
                for (const Ripple& ripple : c.ripples) {
                    SCOPED_TRACE("type " + std::to_string(c.type) + " first " + std::to_string(firstElement) + " N " +
                                 order + " ripple " + ripple.rippleDb + " T " + ripple.inside);
                    SetUp();
                    ExpectNamedEndsHold(
                        c,
                        With(c.fields,
                             {{"N", order}, {"RP", ripple.rippleDb}, {"BWC", ripple.cutoffDb}, {"T", ripple.inside}}),
                        firstElement);
                }
            }
        }
    }
}

} // namespace
} // namespace corvane
