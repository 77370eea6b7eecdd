#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "design/DefaultDesign.h"
#include "circuit/Sweep.h"
#include "support/DesignState.h"
#include "support/PaintedText.h"
#include "support/SeededDraw.h"
#include "views/PlotMapping.h"
#include "views/RectPlot.h"
#include "views/forms/AnalysisPlotWindow.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using testing::PaintedString;
using testing::PaintedTextDevice;
using testing::SeededDraw;

struct Tile {
    int kind;
    QSize size; // logical pixels
    double pixelRatio; // the display's scale
};

std::string Name(const Tile& tile)
{
    std::ostringstream s;
    s << "kind " << tile.kind << ", " << tile.size.width() << " x " << tile.size.height() << " at " << tile.pixelRatio;
    return s.str();
}

// The legend column of a window as painted: its strings column by column, top down,
// and the column's right edge (logical pixels).
struct PaintedColumn {
    std::vector<PaintedString> lines;
    double right = 0;
};

PaintedColumn PaintedLegend(TPlot& plot, const Tile& tile)
{
    PlotScales() = RectPlotScales{};
    plot.resize(tile.size);
    PaintedTextDevice device(tile.size, tile.pixelRatio);
    plot.render(&device);
    // The page is mapped onto the window, shortened where the window is too low for a
    // readable footer; the legend column is the side box of that page.
    const DeviceRect page = FitPlotPage({0, 0, tile.size.width(), tile.size.height()}).page;
    const double perUnitX = double(page.right - page.left) / PlotPageWidth;
    const double perUnitY = double(page.bottom - page.top) / PlotPageHeight;
    const double left = SideBoxLayout.left * perUnitX;
    const double bottom = SideBoxLayout.bottom * perUnitY;
    PaintedColumn column{{}, SideBoxLayout.right * perUnitX};
    std::vector<PaintedString> lines;
    for (const PaintedString& s : device.Strings())
        if (s.baseline.x() >= left - 0.5 && s.baseline.y() - s.ascent < bottom)
            lines.push_back(s);
    // A string more than an eighth of the column right of a column's first starts the
    // next column (columns are at least a quarter of the box wide, indents far less).
    std::sort(lines.begin(), lines.end(),
              [](const PaintedString& a, const PaintedString& b) { return a.baseline.x() < b.baseline.x(); });
    const double columnStep = SideBoxLayout.Width() * perUnitX / 8;
    std::vector<std::pair<int, size_t>> order;
    int index = 0;
    double start = lines.empty() ? 0 : lines.front().baseline.x();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].baseline.x() > start + columnStep) {
            ++index;
            start = lines[i].baseline.x();
        }
        order.emplace_back(index, i);
    }
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : lines[a.second].baseline.y() < lines[b.second].baseline.y();
    });
    for (const auto& [c, i] : order)
        column.lines.push_back(lines[i]);
    return column;
}

std::string WithoutSpaces(const QString& text)
{
    std::string s;
    for (const char c : text.toStdString())
        if (c != ' ')
            s += c;
    return s;
}

// Whether the shown lines read whole entries of the reference (one entry a line), in
// its order, some left out, each in its own colour; a marker shown with every readout
// of it or not at all. Empty when they do, else what is wrong.
std::string ReadingFault(const std::vector<PaintedString>& reference, const std::vector<PaintedString>& shown)
{
    std::ostringstream fault;
    size_t line = 0;
    std::vector<bool> read(reference.size(), false);
    for (size_t e = 0; e < reference.size() && line < shown.size(); ++e) {
        const std::string entry = WithoutSpaces(reference[e].text);
        std::string joined;
        size_t end = line;
        while (end < shown.size() && joined.size() < entry.size() && shown[end].color == reference[e].color) {
            joined += WithoutSpaces(shown[end].text);
            ++end;
        }
        if (joined != entry)
            continue; // left out
        read[e] = true;
        line = end;
    }
    // A marker: its header ("Mkr...") and the readouts up to the next header.
    for (size_t header = 0; header < reference.size(); ++header) {
        if (reference[header].text.startsWith("Mkr")) {
            size_t end = header + 1;
            while (end < reference.size() && !reference[end].text.startsWith("Mkr"))
                ++end;
            const auto shownCount = std::count(read.begin() + long(header), read.begin() + long(end), true);
            if (shownCount != 0 && size_t(shownCount) != end - header)
                fault << "\"" << reference[header].text.toStdString() << "\" shows " << shownCount << " of its "
                      << end - header << " lines; ";
        }
    }
    if (line < shown.size()) {
        fault << "not whole entries:";
        for (size_t k = line; k < shown.size(); ++k)
            fault << " [" << shown[k].text.toStdString() << "]";
    }
    return fault.str();
}

// Every line inside the column, at least of the readable size, meeting no other line.
std::string PlacementFault(const PaintedColumn& column)
{
    std::ostringstream fault;
    const auto box = [](const PaintedString& s) {
        return QRectF(s.baseline.x(), s.baseline.y() - s.ascent, s.width, s.ascent + s.descent);
    };
    for (size_t i = 0; i < column.lines.size(); ++i) {
        const PaintedString& s = column.lines[i];
        if (box(s).right() > column.right + 0.5)
            fault << "[" << s.text.toStdString() << "] ends at " << box(s).right() << " past " << column.right << "; ";
        if (box(s).height() < MinTextPixels - 1) // hinting rounds the cell down
            fault << "[" << s.text.toStdString() << "] " << box(s).height() << " px high; ";
        for (size_t j = i + 1; j < column.lines.size(); ++j)
            if (box(s).adjusted(0.5, 0.5, -0.5, -0.5).intersects(box(column.lines[j]).adjusted(0.5, 0.5, -0.5, -0.5)))
                fault << "[" << s.text.toStdString() << "] meets [" << column.lines[j].text.toStdString() << "]; ";
    }
    return fault.str();
}

std::string Listing(const std::vector<PaintedString>& lines)
{
    std::ostringstream s;
    for (const PaintedString& l : lines)
        s << "  [" << l.text.toStdString() << "] at " << l.baseline.x() << "," << l.baseline.y() << "\n";
    return s.str();
}

// The built-in design (a fifth-order 1.88 GHz band-pass) swept over its 201 points,
// its five default markers on; a plot window of each kind, and what each reads in a
// large window, where every entry stands on a line of its own.
class LegendTiling : public DesignStateTest {
protected:
    static constexpr std::array<int, 3> Kinds{PlotReturnLoss, PlotPhaseDelay, PlotSmith};

    void SetUp() override
    {
        DesignStateTest::SetUp();
        PlotScales() = RectPlotScales{};
        HatchColor = 0x00A0A0A0;
        PlotBackColor = 0x00F0F0F0;
        PlotBorderColor = 0x00FFFFFF;
        PlotShadowColor = 0x00808080;
        LoadDefaultDesign();
        AnaBlock->PointCount = 201;
        AnaBlock->MarkerFreq[0] = -1;
        ASSERT_TRUE(SweepCircuit());
        AnaBlock->AnalysisValid = 1;
        for (const int kind : Kinds) {
            AnaBlock->PlotKind = kind;
            windows_[size_t(kind)] = std::make_unique<TPlot>();
            references_[size_t(kind)] = PaintedLegend(*windows_[size_t(kind)], {kind, {2100, 1600}, 1.0}).lines;
        }
    }

    PaintedColumn Painted(const Tile& tile) { return PaintedLegend(*windows_[size_t(tile.kind)], tile); }
    const std::vector<PaintedString>& Reference(int kind) const { return references_[size_t(kind)]; }

    // Both faults of a tile; empty when it shows whole entries well placed.
    std::string Fault(const Tile& tile)
    {
        const PaintedColumn column = Painted(tile);
        std::string fault = ReadingFault(Reference(tile.kind), column.lines) + PlacementFault(column);
        if (!fault.empty())
            fault = Name(tile) + ": " + fault + "\n" + Listing(column.lines);
        return fault;
    }

    struct Sample {
        int tiles = 0;
        int faults = 0;
        int complete = 0; // tiles showing every entry of the large window
    };
    Sample SweepTiles(unsigned seed, int count)
    {
        SeededDraw draw(seed);
        Sample sample;
        for (int i = 0; i < count; ++i) {
            const Tile tile{Kinds[size_t(i % 3)],
                            {static_cast<int>(draw.LogUniform(160, 1600)), static_cast<int>(draw.LogUniform(90, 1000))},
                            (i / 3) % 2 == 0 ? 1.0 : 1.5};
            const PaintedColumn column = Painted(tile);
            const std::string fault = ReadingFault(Reference(tile.kind), column.lines) + PlacementFault(column);
            ++sample.tiles;
            sample.complete += column.lines.size() == Reference(tile.kind).size();
            if (!fault.empty() && ++sample.faults <= 5)
                ADD_FAILURE() << Name(tile) << ": " << fault << "\n" << Listing(column.lines);
        }
        return sample;
    }

private:
    std::array<std::unique_ptr<TPlot>, 4> windows_;
    std::array<std::vector<PaintedString>, 4> references_;
};

TEST_F(LegendTiling, LargeWindowReadsEveryEntry)
{
    for (const int kind : Kinds) {
        std::string reading;
        for (const PaintedString& s : Reference(kind))
            reading += s.text.toStdString() + "|";
        for (int m = 1; m <= 5; ++m)
            EXPECT_NE(reading.find("Mkr" + std::to_string(m)), std::string::npos) << reading;
        EXPECT_EQ(PlacementFault(Painted({kind, {2100, 1600}, 1.0})), "");
    }
    // The Smith chart's readout of marker 3 at the centre, whole.
    std::string smith;
    for (const PaintedString& s : Reference(PlotSmith))
        smith += s.text.toStdString() + "|";
    EXPECT_NE(smith.find(" S11: 48.24,-0.1341i Ohm|"), std::string::npos) << smith;
}

// Windows where a legend entry lost a later line, its number or its marker's header:
// the Smith chart four windows side by side at scale 1.5 and 220 pixels wide; the
// return loss window narrow, low, at the size it opens with on a scaled display, and
// the strips of Tile Horizontally with four windows open at scale 1.5.
TEST_F(LegendTiling, ReportedTilesShowWholeEntries)
{
    const Tile tiles[] = {{PlotSmith, {240, 560}, 1.5},      {PlotSmith, {220, 450}, 1.0},
                          {PlotSmith, {220, 680}, 1.0},      {PlotSmith, {220, 900}, 1.0},
                          {PlotReturnLoss, {160, 300}, 1.0}, {PlotReturnLoss, {259, 96}, 1.0},
                          {PlotReturnLoss, {259, 200}, 1.0}, {PlotReturnLoss, {259, 300}, 1.0},
                          {PlotReturnLoss, {450, 121}, 1.0}, {PlotReturnLoss, {531, 121}, 1.5},
                          {PlotReturnLoss, {1059, 117}, 1.5}, {PlotPhaseDelay, {1059, 117}, 1.5},
                          {PlotSmith, {1059, 117}, 1.5}};
    for (const Tile& tile : tiles)
        EXPECT_EQ(Fault(tile), "");
}

// Tiles drawn at random, seeded, over every plot kind at scales 1 and 1.5, from 160 x 90
// up to a 1600 x 1000 screen, most of them small: each shows whole entries, well placed.
TEST_F(LegendTiling, SeededTilesShowWholeEntries)
{
    const Sample sample = SweepTiles(61, 1002);
    EXPECT_EQ(sample.faults, 0);
}

// The same over many more tiles, run by hand: prints how many show every entry.
TEST_F(LegendTiling, DISABLED_ManySeededTilesShowWholeEntries)
{
    const Sample sample = SweepTiles(6100, 30000);
    std::cout << sample.tiles << " tiles, " << sample.faults << " with a fault, " << sample.complete
              << " showing every entry\n";
    EXPECT_EQ(sample.faults, 0);
}

} // namespace
} // namespace corvane
