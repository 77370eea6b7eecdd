// The colour set: colors.dat, the defaults as system colours drawn from the platform
// palette, and the "Define Colors" dialog driven by its control names.

#include <QColorDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>

#include "design/ColorSet.h"
#include "files/ColorSetFile.h"
#include "desktop/forms/ColorSetDialog.h"
#include "support/DesignFileTestKit.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Each number is 2147483648 (the top bit of 32) plus a system colour index: 17, 15, 6 and 10, in
// the order hatch, plot background, border, shadow. For example 2147483648 + 17 gives 2147483665.
constexpr const char* DefaultLine = "2147483665,2147483663,2147483654,2147483658";

class ColorSetFile : public testing::DesignStateTest {
protected:
    std::string ColorsFile() { return testing::ReadText(WorkFile("colors.dat")); }
};

TEST_F(ColorSetFile, DefaultsAreTheFourSystemColours)
{
    SetDefaultColors();
    EXPECT_EQ(HatchColor, 2147483648u + 17u);
    EXPECT_EQ(PlotBackColor, 2147483648u + 15u);
    EXPECT_EQ(PlotBorderColor, 2147483648u + 6u);
    EXPECT_EQ(PlotShadowColor, 2147483648u + 10u);
    ASSERT_TRUE(SaveColorSet());
    EXPECT_EQ(ColorsFile(), DefaultLine); // no line end
}

TEST_F(ColorSetFile, MissingOrDamagedFileGivesTheDefaultsSilently)
{
    // Each content breaks one rule: empty, too few fields, a field that is no number, too many
    // fields, 2^32 (one past the largest 32-bit value), a negative number. The null entry stands
    // for no file; it comes last, so the remove deletes what the round before wrote.
    for (const char* content : std::initializer_list<const char*>{"", "1,2,3", "1,2,x,4", "1,2,3,4,5", "1,2,3,4294967296", "-1,2,3,4", nullptr}) {
        if (content)
            testing::WriteText(WorkFile("colors.dat"), content);
        else
            fs::remove(WorkFile("colors.dat"));
        // 7 is none of the defaults, so a load that leaves the colours as they were fails the
        // checks below.
        HatchColor = PlotBackColor = PlotBorderColor = PlotShadowColor = 7;
        LoadColorSet();
        EXPECT_EQ(HatchColor, DefaultHatchColor) << (content ? content : "no file");
        EXPECT_EQ(PlotShadowColor, DefaultPlotShadowColor);
    }
    EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(ColorSetFile, SavedColoursLoadBack)
{
    HatchColor = 255;
    PlotBackColor = 0x00FFFFFF;
    PlotBorderColor = 0;
    // The largest 32-bit value, one below the 4294967296 that counts as damage.
    PlotShadowColor = 4294967295u;
    ASSERT_TRUE(SaveColorSet());
    EXPECT_EQ(ColorsFile(), "255,16777215,0,4294967295");
    // Overwrites the four colours first, so the values checked below can only come from the file.
    SetDefaultColors();
    LoadColorSet();
    EXPECT_EQ(HatchColor, 255u);
    EXPECT_EQ(PlotBackColor, 0x00FFFFFFu);
    EXPECT_EQ(PlotBorderColor, 0u);
    EXPECT_EQ(PlotShadowColor, 4294967295u);
}

TEST_F(ColorSetFile, LineEndFromAnotherEditorIsAccepted)
{
    // The save itself writes no line end; here the last field is followed by one and must still
    // read as 4.
    testing::WriteText(WorkFile("colors.dat"), "1,2,3,4\r\n");
    LoadColorSet();
    EXPECT_EQ(HatchColor, 1u);
    EXPECT_EQ(PlotShadowColor, 4u);
}

TEST_F(ColorSetFile, ScreenColourUsesThePaletteForSystemColours)
{
    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(ScreenColor(DefaultPlotBackColor), palette.color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(ScreenColor(DefaultHatchColor), palette.color(QPalette::Disabled, QPalette::Text));
    EXPECT_EQ(ScreenColor(255), QColor(255, 0, 0));
    // The red part sits in the lowest byte and blue in the third: 0x00FF8000 is blue FF, green 80,
    // red 00. The next check takes the same colour back the other way.
    EXPECT_EQ(ScreenColor(0x00FF8000), QColor(0, 0x80, 0xFF));
    EXPECT_EQ(ColorValueOf(QColor(0, 0x80, 0xFF)), 0x00FF8000u);
}

class ColorsDialog : public ColorSetFile {
protected:
    // Has to be called before the click that opens the colour dialog, since the answer is
    // registered here and given while that dialog runs. The colour is captured by value because
    // the handler outlives this call.
    void PickNext(QColor color)
    {
        ui.OnDialog("ColorDialog1", [color](QDialog& d) {
            static_cast<QColorDialog&>(d).setCurrentColor(color);
            return IdOk;
        });
    }
};

TEST_F(ColorsDialog, PickedHatchTakesEffectAtOnceAndFillsItsSwatch)
{
    SetDefaultColors();
    TColors dialog;
    EXPECT_EQ(dialog.objectName(), "Colors");
    EXPECT_EQ(dialog.windowTitle(), "Define Colors");
    PickNext(QColor(255, 0, 0));
    dialog.findChild<QPushButton*>("HatchColor")->click();
    EXPECT_EQ(HatchColor, 255u);
    EXPECT_EQ(PlotBackColor, DefaultPlotBackColor);

    auto* swatch = dialog.findChild<QFrame*>("Hatch");
    ASSERT_NE(swatch, nullptr);
    // The dialog is never shown, so the swatch gets a definite size before it is drawn; the centre
    // pixel is read to stay clear of the frame's border.
    swatch->resize(40, 20);
    const QImage image = swatch->grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(255, 0, 0));
}

TEST_F(ColorsDialog, ButtonsSetTheirOwnColour)
{
    SetDefaultColors();
    TColors dialog;
    const std::tuple<const char*, uint32_t*> buttons[] = {
        {"PlotBack", &PlotBackColor}, {"PlotBorder", &PlotBorderColor}, {"PlotShadow", &PlotShadowColor}};
    uint32_t blue = 0;
    for (const auto& [name, colour] : buttons) {
        // A different blue for each button (1, 2, 3), so a button that set another one's colour
        // would be noticed.
        PickNext(QColor(0, 0, ++blue));
        dialog.findChild<QPushButton*>(name)->click();
        // Blue starts at bit 16: the second button's blue of 2 is stored as 131072.
        EXPECT_EQ(*colour, blue << 16) << name;
    }
}

TEST_F(ColorsDialog, CancelledPickKeepsTheColour)
{
    SetDefaultColors();
    TColors dialog;
    ui.OnDialog("ColorDialog1", [](QDialog&) { return IdCancel; });
    dialog.findChild<QPushButton*>("PlotBack")->click();
    EXPECT_EQ(PlotBackColor, DefaultPlotBackColor);
}

TEST_F(ColorsDialog, DefaultWritesTheDefaultLine)
{
    HatchColor = 1;
    ui.OnDialog("Colors", [](QDialog& d) {
        // No OK is clicked: the Default button alone has to close the dialog as accepted, or the
        // handler answers cancel.
        d.findChild<QPushButton*>("Default")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    EXPECT_TRUE(RunSetColors(nullptr));
    EXPECT_EQ(ColorsFile(), DefaultLine);
}

TEST_F(ColorsDialog, RedHatchIsWrittenFirst)
{
    SetDefaultColors();
    // Registered ahead of the outer dialog, because the colour dialog opens nested inside that
    // one's handler.
    PickNext(QColor(255, 0, 0));
    ui.OnDialog("Colors", [](QDialog& d) {
        d.findChild<QPushButton*>("HatchColor")->click();
        d.findChild<QPushButton*>("OKBtn")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    EXPECT_TRUE(RunSetColors(nullptr));
    EXPECT_EQ(ColorsFile(), "255,2147483663,2147483654,2147483658");
}

TEST_F(ColorsDialog, CancelKeepsThePickForThisRunOnly)
{
    SetDefaultColors();
    PickNext(QColor(0, 255, 0));
    ui.OnDialog("Colors", [](QDialog& d) {
        d.findChild<QPushButton*>("PlotShadow")->click();
        d.findChild<QPushButton*>("BitBtn2")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    EXPECT_FALSE(RunSetColors(nullptr));
    // A pick goes straight into the shared colour and cancelling does not roll it back; it only
    // skips the save, so with no file a later load gives the defaults again.
    EXPECT_EQ(PlotShadowColor, 0x0000FF00u);
    EXPECT_FALSE(fs::exists(WorkFile("colors.dat")));
}

TEST_F(ColorsDialog, HelpOpensItsPage)
{
    TColors dialog;
    dialog.findChild<QPushButton*>("CallHelp")->click();
    ASSERT_EQ(ui.OpenedUrls().size(), 1u);
    EXPECT_NE(ui.OpenedUrls()[0].find("/html/corv7fub.htm"), std::string::npos);
}

} // namespace
} // namespace corvane
