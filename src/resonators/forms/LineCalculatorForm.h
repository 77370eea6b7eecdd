#pragma once
// What the transmission-line and coupled-line calculators show alike: number texts,
// the units caption, reading a field in display units, the thickness and cover rows
// and the parameter limits of a cross-section.

#include <QString>
#include <array>
#include <cstdio>
#include <string>

class QLabel;
class QLineEdit;

namespace corvane {

struct DIMSET;
class FieldReader;

namespace linecalc {

// The cross-sections whose rows and limits the calculators share.
enum class Section { Round, Bar, Stripline, Microstrip };

template <typename... Args>
QString Format(const char* pattern, Args... args)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, args...);
    return QString::fromLatin1(buffer);
}

// A value as the calculators show it: "%-6.3f", or with the digits it needs where that
// would read 0.000 for a value that is not 0.
QString Fixed(double v);

// A typed value shown back in its field (`shown` display units, `toBase` times that is
// the value read): as Fixed where that reads back as the value, else with the digits it
// needs, so that a Calc after a refusal judges the values the refusal was found for.
QString InputText(double shown, double toBase);

// The figures a limit a message or the limits box names has at least (design/LimitText.h
// adds those the number needs to pass typed back).
inline constexpr int LimitFigures = 4;

// "Dimensions are expressed as ..." for the display units.
QString DimensionsCaption(const DIMSET& dim);

// A field shown in display units read back into base units through `read`, refused
// under the name its caption shows; nothing is written for a refused field.
void ReadLength(FieldReader& read, QLineEdit* edit, const QLabel* caption, double& inches);
void ReadFrequency(FieldReader& read, QLineEdit* edit, const QLabel* caption, double& hertz);
void ReadImpedance(FieldReader& read, QLineEdit* edit, const QLabel* caption, double& ohms);
void ReadPermittivity(FieldReader& read, QLineEdit* edit, const QLabel* caption, double& er);
// The thickness or cover row. 0 stands for the structure's default, and so does the
// "0.0" of a row that was disabled until the structure changed.
void ReadRowLength(FieldReader& read, QLineEdit* edit, const QLabel* caption, double& inches);

// The default thickness (a tenth of b for bars, 1 oz copper otherwise) and cover (twice
// b) where none is set; the round section has neither.
void FillRowDefaults(Section section, double b, double& t, double& hc);

// The thickness row of bars, strips and microstrip and the cover row of microstrip:
// captions, the defaults of FillRowDefaults, the fields enabled.
struct ThicknessRows {
    QLabel* thicknessCaption;
    QLineEdit* thickness;
    QLabel* coverCaption;
    QLineEdit* cover;
};
void ShowThicknessRows(Section section, double b, double& t, double& hc, const ThicknessRows& rows);

// The metal thickness (inches) a cross-section of spacing or substrate height b is
// solved over: strips up to a tenth of b, bars from a tenth to three quarters. Outside
// it the calculator gives error code 1 and the TEM window refuses the reading; the
// limit lines state it. The round section has no thickness (an empty range).
struct ThicknessRange {
    double low = 0.0; // a thickness must lie above 0 in any case
    double high = 0.0;
    bool Holds(double t) const { return t > 0.0 && t >= low && t <= high; }
};
ThicknessRange ThicknessRangeOf(Section section, double b);

// The five "Parameter Limits" lines for a cross-section of spacing (or substrate
// height) b inches at f hertz; `microstripMinWidth` (inches) opens the microstrip
// width range.
// `zLine` replaces the impedance line where the caller knows the reach.
std::array<QString, 5> LimitTexts(Section section, double b, double er, double f, double microstripMinWidth,
                                  const DIMSET& dim, const QString& zLine = QString());

} // namespace linecalc
} // namespace corvane
