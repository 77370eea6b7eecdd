#pragma once
// Reading and showing the number fields and radio groups of the design dialogs.

#include <QString>
#include <cstdint>

class QButtonGroup;
class QLabel;
class QLineEdit;

namespace corvane {

// A value as the force dialog shows it: "%10.5f".
QString Fixed10_5(double value);

// A value as a number field filled from a design shows it: "%10.5f" where those five
// decimals read back into it (to a part in 1e12), otherwise the fewest digits that do,
// in fixed notation down to 1e-15 of the unit. Calc on a field left as shown then
// designs at the value stored, whatever the display unit.
QString FieldNumber(double shown);
// The same with "%-10.6g" the usual spelling, where that has no exponent.
QString SixDigitFieldNumber(double shown);

// A field shown in display units read back times `factor`; a text that does not parse,
// or a product that is not finite, leaves `value` as it was.
void ScanScaled(const QLineEdit* edit, double& value, double factor);

// A whole number from the start of the field's first 255 characters; otherwise
// `value` stays as it was.
void ScanInt(const QLineEdit* edit, int32_t& value);

// The field name a label shows: "Center Freq (MHz):" gives "Center Freq (MHz)".
QString LabelName(const QLabel* label);

// "Caption:" becomes "Caption (unit):".
void AddUnit(QLabel* label, const QString& unit);

// Checks only the button of `id`; with no such button none stays checked.
void ShowCheckedButton(QButtonGroup& group, int id);

// The first checked id of first .. last, else `none`.
int FirstCheckedId(const QButtonGroup& group, int first, int last, int none);

} // namespace corvane
