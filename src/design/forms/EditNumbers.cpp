/*
 * Turns the text of dialog edits into checked numbers in base units and words the refusals. A
 * caller chains reads on one FieldReader; they share its ok_ flag, so the first refusal makes the
 * later reads do nothing, and Ok() gives the outcome of the whole chain. Ratio and Permittivity
 * build on Number, and Count on Whole, adding their own check or message. A caller's variable is
 * assigned only after its field has passed every check. ReadEditNumber stands apart: it reports
 * nothing and is more lenient about the text.
 */
#include "design/forms/EditNumbers.h"

#include <QLineEdit>
#include <cmath>
#include <cstdio>
#include <string>

#include "design/LimitText.h"
#include "design/SingleTermination.h"
#include "design/TextFormat.h"
#include "platform/Ui.h"

namespace corvane {

namespace {

constexpr qsizetype MaxEditChars = 255;

std::string EditText(const QLineEdit& edit) { return edit.text().left(MaxEditChars).toStdString(); }

} // namespace

bool ReadEditNumber(const QLineEdit& edit, double& value)
{
    const std::string text = EditText(edit);
    double parsed = 0.0;
    // The conversion takes a leading number and ignores what follows, so "12abc" gives 12. It also
    // accepts "inf" and "nan", which the finite check turns away.
    if (std::sscanf(text.c_str(), "%lf", &parsed) != 1 || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool FieldRange::Contains(double value) const
{
    // Both comparisons are false for a NaN, so a NaN is in no range.
    const bool aboveLow = lowIncluded ? value >= low : value > low;
    const bool belowHigh = highIncluded ? value <= high : value < high;
    return aboveLow && belowHigh;
}

namespace {

// One end of a field's range as its message names it, in display units: a closed end
// rounded inwards so that the number named is one the field takes; an open end as it
// is where six digits hold it ("above 0"), else rounded inwards too (OpenLimitText).
std::string EndText(const FieldRange& range, bool lowEnd, double toBase)
{
    const double end = lowEnd ? range.low : range.high;
    const bool included = lowEnd ? range.lowIncluded : range.highIncluded;
    const double shown = end / toBase;
    // This side of the range as the field reads a typed number.
    const auto inside = [&](double typed) {
        // Multiplies just as FieldReader::Number does, so the limit named in the message is tested
        // with the same rounding that the typed number will meet.
        const double base = typed * toBase;
        if (lowEnd)
            return included ? base >= end : base > end;
        return included ? base <= end : base < end;
    };
    const Allowed side = lowEnd ? (included ? Allowed::AtLeast : Allowed::Above)
                                : (included ? Allowed::AtMost : Allowed::Below);
    return OpenLimitText(shown, side, inside);
}

} // namespace

std::string RangeMessage(const QString& name, const FieldRange& range, double toBase)
{
    const std::string field = name.toStdString();
    const std::string low = EndText(range, true, toBase);
    const std::string high = EndText(range, false, toBase);
    // Ripple, closed at both ends, reads "from 0 to 100"; Scale, open at 0, reads "above 0 up to
    // 100".
    if (range.lowIncluded && range.highIncluded)
        return field + " must be a number from " + low + " to " + high;
    return field + " must be a number " + (range.lowIncluded ? "from " : "above ") + low +
           (range.highIncluded ? " up to " : " and below ") + high;
}

namespace {

void FocusForCorrection(QLineEdit* edit)
{
    if (edit == nullptr)
        return;
    edit->setFocus();
    edit->selectAll();
}

} // namespace

int FocusRefusedField(int refusal, std::initializer_list<RefusalFocus> fields)
{
    // The search does not stop at a match: if two entries carry the same refusal, the later one
    // ends up with the focus. Without a match the focus stays where it is.
    for (const RefusalFocus& field : fields) {
        if (field.refusal == refusal)
            FocusForCorrection(field.edit);
    }
    return refusal;
}

bool FieldReader::Refuse(QLineEdit* edit, std::string_view message)
{
    // Set before the quiet exit, so a quiet reader also skips its later reads. Nothing in the
    // class sets it back, so a new pass over the fields needs a new reader.
    ok_ = false;
    if (!report_)
        return false;
    ShowSystemMessage(message);
    FocusForCorrection(edit);
    return false;
}

FieldReader& FieldReader::Number(QLineEdit* edit, const QString& name, const FieldRange& range, double toBase,
                                 double& value, std::string_view ownMessage)
{
    // A null edit is not a refusal: Ok() stays true and `value` keeps what it held, so callers
    // that go on to use the value must test for null themselves.
    if (!ok_ || edit == nullptr)
        return *this;
    double shown = 0.0;
    const bool read = ParseNumber(EditText(*edit), shown);
    // The range holds base units, so the product is what gets tested: 2.4 with a `toBase` of 1e6
    // is checked as 2.4e6. A finite number can still overflow here, hence the second finite check.
    const double base = shown * toBase;
    if (!read || !std::isfinite(base) || !range.Contains(base)) {
        Refuse(edit, ownMessage.empty() ? RangeMessage(name, range, toBase) : std::string(ownMessage));
        return *this;
    }
    value = base;
    return *this;
}

FieldReader& FieldReader::Ratio(QLineEdit* edit, const QString& name, bool needsTwoEnds, double& value)
{
    // Number writes into this copy, so a ratio that is in range but refused below for being a
    // single termination never reaches `value`.
    double typed = value;
    if (!Number(edit, name, FieldRanges::Ratio, typed).Ok() || edit == nullptr)
        return *this;
    if (needsTwoEnds && IsSingleTermination(typed)) {
        Refuse(edit, TwoTerminationsMessage);
        return *this;
    }
    value = typed;
    return *this;
}

FieldReader& FieldReader::Permittivity(QLineEdit* edit, const QString& name, double& value,
                                       std::string_view ownMessage)
{
    // The range is mirrored around zero to let the sign through, and the gap in the middle is
    // closed below. So -2.2 is kept as -2.2, while 0.5 passes Number and is then refused with the
    // same message.
    const FieldRange either{-FieldRanges::Permittivity.high, FieldRanges::Permittivity.high};
    const std::string message = ownMessage.empty()
                                    ? RangeMessage(name, FieldRanges::Permittivity) + " (negative for a user material)"
                                    : std::string(ownMessage);
    double typed = value;
    if (!Number(edit, name, either, typed, message).Ok() || edit == nullptr)
        return *this;
    if (std::fabs(typed) < FieldRanges::Permittivity.low) {
        Refuse(edit, message);
        return *this;
    }
    value = typed;
    return *this;
}

FieldReader& FieldReader::Count(QLineEdit* edit, const QString& name, int32_t low, int32_t high, int32_t& value,
                                std::string_view aboveMessage)
{
    if (!ok_ || edit == nullptr)
        return *this;
    int32_t typed = 0;
    // This parse only picks the message; Whole parses again and decides. With a `high` of 23, "24"
    // gets `aboveMessage`, while "x" passes an empty text on and so gets the range message.
    const bool above = ParseWhole(EditText(*edit), typed) && typed > high;
    return Whole(edit, name, low, high, value, above ? aboveMessage : std::string_view());
}

FieldReader& FieldReader::Whole(QLineEdit* edit, const QString& name, int32_t low, int32_t high, int32_t& value,
                                std::string_view ownMessage)
{
    if (!ok_)
        return *this;
    int32_t parsed = 0;
    if (!ParseWhole(EditText(*edit), parsed) || parsed < low || parsed > high) {
        const std::string message = name.toStdString() + " must be a whole number from " + std::to_string(low) +
                                    " to " + std::to_string(high);
        Refuse(edit, ownMessage.empty() ? message : std::string(ownMessage));
        return *this;
    }
    value = parsed;
    return *this;
}

} // namespace corvane
