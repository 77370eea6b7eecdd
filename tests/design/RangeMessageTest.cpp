// Every field-range refusal states its limits in fixed notation, in the unit the field
// is shown in, and each limit it names is typed back: the limit itself is taken and 1 %
// beyond it is refused with the same message.

#include <QLineEdit>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "design/TextFormat.h"
#include "design/forms/EditNumbers.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

class RangeMessageText : public testing::DesignStateTest {
protected:
    // The refusal of `typed`, or "" when it is taken.
    std::string Refusal(const FieldRange& range, double toBase, const std::string& typed)
    {
        QLineEdit edit;
        edit.setText(QString::fromStdString(typed));
        double value = 0;
        ui.ClearMessages();
        const bool ok = FieldReader().Number(&edit, "Field (unit)", range, toBase, value).Ok();
        return ok ? "" : ui.LastMessage();
    }
};

TEST_F(RangeMessageText, LimitsInFixedNotationAndTypedBack)
{
    struct Field {
        FieldRange range;
        std::vector<double> toBases; // base units per shown unit, one a display unit
    };
    const std::vector<double> one{1.0};
    const Field fields[] = {
        {FieldRanges::Frequency, {1, 1e3, 1e6, 1e9}},          {FieldRanges::Impedance, {1e-3, 1, 1e3, 1e6}},
        {FieldRanges::Capacitance, {1, 1e-3, 1e-6, 1e-12}},    {FieldRanges::Inductance, {1, 1e-3, 1e-6, 1e-9}},
        {FieldRanges::Length, {1, 1e-3, 1 / 25.4, 1 / 2.54, 1 / 0.0254}},
        {FieldRanges::Quality, one}, {FieldRanges::Permittivity, one}, {FieldRanges::Ripple, one},
        {FieldRanges::Level, one},   {FieldRanges::Ratio, one},        {FieldRanges::Scale, one},
        {FieldRange{5e-5, 1e6}, {1e-3, 1, 1e3}}};
    const std::regex exponent("[0-9][eE][-+]?[0-9]");
    for (const Field& field : fields)
        for (const double toBase : field.toBases) {
            const FieldRange& range = field.range;
            const std::string message = corvane::RangeMessage("Field (unit)", range, toBase);
            SCOPED_TRACE(message);
            EXPECT_FALSE(std::regex_search(message, exponent));
            const double low = range.low / toBase, high = range.high / toBase;
            // Each end within six digits of the limit, rounded inwards: a closed end typed
            // back is taken (an open end is named as it is where its digits hold it).
            const std::string highText = message.substr(message.rfind(' ') + 1);
            const double highShown = std::stod(highText);
            EXPECT_NEAR(highShown, high, 1e-5 * high);
            if (range.highIncluded) {
                EXPECT_EQ(Refusal(range, toBase, highText), "");
            }
            if (low == 0) {
                ASSERT_NE(message.find(" 0 "), std::string::npos);
            } else if (range.lowIncluded) {
                const size_t at = message.find(" from ") + 6;
                const std::string typedLow = message.substr(at, message.find(' ', at) - at);
                EXPECT_NEAR(std::stod(typedLow), low, 1e-5 * low);
                EXPECT_EQ(Refusal(range, toBase, typedLow), "");
            }
            EXPECT_EQ(Refusal(range, toBase, SignificantText(high * 1.01, 9)), message);
            if (low > 0) {
                EXPECT_EQ(Refusal(range, toBase, SignificantText(low * 0.99, 9)), message);
            }
        }
}

// The texts the issue named, as a user reads them.
TEST_F(RangeMessageText, ReadsAsWritten)
{
    EXPECT_EQ(corvane::RangeMessage("Bandwidth (MHz)", FieldRanges::Frequency, 1e6),
              "Bandwidth (MHz) must be a number above 0 up to 1000000");
    EXPECT_EQ(corvane::RangeMessage("Impedance", FieldRanges::Impedance), "Impedance must be a number above 0 up to 1000000");
    EXPECT_EQ(corvane::RangeMessage("Internal Impedance (Ohm)", FieldRange{5e-5, 1e6}),
              "Internal Impedance (Ohm) must be a number from 0.00005 to 1000000");
}

} // namespace
} // namespace corvane
