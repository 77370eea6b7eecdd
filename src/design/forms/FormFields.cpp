/*
 * Converts between stored values and what the dialogs' number fields, labels and radio groups
 * show. Showing a number prefers the usual short spelling and takes more digits only where that
 * would lose the value. The scan functions are the forgiving way back: they leave the caller's
 * variable alone when a text gives no usable number.
 */
#include "design/forms/FormFields.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <cstdio>
#include <string>

#include "design/forms/EditNumbers.h"
#include "design/NumberText.h"
#include "design/TextFormat.h"

namespace corvane {

QString Fixed10_5(double value) { return QString::fromStdString(FormatText("%10.5f", value)); }

namespace {

// `usual` where it reads back into `shown` and has no exponent, else the fewest digits
// (at least `leastDigits`) that read back.
QString ReadingBack(const std::string& usual, double shown, int leastDigits)
{
    constexpr double ReadBackTolerance = 1e-12; // as RoundTripText holds a value
    double read = 0.0;
    // The tolerance is relative, so small values are not lost: 1e-7 is spelt 0.00000, reads back
    // as 0 and goes on to RoundTripText. A shown value of 0 has no tolerance and must read back
    // exactly.
    if (usual.find_first_of("eE") == std::string::npos && ParseNumber(usual, read) &&
        std::fabs(read - shown) <= ReadBackTolerance * std::fabs(shown))
        return QString::fromStdString(usual);
    return QString::fromStdString(RoundTripText(shown, leastDigits));
}

} // namespace

QString FieldNumber(double shown) { return ReadingBack(FormatText("%10.5f", shown), shown, 4); }

QString SixDigitFieldNumber(double shown) { return ReadingBack(FormatText("%-10.6g", shown), shown, 6); }

void ScanScaled(const QLineEdit* edit, double& value, double factor)
{
    double shown = 0.0;
    if (ReadEditNumber(*edit, shown) && std::isfinite(shown * factor))
        value = shown * factor;
}

void ScanInt(const QLineEdit* edit, int32_t& value)
{
    int parsed = 0;
    if (std::sscanf(edit->text().left(255).toStdString().c_str(), "%d", &parsed) == 1)
        value = parsed;
}

QString LabelName(const QLabel* label)
{
    QString name = label->text().trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

void AddUnit(QLabel* label, const QString& unit) { label->setText(QStringLiteral("%1 (%2):").arg(label->text(), unit)); }

void ShowCheckedButton(QButtonGroup& group, int id)
{
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while all are cleared and restored before the new one is checked.
    group.setExclusive(false);
    for (QAbstractButton* button : group.buttons())
        button->setChecked(false);
    group.setExclusive(true);
    if (QAbstractButton* button = group.button(id))
        button->setChecked(true);
}

int FirstCheckedId(const QButtonGroup& group, int first, int last, int none)
{
    // Ids without a button are passed over, so the range may have gaps.
    for (int id = first; id <= last; ++id)
        if (const QAbstractButton* button = group.button(id); button && button->isChecked())
            return id;
    return none;
}

} // namespace corvane
