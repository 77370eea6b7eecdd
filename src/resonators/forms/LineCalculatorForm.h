#pragma once
// What the transmission-line and coupled-line calculators show alike: number texts,
// the units caption, reading a field in display units, the thickness and cover rows
// and the parameter limits of a cross-section.

#include <QString>
#include <array>
#include <cstdio>

class QLabel;
class QLineEdit;

namespace corvane {

struct DIMSET;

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

// A value as the calculators show it: "%-6.3f".
inline QString Fixed(double v) { return Format("%-6.3f", v); }

// "Dimensions are expressed as ..." for the display units.
QString DimensionsCaption(const DIMSET& dim);

// A field shown in display units read back into base units; a text that is no number
// leaves the value as it was.
void ReadLength(const QLineEdit& edit, double& inches);
void ReadFrequency(const QLineEdit& edit, double& hertz);
void ReadImpedance(const QLineEdit& edit, double& ohms);

// The thickness row of bars, strips and microstrip and the cover row of microstrip:
// captions, the default thickness (a tenth of b for bars, 1 oz copper otherwise) and
// cover (twice b) where none is set, the fields enabled. The round section has neither.
struct ThicknessRows {
    QLabel* thicknessCaption;
    QLineEdit* thickness;
    QLabel* coverCaption;
    QLineEdit* cover;
};
void ShowThicknessRows(Section section, double b, double& t, double& hc, const ThicknessRows& rows);

// The five "Parameter Limits" lines for a cross-section of spacing (or substrate
// height) b inches at f hertz; `microstripMinWidth` (inches) opens the microstrip
// width range.
std::array<QString, 5> LimitTexts(Section section, double b, double er, double f, double microstripMinWidth,
                                  const DIMSET& dim);

} // namespace linecalc
} // namespace corvane
