/*
 * Opens help pages and draws the decorations that the windows share. The drawing functions take
 * their colours from the shared colour set and their texts from the current maker settings at each
 * call, so a change shows at the next repaint. Each wraps its work in save and restore, which
 * leaves the caller's pen, brush and font as they were. Help pages go from a page name to an
 * absolute path, then to an encoded file URL for the browser.
 */
#include "design/forms/Helpers.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "design/Blocks.h"
#include "design/ColorSet.h"
#include "design/MakerSettings.h"

namespace corvane {
namespace {

// Colours are kept as 0x00BBGGRR or as system colour codes of the palette.
QColor FromTColor(uint32_t color) { return ScreenColor(color); }

QPen OnePixelPen(const QColor& color)
{
    QPen pen(color);
    pen.setWidth(0); // cosmetic: one device pixel whatever the mapping
    return pen;
}

std::string Upper(std::string_view text)
{
    std::string upper(text);
    // std::toupper is undefined for negative values, which a plain char above 127 can be, hence
    // the unsigned parameter.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

QString ToQ(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Text drawn against an anchor point, in the current pen and font.
enum class Anchor { RightBaseline, LeftBaseline, LeftTop, CentreTop };

// drawText takes the baseline as its y, so the two top anchors add the ascent to move the text
// below the anchor point.
void DrawAnchoredText(QPainter& canvas, int x, int y, const QString& text, Anchor anchor)
{
    const QFontMetrics metrics = canvas.fontMetrics();
    const int width = metrics.horizontalAdvance(text);
    switch (anchor) {
    case Anchor::RightBaseline: canvas.drawText(x - width, y, text); break;
    case Anchor::LeftBaseline: canvas.drawText(x, y, text); break;
    case Anchor::LeftTop: canvas.drawText(x, y + metrics.ascent(), text); break;
    case Anchor::CentreTop: canvas.drawText(x - width / 2, y + metrics.ascent(), text); break;
    }
}

// A font whose cell (ascent + descent) is `height` high, as the logo's measures count it.
void SetFontHeight(QPainter& canvas, int height)
{
    // A font's pixel size is generally not its cell height, so the cell is measured at a first
    // size and the size scaled by the ratio. For a height of 40 and a measured cell of 46, 40 * 40
    // / 46 gives 35. Both sizes are held to at least 1 because Qt refuses a pixel size of zero or
    // less.
    QFont font = canvas.font();
    font.setPixelSize(std::max(1, height));
    const int cell = QFontMetrics(font, canvas.device()).height();
    if (cell > 0)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(double(height) * height / cell))));
    canvas.setFont(font);
}

} // namespace

std::string HelpPagePath(std::string_view page)
{
    std::string folder = std::filesystem::current_path().string();
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back(); // the root folder contributes nothing before "/html"
    // The page must bring its own leading separator, as nothing is put between "/html" and it.
    // "\corv6bz9.htm" ends up as "/html/corv6bz9.htm" after the replacement below.
    std::string path = folder + "/html" + std::string(page);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

int OpenHelpPage(std::string_view page)
{
    const std::string path = HelpPagePath(page);
    // Encoding escapes blanks and other special characters in the folder name. The byte array is a
    // named local because the view passed to OpenUrl points into it.
    const QByteArray url = QUrl::fromLocalFile(ToQ(path)).toEncoded();
    if (CurrentUi().OpenUrl(std::string_view(url.constData(), static_cast<size_t>(url.size()))))
        return 0;
    return CurrentUi().MessageBox("Operation Error!", "Could not run Browser with URL " + path, MessageButtons::Ok);
}

void PaintHatchedBackground(QPainter& canvas, int left, int top, int right, int bottom)
{
    canvas.save();
    canvas.setPen(OnePixelPen(FromTColor(HatchColor)));
    // Counting starts at the top and left edges, so the far edge gets a line only when its
    // distance is even: from 0 to 9 the last line is at 8.
    for (int y = top; y <= bottom; y += 2)
        canvas.drawLine(left, y, right, y);
    for (int x = left; x <= right; x += 2)
        canvas.drawLine(x, top, x, bottom);
    canvas.restore();
}

void Draw3DBox(QPainter& canvas, int left, int top, int right, int bottom)
{
    canvas.save();
    // The fill ends at right - 1 and bottom - 1, which is why the shadow lines run there. They are
    // drawn after the border lines and so win the corners that both touch.
    canvas.fillRect(left, top, right - left, bottom - top, FromTColor(PlotBackColor));
    canvas.setPen(OnePixelPen(FromTColor(PlotBorderColor)));
    canvas.drawLine(left, bottom, left, top);
    canvas.drawLine(left, top, right - 1, top);
    canvas.setPen(OnePixelPen(FromTColor(PlotShadowColor)));
    canvas.drawLine(right - 1, top, right - 1, bottom - 1);
    canvas.drawLine(right - 1, bottom - 1, left - 1, bottom - 1);
    canvas.restore();
}

void DrawMakerLogo(QPainter& canvas, int x, int y, int s)
{
    // Every product is cut towards zero, so the logo looks the same at every size.
    const auto part = [s](double factor) { return static_cast<int>(s * factor); };
    const int left = x - s / 2;
    const MakerSettings& maker = CurrentMakerSettings();
    canvas.save();

    // A solid blue diamond, 0.5 s wide and high, drawn as fans of lines from its
    // lower and upper corners.
    canvas.setPen(OnePixelPen(QColor(0, 0, 255)));
    canvas.setBrush(QColor(0, 0, 255));
    // For x = 100 and s = 100, `left` is 50, the corners lie at x = 80, 25 above and below y, and
    // the fans run from 55 to 105. The diamond therefore sits left of the centre, behind the first
    // part of the name.
    const int cornerX = left + part(0.3);
    for (int i = left + part(0.05); i <= left + part(0.55); ++i) {
        canvas.drawLine(i, y, cornerX, y + part(0.25));
        canvas.drawLine(i, y, cornerX, y - part(0.25));
    }

    canvas.setBackgroundMode(Qt::TransparentMode);
    QFont font("Arial");
    font.setBold(true);
    canvas.setFont(font);
    SetFontHeight(canvas, s * 10 / 47);
    const std::string name = Upper(maker.shortName);
    // The name is split after three bytes; a shorter one leaves `tail` empty. The head ends just
    // right of x and the tail starts just left of it, so at s = 100 the two overlap by 2 pixels,
    // on a baseline 5 below y.
    const std::string head = name.substr(0, std::min<size_t>(3, name.size()));
    const std::string tail = name.substr(head.size());
    canvas.setPen(QColor(255, 255, 0));
    DrawAnchoredText(canvas, x + s / 100, y + s / 17, ToQ(head), Anchor::RightBaseline);
    canvas.setPen(QColor(0, 0, 0));
    DrawAnchoredText(canvas, x - s / 100, y + s / 17, ToQ(tail), Anchor::LeftBaseline);

    SetFontHeight(canvas, s / 12);
    DrawAnchoredText(canvas, x - s / 11, y + s / 9, ToQ(maker.companyForm), Anchor::LeftTop);
    SetFontHeight(canvas, s / 15);
    DrawAnchoredText(canvas, x, y + part(0.25), QStringLiteral("ISO 9001:2015 Quality System"), Anchor::CentreTop);

    canvas.restore();
}

// Because of the floor, negative values move away from zero: -0.00001 becomes -0.0001, while
// 1.23456 becomes 1.2345.
double TruncateTo4Decimals(double x) { return std::floor(x * 10000) * 0.0001; }

} // namespace corvane
