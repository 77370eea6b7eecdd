// A refusal that names a field, whether the dialog's own range or an engine behind Calc
// refused, leaves the cursor in that field and every field as the user typed it; a
// range or limit it names is one the field takes when typed back, and 1 % beyond it is
// refused again; a termination ratio of 0 left by a design with one end opens as 1 in a
// dialog that needs two.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "approximation/forms/BandpassSpecDialog.h"
#include "approximation/forms/BandstopSpecDialog.h"
#include "approximation/forms/CavityDesignDialog.h"
#include "approximation/forms/LowHighpassSpecDialog.h"
#include "approximation/forms/NarrowbandSpecDialog.h"
#include "design/Blocks.h"
#include "design/DefaultDesign.h"
#include "design/TextFormat.h"
#include "desktop/PromisedLimit.h"
#include "prototype/ProtoChoice.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/DialogFocus.h"
#include "support/SeededDraw.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// The dialog that specifies a design type, by its form name.
std::string FormOf(int type)
{
    if (type == 9 || type == 10 || type == 12)
        return "LCB_Spec";
    if (type == 16 || (type >= 27 && type <= 31))
        return "BandStop";
    if (type >= 20 && type <= 26)
        return "LCLH_Spec";
    if (type >= 13 && type <= 18)
        return "NBB_Spec";
    return "CavDes";
}

// What one Calc left: the messages, the field holding the cursor, whether it closed, and
// every edit's text before and after the press.
struct Outcome {
    std::string messages; // every message, one a line
    std::string focused;
    bool built = false;
    std::map<std::string, std::string> typed, after;
    bool Says(const std::string& part) const { return messages.find(part) != std::string::npos; }
};

std::map<std::string, std::string> EditTexts(const QDialog& d)
{
    std::map<std::string, std::string> texts;
    for (const QLineEdit* edit : d.findChildren<QLineEdit*>())
        if (!edit->objectName().isEmpty())
            texts[edit->objectName().toStdString()] = edit->text().toStdString();
    return texts;
}

class EngineRefusalFocus : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign(); // MHz, Ohm
        CopyText(HomeDir, std::string(CORVANE_SOURCE_DIR) + "/data");
        testing::SetLosslessElements();
        // No value forced, no end match chosen, no hair-pin line folded.
        for (const char* asked : {"ForceVal", "Series_Match", "Shunt_Match", "ProtoInput"})
            ui.OnDialog(asked, [](QDialog&) { return IdCancel; });
    }

    // Opens the dialog of `type` over the design, types `fields` (edit name, text),
    // checks `button` (a transfer function), presses Calc once and cancels a refusal.
    Outcome Calc(int type, const std::map<std::string, std::string>& fields, const char* button = "CHEBBUT",
                 const char* loading = nullptr)
    {
        SpecBlock->DesignType = type;
        const std::string form = FormOf(type);
        Outcome seen;
        ui.ClearMessages();
        ui.OnDialog(form, [&](QDialog& d) {
            testing::ShowWithFocus(d);
            for (const auto& [field, text] : fields)
                d.findChild<QLineEdit*>(QString::fromStdString(field))->setText(QString::fromStdString(text));
            d.findChild<QRadioButton*>(button)->setChecked(true);
            if (loading != nullptr)
                d.findChild<QRadioButton*>(loading)->setChecked(true);
            seen.typed = EditTexts(d);
            // Clicked as the user clicks it, taking the focus.
            d.findChild<QPushButton*>("Calc")->setFocus();
            d.findChild<QPushButton*>("Calc")->click();
            const QWidget* focus = QApplication::focusWidget();
            // A combo box's edit stands for the combo box.
            if (focus != nullptr && qobject_cast<QComboBox*>(focus->parentWidget()) != nullptr)
                focus = focus->parentWidget();
            seen.focused = focus != nullptr ? focus->objectName().toStdString() : std::string();
            seen.after = EditTexts(d);
            seen.built = d.result() == QDialog::Accepted;
            if (!seen.built)
                d.findChild<QPushButton*>("Cancel")->click();
            return seen.built ? IdOk : IdCancel;
        });
        if (form == "LCB_Spec")
            RunLCBSpec(nullptr);
        else if (form == "BandStop")
            RunBandStopSpec(nullptr);
        else if (form == "LCLH_Spec")
            RunLCLHSpec(nullptr);
        else if (form == "NBB_Spec")
            RunNBBSpec(nullptr);
        else
            RunCavDes(nullptr);
        for (const auto& m : ui.Messages())
            seen.messages += m.text + "\n";
        return seen;
    }

    // The ratio field as the dialog of `type` opens over the design.
    std::string ShownRatio(int type)
    {
        SpecBlock->DesignType = type;
        std::string shown;
        ui.OnDialog(FormOf(type), [&](QDialog& d) {
            shown = d.findChild<QLineEdit*>("T")->text().trimmed().toStdString();
            return IdCancel;
        });
        if (FormOf(type) == "BandStop")
            RunBandStopSpec(nullptr);
        else
            RunLCBSpec(nullptr);
        return shown;
    }
};

// Each refusal names a field; the cursor is left there and nothing typed is changed.
TEST_F(EngineRefusalFocus, TheCursorIsLeftInTheFieldTheRefusalNames)
{
    using Fields = std::map<std::string, std::string>;
    struct Row {
        int type;
        Fields fields;
        const char* button;
        const char* message;
        const char* field;
        double ceramicEr = 38.0;
    };
    const Fields notch{{"N", "5"}, {"FO", "1880"}, {"BW", "100"}, {"BWC", "3"}, {"RP", "0.1"}, {"ZE", "50"}};
    const Fields ceramic{{"N", "5"}, {"FO", "1880"}, {"BW", "60"}, {"BWC", "3"}, {"RP", "0.1"}, {"ZE", "50"}, {"T", "1"}};
    const auto with = [](Fields f, const Fields& more) {
        for (const auto& [k, v] : more)
            f[k] = v;
        return f;
    };
    const Fields band{{"N", "4"}, {"FO", "1000"}, {"BW", "100"}, {"BWC", "3"}, {"RP", "0.1"}, {"ZE", "50"}};
    const Row rows[] = {
        // The ceramic notch and band-pass: the ratio's own range, or where the notch's taps
        // bind nearer, their limit.
        {30, with(notch, {{"T", "2000000"}}), "CHEBBUT", "Term. Ratio (0.001 to 1000) must be at most 20", "T"},
        {30, with(notch, {{"T", "0.0001"}}), "CHEBBUT", "Term. Ratio (0.001 to 1000) must be at least 0.05", "T"},
        {16, with(ceramic, {{"T", "2000000"}}), "CHEBBUT", "Term. Ratio (above 0) must be a number above 0 up to 1000000",
         "T"},
        {9, with(band, {{"T", "2000000"}}), "CHEBBUT", "Term. Ratio (above 0) must be a number above 0 up to 1000000", "T"},
        {6, with(band, {{"BW", "20"}, {"T", "2000000"}}), "CHEBBUT",
         "Term. Ratio (above 0) must be a number above 0 up to 1000000", "T"},
        // The ceramic package's limits.
        {16, with(ceramic, {{"BW", "700"}}), "CHEBBUT", "Max Bandwidth for this package is 32%!", "BW"},
        {30, with(notch, {{"BW", "700"}, {"T", "1"}}), "CHEBBUT", "Max Bandwidth for this package is 32%!", "BW"},
        {16, with(ceramic, {{"N", "1"}}), "CHEBBUT", "Minimum filter order is 2 poles!", "N"},
        {16, with(ceramic, {{"N", "11"}}), "CHEBBUT", "Filter order too high!", "N"},
        {16, with(ceramic, {{"FO", "60000"}, {"BW", "600"}}), "CHEBBUT", "Freq. limits with this size and material", "FO"},
        // The ends of a ceramic band-pass or a TEM cavity too low or too high to match.
        {16, with(ceramic, {{"FO", "1000"}, {"BW", "300"}}), "CHEBBUT",
         "Impedance too low for matching, decrease dielectric constant!", "DK", 92.0},
        {6, with(band, {{"N", "5"}, {"BW", "60"}, {"ZI", "30"}, {"DEG", "85"}, {"T", "1"}}), "CHEBBUT",
         "Impedance too high for matching, decrease resonator length!", "DEG"},
        // The cavity dialog's own rules on the band and the rods' length.
        {6, with(band, {{"T", "1"}}), "CHEBBUT", "Bandwidth too wide for this design, use Combline!", "BW"},
        {7, with(band, {{"T", "1"}, {"DEG", "89"}}), "CHEBBUT", "Combline resonators must be < 88 degrees long!", "DEG"},
        // The prototype's ratio refusals, in every dialog that makes one.
        {12, with(band, {{"T", "0.9"}, {"ZI", "50"}}), "CHEBBUT", "For an even order the termination ratio must be 1",
         "T"},
        {6, with(band, {{"BW", "20"}, {"T", "0.9"}}), "CHEBBUT", "For an even order the termination ratio must be 1", "T"},
        {30, with(notch, {{"N", "4"}, {"T", "0.9"}}), "CHEBBUT", "For an even order the termination ratio must be 1",
         "T"},
        {20, {{"N", "4"}, {"FC", "1000"}, {"BWC", "3"}, {"RP", "0.1"}, {"ZE", "50"}, {"T", "0.05"}}, "BESS",
         "Even orders need a termination ratio from 0.1 to 10!", "T"},
        {27, with(band, {{"T", "0.05"}}), "BESS", "Even orders need a termination ratio from 0.1 to 10!", "T"},
        // A notch's ratio beyond its field's range at an even table order: the table's
        // range binds first, so it is the one named.
        {30, with(notch, {{"N", "4"}, {"T", "2000000"}}), "BESS", "Even orders need a termination ratio from 0.1 to 10!",
         "T"},
        {31, with(notch, {{"N", "4"}, {"T", "0.0001"}}), "G_6", "Even orders need a termination ratio from 0.1 to 10!",
         "T"},
        // The hair-pin's end lines between ends too far apart.
        {10, with(band, {{"N", "5"}, {"ZI", "15"}, {"T", "1000"}}), "CHEBBUT", "Term. Ratio (above 0) must be", "T"},
        {10, with(band, {{"N", "5"}, {"ZI", "15"}, {"T", "0.001"}}), "CHEBBUT", "Term. Ratio (above 0) must be", "T"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(FormatText("type %d: %s", row.type, row.message));
        SetUp();
        SpecBlock->CeramicEr = row.ceramicEr;
        const Outcome seen = Calc(row.type, row.fields, row.button);
        EXPECT_FALSE(seen.built);
        EXPECT_TRUE(seen.Says(row.message)) << seen.messages;
        EXPECT_EQ(seen.focused, row.field) << seen.messages;
        EXPECT_EQ(seen.after, seen.typed);
    }
}

// The first number the pattern's group captures in `text`; empty when it does not match.
std::string Captured(const std::string& text, const std::regex& pattern, int group = 1)
{
    std::smatch match;
    return std::regex_search(text, match, pattern) ? match[group].str() : std::string();
}

std::string Times(const std::string& number, double factor) { return FormatText("%.15g", std::stod(number) * factor); }

// The ratio range the ceramic band-pass names is the one it takes: its ends typed back
// pass the range, 1 % beyond the end on the side typed does not. (The ceramic notch's
// taps take nearer ratios on both sides at these values: they are named first.)
TEST_F(EngineRefusalFocus, TheCeramicRatioRangeNamedIsTheOneTaken)
{
    struct Row {
        int type;
        const char* beyond;
    };
    const Row rows[] = {{16, "2000000"}};
    const std::regex range("must be (?:a number )?(from|above) ([0-9.]+) (?:to|up to) ([0-9.]+)");
    for (const Row& row : rows) {
        SCOPED_TRACE(FormatText("type %d, ratio %s", row.type, row.beyond));
        SetUp();
        const auto calc = [&](const std::string& ratio) {
            return Calc(row.type, {{"N", "5"}, {"FO", "1880"}, {"BW", "60"}, {"BWC", "3"}, {"RP", "0.1"}, {"ZE", "50"},
                                   {"T", ratio}});
        };
        const Outcome refused = calc(row.beyond);
        const std::string low = Captured(refused.messages, range, 2);
        const std::string high = Captured(refused.messages, range, 3);
        ASSERT_FALSE(high.empty()) << refused.messages;
        EXPECT_EQ(refused.focused, "T");
        // An open end ("above 0") is typed back as the least ratio the dialogs show.
        const bool openLow = Captured(refused.messages, range, 1) == "above";
        for (const std::string& end : {openLow ? std::string("0.00001") : low, high}) {
            const Outcome back = calc(end);
            EXPECT_EQ(Captured(back.messages, range, 3), "") << end << ": " << back.messages;
        }
        const bool aboveHigh = std::stod(row.beyond) > std::stod(high);
        for (const std::string& out : {aboveHigh ? Times(high, 1.01) : Times(low, 0.99)}) {
            const Outcome again = calc(out);
            EXPECT_EQ(Captured(again.messages, range, 3), high) << out << ": " << again.messages;
            EXPECT_EQ(again.focused, "T");
        }
    }
}

// The hair-pin's end lines between ends too far apart: the ratio named builds when typed
// back, 1 % beyond it is refused naming the same ratio, and so is every ratio beyond.
TEST_F(EngineRefusalFocus, TheHairpinNamesTheRatioItsEndLinesTake)
{
    const std::regex named("Term\\. Ratio \\(above 0\\) must be at (most|least) ([0-9.]+)");
    for (const char* typed : {"1000", "0.001"}) {
        SCOPED_TRACE(typed);
        SetUp();
        const auto calc = [&](const std::string& ratio) {
            return Calc(10, {{"N", "5"}, {"FO", "1000"}, {"BW", "100"}, {"BWC", "3"}, {"RP", "0.1"}, {"ZE", "50"},
                             {"ZI", "15"}, {"T", ratio}});
        };
        const Outcome refused = calc(typed);
        const std::string limit = Captured(refused.messages, named, 2);
        ASSERT_FALSE(limit.empty()) << refused.messages;
        EXPECT_FALSE(refused.Says("Bandwidth too wide")) << refused.messages;
        const bool most = Captured(refused.messages, named, 1) == "most";
        const Outcome back = calc(limit);
        EXPECT_TRUE(back.built) << limit << ": " << back.messages;
        for (double factor : {1.01, 3.0}) {
            const Outcome beyond = calc(Times(limit, most ? factor : 1.0 / factor));
            EXPECT_FALSE(beyond.built);
            EXPECT_EQ(Captured(beyond.messages, named, 2), limit) << beyond.messages;
            EXPECT_EQ(beyond.focused, "T");
        }
    }
}

// A limit a refusal names, typed back into the field holding the cursor, builds, or is
// refused at another field that binds first, naming a limit of its own; the chain ends
// in a design that builds within five steps, and every refusal on the way leaves the
// cursor in a field.
TEST_F(EngineRefusalFocus, ATypedBackLimitEndsInAValueThatBuilds)
{
    using Fields = std::map<std::string, std::string>;
    struct Row {
        const char* what;
        int type;
        Fields fields;
        const char* button;
        const char* loading = nullptr; // the rods' matching, where not the design's
    };
    const Fields band{{"N", "5"}, {"FO", "1000"}, {"BW", "100"}, {"BWC", "3"}, {"RP", "0.1"}, {"ZE", "50"}, {"T", "1"}};
    const auto with = [](Fields f, const Fields& more) {
        for (const auto& [k, v] : more)
            f[k] = v;
        return f;
    };
    const Row rows[] = {
        // Orders beyond the g-value table of the transfer type.
        {"coupled resonators, Bessel, beyond the table", 13, with(band, {{"N", "23"}, {"ZI", "50"}}), "BESS"},
        {"coupled resonators, Gaussian, below the table", 15, with(band, {{"N", "2"}, {"ZI", "50"}}), "G_6"},
        {"hair-pin, Bessel, beyond the table", 10, with(band, {{"N", "13"}, {"BW", "20"}, {"ZI", "15"}}), "BESS"},
        {"LC low-pass, Bessel, beyond the table", 20,
         {{"N", "23"}, {"FC", "1000"}, {"BWC", "3"}, {"RP", "0.1"}, {"ZE", "50"}, {"T", "1"}}, "BESS"},
        {"narrow band, Gaussian 12 dB, a band at twice the centre", 13,
         with(band, {{"N", "15"}, {"BW", "2500"}, {"ZI", "50"}}), "G_12"},
        // An even order's table rows before the notch's own wider range of ends.
        {"ceramic notch, Bessel, ends beyond the table's", 30,
         {{"N", "23"}, {"FO", "1880"}, {"BW", "60"}, {"BWC", "3"}, {"RP", "0.1"}, {"ZE", "50"}, {"T", "0.0001"}}, "BESS"},
        // A ratio the table holds no row for at this order.
        {"LC band-pass, Gaussian 6 dB, equal ends", 9, with(band, {{"N", "8"}, {"ZI", "50"}}), "G_6"},
        // The construction's own band before twice the centre.
        {"ceramic band-pass, a band at twice the centre", 16, with(band, {{"BW", "2500"}}), "CHEBBUT"},
        {"narrow band, a band at twice the centre", 13, with(band, {{"BW", "2500"}, {"ZI", "50"}}), "CHEBBUT"},
        {"TEM cavity, a band at twice the centre", 6, with(band, {{"BW", "2500"}, {"ZI", "80"}, {"DEG", "45"}}),
         "CHEBBUT"},
        {"edge-coupled lines, a band at twice the centre", 9, with(band, {{"BW", "2500"}}), "CHEBBUT"},
        {"hybrid notch, a band at twice the centre", 29, with(band, {{"BW", "2500"}}), "CHEBBUT"},
        // The notch's ends beyond its field's range, where its own rule binds nearer.
        {"hybrid notch, ends beyond the field's range whose spacing lines cannot be made", 29,
         with(band, {{"BW", "50"}, {"ZE", "981.343"}, {"T", "0.0001"}}), "CHEBBUT"},
        {"hair-pin, a band at twice the centre", 10, with(band, {{"BW", "2500"}, {"ZI", "15"}}), "CHEBBUT"},
        // Rods whose end taps the g-value table's ends do not reach, or a band does not.
        {"interdigital, Bessel, ends beyond the table's, too far apart to tap", 8,
         with(band, {{"N", "4"}, {"BW", "20"}, {"DEG", "30"}, {"ZI", "30"}, {"T", "0.05"}}), "BESS"},
        {"interdigital, rods beyond a quarter wave, a band too wide to tap", 8,
         with(band, {{"N", "4"}, {"BW", "600"}, {"DEG", "120"}, {"ZI", "80"}}), "BESS"},
        // Rods whose couplings take more than their own impedance.
        {"interdigital, a band too wide for its rods", 8, with(band, {{"BW", "800"}, {"ZI", "50"}, {"DEG", "90"}}),
         "CHEBBUT"},
        // Rods and coupled resonators at the table's ends and at twice the centre.
        {"combline, an even order between ends the table holds", 7,
         with(band, {{"N", "4"}, {"BW", "50"}, {"DEG", "45"}, {"ZI", "60"}, {"T", "1.2"}}), "CHEBBUT"},
        {"interdigital, Bessel, ends below the table's", 8,
         with(band, {{"N", "4"}, {"BW", "50"}, {"DEG", "90"}, {"ZI", "60"}, {"T", "0.05"}}), "BESS"},
        {"interdigital, a band at twice the centre", 8, with(band, {{"BW", "2500"}, {"DEG", "60"}, {"ZI", "60"}}),
         "CHEBBUT"},
        {"double helix, a band at twice the centre", 14, with(band, {{"BW", "2500"}, {"ZI", "50"}}), "CHEBBUT"},
        {"LC tubular, Bessel, ends below the table's", 17, with(band, {{"N", "4"}, {"ZI", "25"}, {"T", "0.05"}}),
         "BESS"},
        // Ends so far apart that no band of coupled lines is real: the ratio is the cause.
        {"edge-coupled lines, Bessel, ends far apart, a band at twice the centre", 9,
         {{"N", "9"}, {"FO", "3283.64883"}, {"BW", "18169.8758"}, {"BWC", "0.012686523"}, {"RP", "0.00156"},
          {"ZE", "7.29308"}, {"T", "113.984358"}},
         "BESS"},
        // No band of coupled lines builds at the typed ends nor at any ratio: the end lines
        // take the external impedance (above the lines a shop makes), named before the ratio.
        {"edge-coupled lines, Bessel, an external impedance above the lines, ends far apart", 9,
         {{"N", "9"}, {"FO", "274.047476"}, {"BW", "65673.0281"}, {"BWC", "3"}, {"RP", "0.1"}, {"ZE", "2357.78096"},
          {"T", "0.00187917404"}},
         "BESS"},
        {"hair-pin, Gaussian 12 dB, an external impedance above the lines, a band at twice the centre", 10,
         {{"N", "7"}, {"FO", "23.94224"}, {"BW", "47.8843521156"}, {"BWC", "0.1621"}, {"RP", "0.00023"},
          {"ZE", "1341.05659"}, {"ZI", "22.1935436"}, {"T", "1"}},
         "G_12"},
        // Rods above the lines a shop makes at every band and ratio: an even order's ratio
        // at its edge, then the rods' own impedance, then the band.
        {"combline, an even order's ratio between the prototype's, rods too high", 7,
         {{"N", "2"}, {"FO", "1384.25423"}, {"BW", "2768.5057"}, {"BWC", "145.850571"}, {"RP", "0.14"}, {"DEG", "45"},
          {"ZE", "0.551593143"}, {"ZI", "1643.7857"}, {"T", "1.2"}},
         "CHEBBUT"},
        // An even order's ratio beyond the table's, where the lines take fewer ends still.
        {"edge-coupled lines, Bessel, an even order's ends beyond the table's and the lines'", 9,
         {{"N", "4"}, {"FO", "3.38251867"}, {"BW", "6.765"}, {"BWC", "300"}, {"RP", "0.1"}, {"ZE", "115.304711"},
          {"T", "412.269278"}},
         "BESS"},
        // Rods that no band at the typed ends builds, at a band typed back at twice the
        // centre: the ratio at which a band builds is named, then the band.
        {"combline, transformers, Gaussian 6 dB, a band at twice the centre", 7,
         {{"N", "9"}, {"FO", "8.59787772"}, {"BW", "17.1956828043"}, {"BWC", "3"}, {"RP", "0.140731"},
          {"DEG", "25.3259"}, {"ZI", "51.4304"}, {"ZE", "50"}, {"T", "842.060254"}},
         "G_6", "TRFR"},
        // The interdigital transformers' own band, and the combline's length before a
        // loaded rod's.
        {"interdigital, transformers, a band above a tenth of the centre", 8,
         with(band, {{"BW", "150"}, {"DEG", "60"}, {"ZI", "80"}}), "CHEBBUT", "TRFR"},
        {"interdigital, transformers, a band above a tenth of the centre that the rods narrow further", 8,
         {{"N", "11"}, {"FO", "8896.67562"}, {"BW", "8000"}, {"BWC", "3"}, {"RP", "0.00594557"}, {"DEG", "22.9978"},
          {"ZI", "30.0929"}, {"ZE", "50"}, {"T", "20.5109952"}},
         "CHEBBUT", "TRFR"},
        {"combline, loaded, rods of nearly a quarter wave", 7,
         with(band, {{"BW", "10"}, {"DEG", "89.99991"}, {"ZI", "80"}}), "CHEBBUT", "CAPL"},
    };
    // One chain; a broken step ends the row, not the table.
    const auto follow = [this](const Row& row) {
        SetUp();
        Fields fields = row.fields;
        Outcome seen = Calc(row.type, fields, row.button, row.loading);
        std::string previous;
        for (int step = 0; step < 5 && !seen.built; ++step) {
            ASSERT_EQ(seen.after.count(seen.focused), 1u) << "the cursor in no field: " << seen.messages;
            ASSERT_NE(seen.focused, previous) << "the same field refused its own limit: " << seen.messages;
            const std::string typed = fields.count(seen.focused) != 0 ? fields[seen.focused] : seen.after[seen.focused];
            // A limit on one side, or the one value named ("... it holds ... is 0.9.").
            const std::string said = ui.Messages().back().text;
            const auto promise = testing::PromiseOf(said, std::stod(typed));
            const std::string named = Captured(said, std::regex(" is ([0-9.]+)\\.$"));
            ASSERT_TRUE(promise.has_value() || !named.empty()) << seen.messages;
            const double at = !promise        ? std::stod(named)
                              : promise->strict ? promise->value * (1.0 - promise->refusedSide * 1e-6)
                                                : promise->value;
            previous = seen.focused;
            fields[seen.focused] = FormatText("%.12g", at);
            seen = Calc(row.type, fields, row.button, row.loading);
        }
        EXPECT_TRUE(seen.built) << seen.messages;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(FormatText("type %d: %s", row.type, row.what));
        follow(row);
    }
}

// A ratio of 0 (one end) left by another design opens as 1 where the dialog refuses 0.
TEST_F(EngineRefusalFocus, ACarriedSingleTerminationOpensAsEqualEnds)
{
    for (int type : {16, 29, 30, 31, 9, 10}) {
        SCOPED_TRACE(type);
        SetUp();
        SpecBlock->TerminationRatio = 0.0;
        EXPECT_EQ(ShownRatio(type), "1.00000");
    }
    // Where 0 builds a single termination it stays 0.
    SetUp();
    SpecBlock->TerminationRatio = 0.0;
    EXPECT_EQ(ShownRatio(27), "0.00000");
}

// The elliptic shape factor and attenuation are typed into a value box: a refused answer
// asks again with the answer in the box, to be corrected there; Cancel ends the Calc.
TEST_F(EngineRefusalFocus, ARefusedShapeFactorIsAskedAgain)
{
    ui.AnswerNext(IdYes); // a new reference low-pass
    ui.TypeNext(std::string("0.8, 40"));
    ui.TypeNext(std::nullopt);
    const Outcome seen = Calc(20, {{"N", "5"}, {"FC", "1000"}, {"BWC", "3"}, {"RP", "0.1"}, {"ZE", "50"}, {"T", "1"}},
                              "ELLIP");
    EXPECT_FALSE(seen.built);
    EXPECT_TRUE(seen.Says("Shape factor must be above 1 and attenuation above 0 dB!")) << seen.messages;
    EXPECT_TRUE(ui.ScriptUsedUp()) << seen.messages;
    EXPECT_EQ(seen.after, seen.typed);

    // Corrected in the box, the design goes on.
    SetUp();
    ui.AnswerNext(IdYes);
    ui.TypeNext(std::string("0.8, 40"));
    ui.TypeNext(std::string("2, 40"));
    const Outcome corrected = Calc(20, {{"N", "5"}, {"FC", "1000"}, {"BWC", "3"}, {"RP", "0.1"}, {"ZE", "50"}, {"T", "1"}},
                                   "ELLIP");
    EXPECT_TRUE(ui.ScriptUsedUp()) << corrected.messages;
    EXPECT_TRUE(corrected.Says("Passband Ripple")) << corrected.messages;
}

// The rods' dialog over its whole input space (both types, every matching and transfer
// type, orders 1-23, ends 0.001-1000 and the table's own 0.1 and 10, bands from narrow
// to beyond twice the centre): every limit a refusal names, typed back, builds or is
// refused at another field naming a limit of its own, and the chain ends in a design
// that builds. Drawn in the large (CORVANE_ROD_DRAWS, CORVANE_ROD_SEED); a failing
// chain is printed with its fields.
TEST_F(EngineRefusalFocus, DISABLED_RodLimitsTypedBack)
{
    const char* drawsAsked = std::getenv("CORVANE_ROD_DRAWS");
    const char* seedAsked = std::getenv("CORVANE_ROD_SEED");
    const int draws = drawsAsked != nullptr ? std::atoi(drawsAsked) : 40;
    const bool focus = std::getenv("CORVANE_ROD_FOCUS") != nullptr;
    testing::SeededDraw draw(seedAsked != nullptr ? static_cast<unsigned>(std::atoi(seedAsked)) : 7301u);
    const char* loadings[] = {"TAP", "TRFR", "OSTUB", "CAPL"};
    const char* transfers[] = {"CHEBBUT", "BESS", "G_6", "G_12"};
    int named = 0, ended = 0, dead = 0, same = 0, long_ = 0;
    std::map<std::string, int> deadEnds;
    for (int k = 0; k < draws; ++k) {
        // Now and then a draw at the limits the earlier runs typed back: the table's ends,
        // its highest order, a band at twice the centre.
        const bool atLimits = focus || draw.Chance(0.3);
        const int type = draw.Chance(0.5) ? 7 : 8;
        const char* loading = draw.Chance(0.4) ? "TAP" : loadings[draw.Whole(0, 3)];
        if (type == 7 && std::string(loading) == "OSTUB")
            loading = "TAP";
        const char* transfer = transfers[draw.Whole(0, 3)];
        const double fo = draw.LogUniform(1.0, 20000.0);
        const double share = draw.Chance(atLimits ? 0.4 : 0.15) ? draw.Uniform(1.9, 2.3) : draw.LogUniform(1e-4, 1.9);
        const double ripple = draw.LogUniform(0.001, 1.0);
        const double ratios[] = {0.1, 10.0, 0.001, 1000.0, 1.0};
        const double ratio = draw.Chance(0.4) ? ratios[draw.Whole(0, 4)] : draw.LogUniform(0.001, 1000.0);
        const int order = atLimits ? draw.Whole(9, 12) : draw.Whole(1, 23);
        const double farRatio = draw.Chance(0.5) ? draw.LogUniform(0.001, 0.099) : draw.LogUniform(10.1, 1000.0);
        std::map<std::string, std::string> fields{
            {"N", std::to_string(order)},
            {"FO", FormatText("%.9g", fo)},
            {"BW", FormatText("%.9g", share * fo)},
            {"BWC", FormatText("%.6g", draw.Chance(0.7) ? 3.0 : ripple + draw.LogUniform(0.01, 30.0))},
            {"RP", FormatText("%.6g", ripple)},
            {"DEG", FormatText("%.6g", draw.Chance(0.2) ? 90.0 : draw.Uniform(5.0, 95.0))},
            {"ZI", FormatText("%.6g", draw.LogUniform(20.0, 200.0))},
            {"ZE", FormatText("%.6g", draw.Chance(0.7) ? 50.0 : draw.LogUniform(5.0, 300.0))},
            {"T", FormatText("%.9g", atLimits && draw.Chance(0.6) ? farRatio : ratio)}};
        SetUp();
        Outcome seen = Calc(type, fields, transfer, loading);
        std::string chain, previous;
        bool gaveALimit = false;
        int step = 0;
        for (; step < 6 && !seen.built; ++step) {
            const std::string said = ui.Messages().empty() ? std::string() : ui.Messages().back().text;
            const std::string typed =
                seen.after.count(seen.focused) != 0 ? seen.after[seen.focused] : std::string("0");
            auto promise = seen.after.count(seen.focused) != 0 ? testing::PromiseOf(said, std::atof(typed.c_str()))
                                                                : std::optional<testing::PromisedLimit>();
            // The one value named ("... it holds for this order is 0.879.").
            if (const std::string one = Captured(said, std::regex(" is ([0-9.]+)\\.$"));
                !promise && !one.empty() && seen.after.count(seen.focused) != 0)
                promise = testing::PromisedLimit{std::stod(one), 0, false, false, {}, std::nullopt};
            chain += " | " + seen.focused + ": " + said;
            if (!promise) {
                if (gaveALimit) {
                    ++dead;
                    ++deadEnds[testing::WordingOf(said)];
                } else {
                    ++deadEnds["(first) " + testing::WordingOf(said)];
                }
                break;
            }
            if (seen.focused == previous) {
                ++same;
                ++deadEnds["(same field) " + testing::WordingOf(said)];
                break;
            }
            if (!gaveALimit)
                ++named;
            gaveALimit = true;
            const double at = promise->strict ? promise->value * (1.0 - promise->refusedSide * 1e-6) : promise->value;
            previous = seen.focused;
            fields[seen.focused] = FormatText("%.12g", at);
            SetUp();
            seen = Calc(type, fields, transfer, loading);
        }
        if (gaveALimit && seen.built)
            ++ended;
        if (gaveALimit && !seen.built && step == 6)
            ++long_;
        if (gaveALimit && !seen.built) {
            std::string typed;
            for (const auto& [f, v] : seen.typed)
                typed += f + "=" + v + " ";
            std::printf("ROD draw %d type %d %s %s: %s\n   %s\n", k, type, loading, transfer, typed.c_str(),
                        chain.c_str());
        }
    }
    std::printf("ROD %d draws: %d named a limit, %d chains built, %d ended naming none, %d refused the same field "
                "again, %d longer than six\n",
                draws, named, ended, dead, same, long_);
    for (const auto& [wording, count] : deadEnds)
        std::printf("ROD   %4d  %s\n", count, wording.c_str());
    EXPECT_EQ(ended, named);
}

} // namespace
} // namespace corvane
