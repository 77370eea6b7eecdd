#include "support/ReferenceImage.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvane::testing {

namespace {

std::filesystem::path ReferencePath(const std::string& name)
{
    return std::filesystem::path(CORVANE_TEST_DATA) / "images" / (name + ".png");
}

// The texts and parts of the last render, for the readability check of the next
// comparison.
std::optional<SheetLayout>& LastLayout()
{
    static std::optional<SheetLayout> layout;
    return layout;
}

QRect Inner(const QRect& box) { return box.adjusted(1, 1, -1, -1); }

// No text meets another text, and no text outside a part (a view, a connector, a block
// of the frame) lies on one.
::testing::AssertionResult Readable(const SheetLayout& layout, const std::string& name)
{
    std::string problems;
    for (size_t i = 0; i < layout.texts.size(); ++i) {
        const SheetTextBox& a = layout.texts[i];
        for (size_t j = i + 1; j < layout.texts.size(); ++j)
            if (Inner(a.box).intersects(Inner(layout.texts[j].box)))
                problems += "\n  \"" + a.text + "\" meets \"" + layout.texts[j].text + "\"";
        if (a.part >= 0)
            continue;
        for (const QRect& part : layout.parts)
            if (Inner(a.box).intersects(part))
                problems += "\n  \"" + a.text + "\" lies on a part at (" + std::to_string(part.left()) + ", " +
                            std::to_string(part.top()) + ")";
    }
    if (problems.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ":" << problems;
}

int LargestChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Another rasteriser or font build shifts anti-aliased edges by a fraction of a pixel:
// a few pixels along every edge, spread over the sheet. A text or a dimension that
// moves changes the whole of its ink in one place. So the differences are also
// counted per square tile of about a text line's height (a 150-unit text is 15 pixels
// tall on the 1050-pixel render), and a tile may hold only a few.
constexpr int Tile = 24;
constexpr int MaxDifferentInTile = 24;

struct Differences {
    long total = 0;
    int worstTile = 0;
    QPoint worstTileAt;
};

Differences CountDifferences(const QImage& actual, const QImage& expected, int channelTolerance)
{
    Differences differences;
    const int columns = (actual.width() + Tile - 1) / Tile;
    std::vector<int> tiles(static_cast<size_t>(columns) * static_cast<size_t>((actual.height() + Tile - 1) / Tile));
    for (int y = 0; y < actual.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            if (LargestChannelDifference(a[x], e[x]) <= channelTolerance)
                continue;
            ++differences.total;
            int& tile = tiles[static_cast<size_t>(y / Tile * columns + x / Tile)];
            if (++tile > differences.worstTile) {
                differences.worstTile = tile;
                differences.worstTileAt = QPoint(x / Tile * Tile, y / Tile * Tile);
            }
        }
    }
    return differences;
}

} // namespace

QImage RenderOutlineDrawing(OutlineSheet& sheet, const std::function<void(OutlineCanvas&)>& draw, QSize size)
{
    (void)sheet;
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    SetupOutlineMapping(painter, QRect(0, 0, size.width(), size.height()));
    OutlineCanvas canvas(painter);
    draw(canvas);
    LastLayout() = canvas.Layout();
    painter.end();
    return image;
}

::testing::AssertionResult MatchesReferenceImage(const QImage& image, const std::string& name,
                                                 double maxDifferentFraction, int channelTolerance)
{
    if (LastLayout()) {
        const SheetLayout layout = *LastLayout();
        LastLayout().reset();
        if (::testing::AssertionResult readable = Readable(layout, name); !readable)
            return readable;
    }
    const std::filesystem::path path = ReferencePath(name);
    const QImage actual = image.convertToFormat(QImage::Format_RGB32);
    if (std::getenv("CORVANE_WRITE_REFERENCE_IMAGES")) {
        std::filesystem::create_directories(path.parent_path());
        if (!actual.save(QString::fromStdString(path.string())))
            return ::testing::AssertionFailure() << "could not write " << path;
        return ::testing::AssertionSuccess();
    }
    const QImage reference(QString::fromStdString(path.string()));
    const auto keepActual = [&] { actual.save(QString::fromStdString(name + ".actual.png")); };
    if (reference.isNull()) {
        keepActual();
        return ::testing::AssertionFailure() << "no reference image " << path
                                             << " (review " << name << ".actual.png, then write it with "
                                             << "CORVANE_WRITE_REFERENCE_IMAGES=1)";
    }
    if (reference.size() != actual.size()) {
        keepActual();
        return ::testing::AssertionFailure() << name << ": size differs from the reference";
    }
    const QImage expected = reference.convertToFormat(QImage::Format_RGB32);
    const Differences differences = CountDifferences(actual, expected, channelTolerance);
    const double fraction =
        static_cast<double>(differences.total) / (static_cast<double>(actual.width()) * actual.height());
    if (fraction > maxDifferentFraction) {
        keepActual();
        return ::testing::AssertionFailure() << name << ": " << differences.total << " pixels (" << fraction * 100.0
                                             << " %) differ from the reference";
    }
    if (differences.worstTile > MaxDifferentInTile) {
        keepActual();
        return ::testing::AssertionFailure()
               << name << ": " << differences.worstTile << " pixels of the " << Tile << " x " << Tile
               << " square at (" << differences.worstTileAt.x() << ", " << differences.worstTileAt.y()
               << ") differ from the reference: something there moved";
    }
    return ::testing::AssertionSuccess();
}

} // namespace corvane::testing
