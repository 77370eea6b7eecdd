/*
 * Converts between what the line calculators show and the base units they compute in (inches,
 * hertz, ohms), and prepares the texts and rows of a cross-section. The readers pass each field to
 * a FieldReader with a factor from the shared DimBlock, which must hold the same units from
 * showing a value to reading it back. In the other direction, lengths are scaled to display units
 * and printed by InputText, which checks that its text reads back to the same value. An unset
 * thickness or cover travels as 0 until FillRowDefaults replaces it, and ThicknessRangeOf supplies
 * the thickness bounds that LimitTexts prints.
 */
#include "resonators/forms/LineCalculatorForm.h"

#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <cstring>
#include <string>

#include "design/Blocks.h"
#include "design/NumberText.h"
#include "design/TextFormat.h"
#include "design/forms/EditNumbers.h"
#include "design/forms/FormFields.h"

namespace corvane::linecalc {
namespace {

constexpr double SpeedOfLight = 299792458.0; // m/s
constexpr double InchesPerMetre = 39.37007874015748;
constexpr double DefaultMetalThickness = 0.0014; // inch: 1 oz copper

// Unit names are up to five characters and need not end in a zero.
std::string UnitName(const char (&unit)[5]) { return std::string(unit, strnlen(unit, sizeof unit)); }

} // namespace

QString Fixed(double v)
{
    // A value that is not 0 never reads 0.000: a fine wire shows its digits.
    const QString text = Format("%-6.3f", v);
    // Three decimals round a magnitude below 0.0005 to zero, so 0.0004 goes on to the four-figure
    // text. Infinities and NaN keep the printf text.
    if (v == 0.0 || !std::isfinite(v) || std::fabs(v) >= 0.0005)
        return text;
    return QString::fromStdString(SignificantText(v, 4));
}

QString InputText(double shown, double toBase)
{
    // The same part in 1e12 RoundTripText holds a value to: far below any typed digit.
    constexpr double Tolerance = 1e-12;
    const double value = shown * toBase;
    const QString fixed = Fixed(shown);
    double read = 0.0;
    // The comparison is made in base units, with the factor the field is read by. A shown 0.125
    // keeps its three decimals, while 0.12345 would read back as 0.123 and so takes the longer
    // text. The tolerance is relative and becomes 0 for a zero value, which only <= lets match.
    if (ParseNumber(fixed.toStdString(), read) && std::fabs(read * toBase - value) <= Tolerance * std::fabs(value))
        return fixed;
    return QString::fromStdString(RoundTripText(shown, value, [toBase](double text) { return text * toBase; }));
}

QString DimensionsCaption(const DIMSET& dim)
{
    // The strings from UnitName are temporaries that last until the whole call ends, so their
    // c_str pointers stay valid while the text is formatted.
    return Format("Dimensions are expressed as %ss, %s, and %ss", UnitName(dim.ImpedanceUnit).c_str(),
                  UnitName(dim.FrequencyUnit).c_str(), UnitName(dim.LengthUnit).c_str());
}

void ReadLength(FieldReader& read, QLineEdit* edit, const QLabel* caption, double& inches)
{
    // LengthFactor is display units per inch, hence the reciprocal; the frequency and impedance
    // factors are base units per display unit and multiply directly.
    read.Number(edit, LabelName(caption), FieldRanges::Length, 1.0 / DimBlock->LengthFactor, inches);
}

void ReadFrequency(FieldReader& read, QLineEdit* edit, const QLabel* caption, double& hertz)
{
    read.Number(edit, LabelName(caption), FieldRanges::Frequency, DimBlock->FrequencyFactor, hertz);
}

void ReadImpedance(FieldReader& read, QLineEdit* edit, const QLabel* caption, double& ohms)
{
    read.Number(edit, LabelName(caption), FieldRanges::Impedance, DimBlock->ImpedanceFactor, ohms);
}

void ReadPermittivity(FieldReader& read, QLineEdit* edit, const QLabel* caption, double& er)
{
    read.Number(edit, LabelName(caption), FieldRanges::Permittivity, er);
}

void ReadRowLength(FieldReader& read, QLineEdit* edit, const QLabel* caption, double& inches)
{
    // Returning before the read keeps leftover text in a disabled row from being refused.
    if (!edit->isEnabled()) {
        inches = 0.0;
        return;
    }
    const FieldRange lengthOrDefault{0.0, FieldRanges::Length.high};
    read.Number(edit, LabelName(caption), lengthOrDefault, 1.0 / DimBlock->LengthFactor, inches);
}

void FillRowDefaults(Section section, double b, double& t, double& hc)
{
    if (section == Section::Round)
        return;
    // The exact test for 0 is intended, as 0 is the marker for unset. A bar with b = 0.5 gets
    // 0.05, just the inclusive low end of ThicknessRangeOf.
    if (t == 0.0)
        t = section == Section::Bar ? 0.1 * b : DefaultMetalThickness;
    if (section == Section::Microstrip && hc == 0.0)
        hc = 2.0 * b;
}

void ShowThicknessRows(Section section, double b, double& t, double& hc, const ThicknessRows& rows)
{
    if (section == Section::Round)
        return;
    const double lengthFactor = DimBlock->LengthFactor;
    // Must run before the texts are set, so that the rows show the defaults instead of 0. The
    // caller's t and hc are changed too.
    FillRowDefaults(section, b, t, hc);
    rows.thicknessCaption->setText(section == Section::Bar ? " Bar Thickness:" : " Line Thickness:");
    rows.thickness->setText(InputText(t * lengthFactor, 1.0 / lengthFactor));
    rows.thickness->setEnabled(true);
    if (section != Section::Microstrip)
        return;
    rows.coverCaption->setText(" Cover Height:");
    rows.cover->setText(InputText(hc * lengthFactor, 1.0 / lengthFactor));
    rows.cover->setEnabled(true);
}

ThicknessRange ThicknessRangeOf(Section section, double b)
{
    switch (section) {
    case Section::Round: return {};
    case Section::Bar: return {0.1 * b, 0.75 * b};
    case Section::Stripline:
    case Section::Microstrip: break;
    }
    // Shared by stripline and microstrip: b = 0.5 allows up to 0.05, where a bar may have 0.05 to
    // 0.375.
    return {0.0, 0.1 * b};
}

std::array<QString, 5> LimitTexts(Section section, double b, double er, double f, double microstripMinWidth,
                                  const DIMSET& dim, const QString& zLine)
{
    const double lf = dim.LengthFactor;
    const double shownB = b * lf;
    const double rootEr = std::sqrt(er);
    // Half a wavelength in the dielectric: above it the cross-section carries modes
    // other than TEM.
    const double halfWave = 0.5 * InchesPerMetre * SpeedOfLight * lf / (rootEr * f);
    // Lines a section has no limit for stay a single blank: the last two for round, the last for
    // bar and stripline.
    std::array<QString, 5> texts{" ", " ", " ", " ", " "};
    // The reach is 5 to 200 ohms divided by the root of er, so er = 4 gives 2.5 to 100 ohms, then
    // converted to the display unit.
    texts[0] = zLine.isEmpty() ? QString::fromStdString(" " + SignificantText(5.0 / (rootEr * dim.ImpedanceFactor), 3) +
                                                        " <  Z  < " +
                                                        SignificantText(200.0 / (rootEr * dim.ImpedanceFactor), 3))
                               : zLine;
    // With er = 4 at 1 GHz and lengths shown in inches, the bound is about 2.95.
    texts[1] = QString::fromStdString((section == Section::Microstrip ? " Board Height < " : " GPS < ") +
                                      SignificantText(halfWave, 3));
    const ThicknessRange thickness = ThicknessRangeOf(section, b);
    switch (section) {
    case Section::Round:
        texts[2] = Format(" %-6.3f < Dia. < %-6.3f", 0.04 * shownB, 0.9 * shownB);
        break;
    case Section::Bar:
        texts[2] = Format(" %-6.3f < Width < %-6.3f", 0.1 * shownB, 2.0 * shownB);
        texts[3] = Format(" %-6.3f < Bar Thick. < %-6.3f", thickness.low * lf, thickness.high * lf);
        break;
    case Section::Stripline:
        texts[2] = Format(" %-6.3f < Width < %-6.3f", 0.1 * shownB, 2.0 * shownB);
        texts[3] = Format(" %-6.3f < Metal Thick. < %-6.3f", thickness.low * lf, thickness.high * lf);
        break;
    case Section::Microstrip:
        // The minimum width arrives in inches and needs lf here, whereas shownB is already scaled.
        texts[2] = Format(" %-6.3f < Width < %-6.3f", microstripMinWidth * lf, 10.0 * shownB);
        texts[3] = Format(" Metal Thick. < %-6.3f", thickness.high * lf);
        texts[4] = Format(" Cover Height > %-6.3f", shownB);
        break;
    }
    return texts;
}

} // namespace corvane::linecalc
