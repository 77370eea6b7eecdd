// Every outline sheet read back from what is painted, at the scale the window opens
// with: the drawing (views, connectors, dimensions, texts) stays inside the border and
// off the frame's blocks, its views stay apart, no text meets another text, a line or
// the edge of a shape, and every dimension value stands by an arrowhead. Packages of
// every family, each connector, every size row, the smallest and largest counts.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "design/Blocks.h"
#include "design/DefaultDesign.h"
#include "outline/OutlineDispatch.h"
#include "outline/OutlineSheet.h"
#include "outline/forms/OutlineWindow.h"
#include "support/DesignState.h"
#include "OutlineTestKit.h"
#include "PaintedSheet.h"

namespace corvane {
namespace {

using testing::PaintedItems;
using testing::PaintSheet;
using testing::PiecesAtHalfScale;
using testing::Problems;
using testing::ConnectorNames;
using testing::Where;

// A named design to draw. The closure does not set anything until the test calls it, so a whole
// list of cases can be built without touching the shared design.
struct SheetCase {
    std::string name;
    std::function<void()> design;
};

// Lengths other than the rod length are fractions of b, so one number scales the cross-section: b
// 0.5 gives 0.2, 0.15, 0.3 and 0.5. The connector comes last here but third in the call below, and
// all of these are plain integers, so the compiler will not catch a swap.
void Cavity(int32_t type, int32_t package, int rods, double b, int32_t connector, double rodLength = 1.0)
{
    testing::UseCavityRods(type, package, connector, rods, 0.4 * b, 0.3 * b, 0.6 * b, b, rodLength);
}

std::string Mhz(double f) { return std::to_string(static_cast<int>(f / 1e6)) + " MHz"; }

// Builds the list in two parts: packages 23 to 25 are repeated for each connector, 60 cases
// apiece, and packages 19 to 22 are drawn once. That makes 240 and 154 cases. Each name spells out
// what varies, because it labels the failure and also becomes the file name of a kept picture.
std::vector<SheetCase> Cases()
{
    std::vector<SheetCase> cases;
    // c is both the connector code given to the design and the index into ConnectorNames, so this
    // bound and that array have to grow together.
    for (int32_t c = 0; c < 4; ++c) {
        const std::string connector = ConnectorNames[c];
        // This helper may capture by reference because it is called only within the current pass
        // of the loop.
        const auto cavity = [&](const std::string& name, int32_t type, int32_t package, int rods, double b,
                                double rodLength) {
            // The stored closure copies its values instead: it runs after Cases() has returned,
            // when the loop variables are gone.
            cases.push_back({name + " " + connector, [=] { Cavity(type, package, rods, b, c, rodLength); }});
        };
        cavity("cavity in-line 2 rods b 0.5", 7, 24, 2, 0.5, 1.0);
        cavity("cavity in-line 3 rods b 0.5", 6, 24, 3, 0.5, 1.0);
        cavity("cavity in-line 1 rod b 2.5 tall", 6, 24, 1, 2.5, 3.0);
        cavity("cavity in-line 5 rods b 0.25 short", 8, 24, 5, 0.25, 0.2);
        cavity("cavity in-line 29 rods b 1", 7, 24, 29, 1.0, 1.0);
        cavity("cavity folded 8 rods b 0.25", 7, 25, 8, 0.25, 1.0);
        cavity("cavity folded 2 rods b 0.5", 8, 25, 2, 0.5, 1.0);
        cavity("cavity folded 28 rods b 1", 7, 25, 28, 1.0, 2.0);
        for (const int32_t package : {23, 24, 25})
            for (const double f0 : {50e6, 150e6, 300e6, 600e6, 1.5e9})
                for (const int elements : {1, 5, 20})
                    cases.push_back({"LC package " + std::to_string(package) + " " + Mhz(f0) + " " +
                                         std::to_string(elements) + " elements " + connector,
                                     [=] { testing::UsePackagedLcLadder(package, f0, elements, c); }});
        cases.push_back({"LC package 25 wide 24 resonators 60 MHz " + connector,
                         [=] { testing::UseLcResonators(25, 60e6, 24, c); }});
        for (const double size : {2.0, 6.0, 18.0})
            for (const int n : {1, 24})
                cases.push_back({"ceramic connectorized " + std::to_string(static_cast<int>(size)) + " mm x " +
                                     std::to_string(n) + " " + connector,
                                 [=] { testing::UseCeramicPackage(16, 24, size, n, 1e9, c); }});
    }
    // These packages get connector 0 throughout, so their names carry no connector. In the ceramic
    // cases below, type 38 is used just for a single resonator outside package 19: package 20 with
    // n 1 takes 38, while package 19 with n 1 takes 30.
    for (const int32_t package : {19, 20, 21, 22}) {
        for (const double f0 : {50e6, 300e6, 600e6, 1.5e9, 3e9})
            for (const int elements : {1, 5, 24})
                cases.push_back({"LC package " + std::to_string(package) + " " + Mhz(f0) + " " +
                                     std::to_string(elements) + " elements",
                                 [=] { testing::UsePackagedLcLadder(package, f0, elements, 0); }});
        cases.push_back({"LC package " + std::to_string(package) + " wide 24 resonators 60 MHz",
                         [=] { testing::UseLcResonators(package, 60e6, 24, 0); }});
        // Resonators of 4 mm and less are too small for the drop-in package (19); type 38
        // (a spare place) is never dropped in.
        for (const double size : {2.0, 6.0, 12.0, 18.0})
            for (const int n : {1, 5, 24})
                for (const double f0 : {400e6, 3e9})
                    if (package != 19 || size > 4.0)
                        cases.push_back({"ceramic package " + std::to_string(package) + " " +
                                         std::to_string(static_cast<int>(size)) + " mm x " + std::to_string(n) + " " +
                                         Mhz(f0),
                                     [=] { testing::UseCeramicPackage(n > 1 || package == 19 ? 30 : 38, package, size, n, f0, 0); }});
    }
    return cases;
}

class PaintedSheetTest : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign();
        testing::UseSheetTestUnits();
        CopyText(SpecBlock->PartNumber, "5B1880/60-SMA-X");
    }
};

// Cases share one global design, so each pass loads the defaults and units again before applying
// its own; otherwise a setting left by the previous case could show up in this sheet.
TEST_F(PaintedSheetTest, EveryPackageSheetKeepsItsDrawingOnTheSheetAndItsViewsApart)
{
    for (const SheetCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        LoadDefaultDesign();
        testing::UseSheetTestUnits();
        c.design();
        OutlineSheet sheet; // a new window: not fitted yet
        sheet.PaintBackground = false;
        const PaintedItems items = PaintSheet(sheet);
        // This has to follow the painting: the piece count is taken at half of sheet.Scale, so it
        // needs the scale the sheet was really drawn at. A sheet at 5:1 is compared with one at
        // 2.5:1.
        const std::string problems = Problems(items, PiecesAtHalfScale(sheet));
        // Problems() starts each finding on a new line, so the scale ends the heading and the
        // findings list below it.
        EXPECT_TRUE(problems.empty()) << c.name << " at " << sheet.Scale << ":1" << problems;
        if (const char* folder = std::getenv("CORVANE_KEEP_SHEETS")) { // a folder to review the sheets in
            // The same 1050 by 800 area that PaintSheet() uses, so the picture has the layout that
            // was checked. The fill is needed because a new QImage holds undefined pixels and the
            // sheet's background is switched off.
            QImage image(1050, 800, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            OutlineSheet shown;
            shown.PaintBackground = false;
            DrawMechOutline(shown, painter, image.rect());
            // The painter must let go of the image before it is saved.
            painter.end();
            std::string file = c.name + ".png";
            std::replace(file.begin(), file.end(), ' ', '_');
            image.save(QString::fromStdString(std::string(folder) + "/" + file));
        }
    }
}

// The single-resonator sheets start at their own scale.
TEST_F(PaintedSheetTest, ResonatorSheetsKeepTheirDrawingOnTheSheet)
{
    struct Case {
        std::string name;
        std::function<void()> design;
    };
    const Case cases[] = {
        {"coax 2 mm", [] { testing::UseCoaxResonator(2.0, 0.3, 0.02, 1); }},
        {"coax 6 mm", [] { testing::UseCoaxResonator(6.0, 0.4, 0.01, 0); }},
        {"coax 12 mm", [] { testing::UseCoaxResonator(12.0, 1.0, 0.01, 1, 180.0); }},
        {"coax 18 mm long", [] { testing::UseCoaxResonator(18.0, 3.0, 0.0, 0); }},
        {"puck 0.2 in", [] { testing::UsePuckResonator(0.2, 0.08, 0.0); }},
        {"puck 1 in", [] { testing::UsePuckResonator(1.0, 0.4, 0.25); }},
        {"puck 4 in", [] { testing::UsePuckResonator(4.0, 1.6, 0.8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.design();
        // Set after the design, so that nothing the design writes can replace it.
        SpecBlock->UnloadedQ = 1000;
        OutlineSheet sheet;
        sheet.PaintBackground = false;
        // Called once the design is in place and before painting, since the scale is worked out
        // for the current resonator.
        ComputeResonatorSheetScale(sheet);
        const PaintedItems items = PaintSheet(sheet);
        const std::string problems = Problems(items, PiecesAtHalfScale(sheet));
        EXPECT_TRUE(problems.empty()) << c.name << " at " << sheet.Scale << ":1" << problems;
    }
}

// A part number as long as the field takes shrinks into the title box.
TEST_F(PaintedSheetTest, ALongPartNumberStaysInItsBox)
{
    testing::UsePackagedLcLadder(24, 600e6, 5, 0);
    OutlineSheet sheet;
    sheet.PaintBackground = false;
    sheet.PartNumberEdited = true;
    // The prefix has 17 characters and the sevens add 36, which gives the 53 asserted below.
    const std::string number = "LONG-PART-NUMBER-" + std::string(36, '7');
    ASSERT_EQ(number.size(), 53u);
    CopyText(SpecBlock->PartNumber, number);
    const PaintedItems items = PaintSheet(sheet);
    // The search wants the whole number as one painted text; a shortened or split one is not
    // found, and the assertion stops the test before the iterator is used.
    const auto painted = std::find_if(items.texts.begin(), items.texts.end(),
                                      [&number](const testing::PaintedText& t) { return t.text == number; });
    ASSERT_NE(painted, items.texts.end());
    // Problems() cannot see this by itself: the title box is only part of a larger frame block,
    // and a text that lies wholly inside a block is left out of the drawing's texts, even if it
    // runs into a neighbouring cell.
    const QRectF titleBox(QPointF(7050, 6700), QPointF(10490, 7200));
    EXPECT_TRUE(titleBox.contains(painted->ink)) << Where(painted->ink);
    EXPECT_EQ(Problems(items, PiecesAtHalfScale(sheet)), "");
}

// A window open on one design shows the next one at a scale of its own: a kept puck
// after a coax drawn at 5:1, a larger puck, a filter, a long coax.
TEST_F(PaintedSheetTest, AWindowShowsTheNextDesignAtAScaleThatFitsIt)
{
    testing::UseCoaxResonator(6.0, 0.4, 0.01, 0);
    SpecBlock->UnloadedQ = 1000;
    // Created after the design is set, because the scale of 5 is expected as soon as the window
    // exists, before anything is painted.
    TMechOutline window;
    window.Sheet().PaintBackground = false;
    ASSERT_DOUBLE_EQ(window.Sheet().Scale, 5.0);
    // Paints the window's own sheet each time, not a fresh one, so the scale left by one design is
    // still there when the next is drawn.
    const auto problems = [&window] {
        const PaintedItems items = PaintSheet(window.Sheet());
        return Problems(items, PiecesAtHalfScale(window.Sheet()));
    };
    EXPECT_EQ(problems(), "");
    const std::pair<std::string, std::function<void()>> designs[] = {
        {"puck 1 in", [] { testing::UsePuckResonator(1.0, 0.4, 0.25); }},
        {"puck 4 in", [] { testing::UsePuckResonator(4.0, 1.6, 0.8); }},
        {"LC 600 MHz N", [] { testing::UsePackagedLcLadder(24, 600e6, 5, 1); }},
        {"coax 18 mm long", [] { testing::UseCoaxResonator(18.0, 3.0, 0.0, 0); }},
    };
    // Nothing resets the window or its scale between designs; painting alone has to bring in a
    // scale that fits. The order therefore matters: each design starts from the scale of the one
    // before it.
    for (const auto& [name, design] : designs) {
        design();
        EXPECT_EQ(problems(), "") << name << " at " << window.Sheet().Scale << ":1";
    }
}

} // namespace
} // namespace corvane
