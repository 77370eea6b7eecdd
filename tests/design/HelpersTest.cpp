#include <QImage>
#include <QPainter>
#include <QUrl>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "design/forms/Helpers.h"
#include "design/MakerSettings.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

// 0x00BBGGRR as the colour set keeps it.
QRgb Rgb(uint32_t tcolor) { return qRgb(tcolor & 0xFF, (tcolor >> 8) & 0xFF, (tcolor >> 16) & 0xFF); }

QImage WhiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(TruncateTo4Decimals, RoundsDownTowardsMinusInfinity)
{
    struct Case {
        double x;
        double expected;
    };
    for (const Case c : {Case{-0.00001, -0.0001}, Case{1.23456, 1.2345}, Case{-1.23456, -1.2346}, Case{0, 0},
                         Case{42.99999, 42.9999}, Case{-3, -3}}) {
        EXPECT_DOUBLE_EQ(TruncateTo4Decimals(c.x), c.expected) << c.x;
    }
}

class DrawingHelpers : public DesignStateTest {};

// Over 10 x 10 from (0, 0): lines at 0, 2, 4, 6, 8 and 10 in each direction, both
// edges included; the odd rows and columns stay background between the lines.
TEST_F(DrawingHelpers, HatchOverTenByTenDrawsSixAndSixLines)
{
    HatchColor = 0x00804020;
    QImage image = WhiteImage(16, 16);
    QPainter canvas(&image);
    canvas.setPen(Qt::green);
    PaintHatchedBackground(canvas, 0, 0, 10, 10);
    EXPECT_EQ(canvas.pen().color(), QColor(Qt::green)); // pen restored
    canvas.end();

    const QRgb hatch = Rgb(HatchColor);
    int horizontal = 0;
    int vertical = 0;
    for (int i = 0; i < image.height(); ++i) {
        // Row i is a horizontal line when it is hatched across every column, the odd
        // ones included; likewise for columns.
        bool rowFull = true;
        bool columnFull = true;
        for (int j = 0; j <= 10; ++j) {
            rowFull = rowFull && image.pixel(j, i) == hatch;
            columnFull = columnFull && image.pixel(i, j) == hatch;
        }
        horizontal += rowFull;
        vertical += columnFull;
        if (rowFull || columnFull) {
            EXPECT_EQ(i % 2, 0) << i;
        }
    }
    EXPECT_EQ(horizontal, 6);
    EXPECT_EQ(vertical, 6);
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(11, 0), qRgb(255, 255, 255)); // nothing past the right edge
    EXPECT_EQ(image.pixel(0, 11), qRgb(255, 255, 255)); // nothing below the bottom edge
}

TEST_F(DrawingHelpers, ThreeDBoxIsFilledWithLightTopLeftAndDarkBottomRight)
{
    PlotBackColor = 0x00C0C0C0;
    PlotBorderColor = 0x00FFFFFF;
    PlotShadowColor = 0x00404040;
    QImage image = WhiteImage(30, 30);
    image.fill(Qt::black);
    QPainter canvas(&image);
    canvas.setPen(Qt::red);
    canvas.setBrush(Qt::blue);
    Draw3DBox(canvas, 5, 5, 25, 20);
    EXPECT_EQ(canvas.pen().color(), QColor(Qt::red));
    EXPECT_EQ(canvas.brush().color(), QColor(Qt::blue));
    canvas.end();

    EXPECT_EQ(image.pixel(12, 12), Rgb(PlotBackColor));   // inside
    EXPECT_EQ(image.pixel(5, 12), Rgb(PlotBorderColor));  // left edge
    EXPECT_EQ(image.pixel(12, 5), Rgb(PlotBorderColor));  // top edge
    EXPECT_EQ(image.pixel(24, 12), Rgb(PlotShadowColor)); // right edge at right - 1
    EXPECT_EQ(image.pixel(12, 19), Rgb(PlotShadowColor)); // bottom edge at bottom - 1
    EXPECT_EQ(image.pixel(26, 12), qRgb(0, 0, 0));        // outside untouched
    EXPECT_EQ(image.pixel(12, 21), qRgb(0, 0, 0));
}

int CountPixels(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

TEST_F(DrawingHelpers, MakerLogoIsABlueDiamondWithYellowAndBlackName)
{
    const int s = 400;
    const int x = 300;
    const int y = 200;
    QImage image = WhiteImage(600, 400);
    QPainter canvas(&image);
    const QFont before = canvas.font();
    canvas.setPen(Qt::red);
    DrawMakerLogo(canvas, x, y, s);
    EXPECT_EQ(canvas.pen().color(), QColor(Qt::red));
    EXPECT_EQ(canvas.font(), before);
    canvas.end();

    // The diamond spans L + 0.05 s .. L + 0.55 s across and y -/+ 0.25 s, L = x - s/2.
    const int left = x - s / 2;
    const QRgb blue = qRgb(0, 0, 255);
    EXPECT_EQ(image.pixel(left + 30, y - 5), blue);                // near the left corner
    EXPECT_EQ(image.pixel(left + 120, y - 90), blue);              // near the top corner
    EXPECT_EQ(image.pixel(left + 120, y + 90), blue);              // near the bottom corner
    EXPECT_EQ(image.pixel(left + 10, y), qRgb(255, 255, 255));     // left of the diamond
    EXPECT_EQ(image.pixel(left + 120, y - 110), qRgb(255, 255, 255)); // above it
    EXPECT_GT(CountPixels(image, qRgb(255, 255, 0)), 100); // first letters in yellow
    EXPECT_GT(CountPixels(image, qRgb(0, 0, 0)), 100);     // the rest and the small print
}

TEST_F(DrawingHelpers, MakerLogoNameComesFromTheSettings)
{
    const auto drawn = [] {
        QImage image = WhiteImage(600, 400);
        QPainter canvas(&image);
        DrawMakerLogo(canvas, 300, 200, 400);
        return image;
    };
    const QImage standard = drawn();
    MakerSettings& maker = CurrentMakerSettings();
    const MakerSettings saved = maker;
    maker.shortName = "Qx";
    maker.companyForm = "";
    const QImage renamed = drawn();
    maker = saved;
    EXPECT_NE(standard, renamed);
    // "QX" has no letters past the third, so no black name is drawn right of x.
    int blackRightOfCentre = 0;
    for (int yy = 150; yy < 230; ++yy)
        for (int xx = 300; xx < 600; ++xx)
            blackRightOfCentre += renamed.pixel(xx, yy) == qRgb(0, 0, 0);
    EXPECT_EQ(blackRightOfCentre, 0);
}

class HelpPages : public DesignStateTest {};

TEST_F(HelpPages, PathIsWorkingFolderHtmlAndPageWithForwardSlashes)
{
    EXPECT_EQ(HelpPagePath("\\corv8m2g.htm"), std::filesystem::current_path().string() + "/html/corv8m2g.htm");
}

TEST_F(HelpPages, RootFolderGivesHtmlUnderTheRoot)
{
    std::filesystem::current_path("/");
    EXPECT_EQ(HelpPagePath("\\corv5c4j.htm"), "/html/corv5c4j.htm");
    EXPECT_EQ(OpenHelpPage("\\corv5c4j.htm"), 0);
    ASSERT_EQ(ui.OpenedUrls().size(), 1u);
    EXPECT_EQ(ui.OpenedUrls()[0], "file:///html/corv5c4j.htm");
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(HelpPages, FolderWithBlanksIsHandedOverAsOneFileUrl)
{
    const auto folder = WorkDir() / "my filters";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    OpenHelpPage("\\corv8m2g.htm");
    ASSERT_EQ(ui.OpenedUrls().size(), 1u);
    const QUrl url(QString::fromStdString(ui.OpenedUrls()[0]));
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toLocalFile().toStdString(), std::filesystem::current_path().string() + "/html/corv8m2g.htm");
}

TEST_F(HelpPages, RefusedPageShowsOperationErrorNamingThePath)
{
    std::filesystem::current_path("/");
    ui.SetOpenUrlResult(false);
    EXPECT_EQ(OpenHelpPage("\\corv6bz9.htm"), IdOk);
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].caption, "Operation Error!");
    EXPECT_EQ(ui.Messages()[0].text, "Could not run Browser with URL /html/corv6bz9.htm");
}

class ValueBox : public DesignStateTest {};

TEST_F(ValueBox, EmptyAnswerIsEmptyAndCancelGivesOneBlank)
{
    ui.TypeNext("");
    EXPECT_STREQ(AskValue("Caption", "Prompt"), "");
    ui.TypeNext(std::nullopt);
    EXPECT_STREQ(AskValue("Caption", "Prompt"), " ");
    ui.TypeNext("12.5");
    EXPECT_STREQ(AskValue("Caption", "Prompt"), "12.5");
    ui.TypeNext(std::string(300, '7'));
    EXPECT_EQ(std::string(AskValue("Caption", "Prompt")), std::string(255, '7'));
    EXPECT_TRUE(ui.ScriptUsedUp());
}

} // namespace
} // namespace corvane
