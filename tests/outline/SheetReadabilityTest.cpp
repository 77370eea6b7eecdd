// Every outline sheet the program draws, whole (frame, drawing, title block), for an
// ordinary design of each package and resonator sheet, in inches and millimetres,
// and at the smallest and largest counts the sheet draws: each registers its views
// and connectors, and no text meets another text, a view, a connector or the border;
// read back from what is painted, the drawing keeps to the sheet and its views apart.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "design/Blocks.h"
#include "design/DefaultDesign.h"
#include "outline/CeramicOpenFrame.h"
#include "outline/OutlineDispatch.h"
#include "support/DesignState.h"
#include "OutlineTestKit.h"
#include "PaintedSheet.h"

namespace corvane {
namespace {

enum class Unit { Inch, Mm };

struct SheetCase {
    std::string name;
    Unit unit;
    int views; // parts the drawing must register beyond the frame's: views, connectors
    std::function<void()> design;
};

// Inside the border line; a text reaching it is cut or crossed by the frame.
const QRect FrameInside(QPoint(20, 20), QPoint(10480, 7980));

void UseUnit(Unit unit) { testing::UseLengthUnit(unit == Unit::Mm); }

// Rods of a cavity design whose TEM dimensions have been applied.
void Cavity(int32_t type, int32_t package, int rods, int32_t connector)
{
    testing::UseCavityRods(type, package, connector, rods, 0.25, 0.2, 0.3, 0.5, 1.0);
}

void Coax(double sizeMm, double lengthInch, double tolerance, int32_t tab, double degrees)
{
    testing::UseCoaxResonator(sizeMm, lengthInch, tolerance, tab, degrees);
    SpecBlock->CeramicEr = 20.0;
    SpecBlock->UnloadedQ = 350;
}

void Puck(double diameter, double height, double hole)
{
    testing::UsePuckResonator(diameter, height, hole);
    SpecBlock->CeramicEr = 35.0;
    SpecBlock->UnloadedQ = 9000;
}

std::vector<SheetCase> SheetCases()
{
    std::vector<SheetCase> cases;
    const auto add = [&cases](const std::string& name, int views, std::function<void()> design) {
        for (Unit unit : {Unit::Inch, Unit::Mm})
            cases.push_back({name + (unit == Unit::Mm ? " mm" : " in"), unit, views, design});
    };
    // Cavities: top, end and bottom views, a connector on each side of the long views.
    add("cavity in-line 5 rods SMA", 7, [] { Cavity(7, 24, 5, 0); });
    add("cavity in-line 5 rods N", 7, [] { Cavity(7, 24, 5, 1); });
    add("cavity in-line 1 rod BNC", 7, [] { Cavity(6, 24, 1, 2); });
    add("cavity in-line 29 rods TNC", 7, [] { Cavity(7, 24, 29, 3); });
    add("cavity folded interdigital 6 rods SMA", 5, [] { Cavity(8, 25, 6, 0); });
    add("cavity folded 2 rods N", 5, [] { Cavity(8, 25, 2, 1); });
    add("cavity folded 28 rods SMA", 5, [] { Cavity(7, 25, 28, 0); });
    // LC packages: three views each; connectorized ones add four side connectors.
    for (const auto& [package, name, views] :
         {std::tuple{19, "open thru-hole", 3}, std::tuple{20, "open surface-mount", 3},
          std::tuple{21, "sealed surface-mount", 3}, std::tuple{22, "sealed thru-hole", 3},
          std::tuple{23, "miniature connectorized", 7}, std::tuple{24, "standard connectorized", 7},
          std::tuple{25, "low-loss connectorized", 7}}) {
        const int32_t p = package;
        add(std::string("LC ") + name + " 5 elements 150 MHz", views, [p] { testing::UsePackagedLcLadder(p, 150e6, 5, 1); });
        add(std::string("LC ") + name + " 1 element 1.88 GHz", views, [p] { testing::UsePackagedLcLadder(p, 1.88e9, 1, 0); });
        add(std::string("LC ") + name + " 1 resonator 500 MHz", views, [p] { testing::UseLcResonators(p, 500e6, 1, 2); });
        add(std::string("LC ") + name + " 24 resonators 3 GHz", views, [p] { testing::UseLcResonators(p, 3e9, 24, 3); });
    }
    // Ceramic packages, 1 to 24 resonators.
    for (const auto& [package, name, views] :
         {std::tuple{19, "open thru-hole", 3}, std::tuple{20, "open surface-mount", 3},
          std::tuple{21, "sealed surface-mount", 3}, std::tuple{22, "sealed thru-hole", 3},
          std::tuple{24, "connectorized", 7}}) {
        const int32_t p = package;
        add(std::string("ceramic ") + name + " 5 x 6 mm 1880 MHz", views, [p] { testing::UseCeramicPackage(16, p, 6.0, 5, 1.88e9, 0); });
        add(std::string("ceramic ") + name + " 1 x 2 mm 3 GHz", views, [p] { testing::UseCeramicPackage(16, p, 2.0, 1, 3e9, 1); });
        add(std::string("ceramic ") + name + " 24 x 4 mm 2.4 GHz", views, [p] { testing::UseCeramicPackage(30, p, 4.0, 24, 2.4e9, 2); });
        add(std::string("ceramic ") + name + " 3 x 12 mm 400 MHz spare place", views,
            [p] { testing::UseCeramicPackage(38, p, 12.0, 3, 400e6, 3); });
    }
    // Single resonators: the coax's three views and two legend swatches, the puck's two views.
    add("coax 6 mm quarter wave", 5, [] { Coax(6.0, 0.4, 0.01, 0, 90.0); });
    add("coax 12 mm half wave with tab", 5, [] { Coax(12.0, 1.0, 0.01, 1, 180.0); });
    add("coax 2 mm with tab", 5, [] { Coax(2.0, 0.3, 0.02, 1, 90.0); });
    add("coax 8 mm full coat", 5, [] { Coax(8.0, 2.5, 0.0, 0, 90.0); });
    add("puck 1 in with hole", 2, [] { Puck(1.0, 0.4, 0.25); });
    add("puck 0.2 in", 2, [] { Puck(0.2, 0.08, 0.0); });
    add("puck 4 in", 2, [] { Puck(4.0, 1.6, 0.8); });
    return cases;
}

std::string Where(const QRect& box)
{
    return "(" + std::to_string(box.left()) + ", " + std::to_string(box.top()) + ")-(" +
           std::to_string(box.right()) + ", " + std::to_string(box.bottom()) + ")";
}

QRect Inner(const QRect& box) { return box.adjusted(1, 1, -1, -1); }

class SheetReadabilityTest : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::UseSheetDesignDefaults();
    }
};

TEST_F(SheetReadabilityTest, NoTextMeetsAnotherTextAPartOrTheBorder)
{
    for (const SheetCase& c : SheetCases()) {
        SCOPED_TRACE(c.name);
        LoadDefaultDesign();
        UseUnit(c.unit);
        c.design();
        OutlineSheet sheet;
        sheet.PaintBackground = false;
        ComputeResonatorSheetScale(sheet);
        QImage image(1050, 800, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        SetupOutlineMapping(painter, image.rect());
        OutlineCanvas canvas(painter);
        DrawDrawingFrame(sheet, canvas);
        const size_t frameParts = canvas.Layout().parts.size();
        DrawOutlineForDesign(sheet, canvas);
        const SheetLayout& layout = canvas.Layout();

        // The title block adds one part; the drawing adds its views and connectors.
        EXPECT_GE(layout.parts.size(), frameParts + 1 + static_cast<size_t>(c.views)) << "views not registered";
        for (size_t i = 0; i < layout.texts.size(); ++i) {
            const SheetTextBox& a = layout.texts[i];
            EXPECT_TRUE(FrameInside.contains(a.box))
                << '"' << a.text << "\" at " << Where(a.box) << " leaves the sheet";
            for (size_t j = i + 1; j < layout.texts.size(); ++j)
                EXPECT_FALSE(Inner(a.box).intersects(Inner(layout.texts[j].box)))
                    << '"' << a.text << "\" meets \"" << layout.texts[j].text << '"';
            if (a.part >= 0)
                continue;
            for (const QRect& part : layout.parts)
                EXPECT_FALSE(Inner(a.box).intersects(part))
                    << '"' << a.text << "\" at " << Where(a.box) << " lies on the part at " << Where(part);
        }
        painter.end();
        OutlineSheet painted; // the same sheet painted again, read from the paint
        painted.PaintBackground = false;
        ComputeResonatorSheetScale(painted);
        const testing::PaintedItems items = testing::PaintSheet(painted);
        const std::string problems = testing::Problems(items, testing::PiecesAtHalfScale(painted));
        EXPECT_TRUE(problems.empty()) << c.name << " at " << painted.Scale << ":1" << problems;
        if (const char* folder = std::getenv("CORVANE_KEEP_SHEETS")) { // a folder to review the sheets in
            std::string file = c.name + ".png";
            std::replace(file.begin(), file.end(), ' ', '_');
            image.save(QString::fromStdString(std::string(folder) + "/" + file));
        }
    }
}

} // namespace
} // namespace corvane
