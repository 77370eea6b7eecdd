/*
 * Exercises the about dialog without running exec(): a test builds the box on the stack, finds
 * children by object name, and reads the effect from the dialog's result, the URLs recorded by the
 * fixture's ui, or a label's pixmap.
 */
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>

#include "desktop/forms/AboutBox.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::DesignStateTest;

class AboutBox : public DesignStateTest {};

TEST_F(AboutBox, ReleaseCaption)
{
    // "%5g" of 1.013: five significant digits at most, no trailing zeros.
    EXPECT_EQ(ReleaseCaption(), "Release Version 1.013");
}

TEST_F(AboutBox, PaintingShowsTheReleaseAndOkAccepts)
{
    TAboutBox box;
    EXPECT_EQ(box.objectName(), "AboutBox");
    EXPECT_EQ(box.windowTitle(), "About Corvane");
    box.grab(); // paints the box
    EXPECT_EQ(box.findChild<QLabel*>("Panel4")->text(), "Release Version 1.013");
    // click() emits before it returns, so the result can be read without an event loop.
    box.findChild<QPushButton*>("BitBtn1")->click();
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

TEST_F(AboutBox, LicenseOpensItsPageAndKeepsTheBoxOpen)
{
    TAboutBox box;
    // Without show(), the visibility check below would fail whatever the button does.
    box.show();
    box.findChild<QPushButton*>("License")->click();
    // Fatal on purpose, since the next line indexes the first entry.
    ASSERT_EQ(ui.OpenedUrls().size(), 1u);
    EXPECT_TRUE(ui.OpenedUrls()[0].ends_with("/html/corv6bz9.htm")) << ui.OpenedUrls()[0];
    EXPECT_TRUE(box.isVisible());
    box.hide();
}

TEST_F(AboutBox, PictureComesFromTheWorkingFolder)
{
    {
        TAboutBox box;
        const QLabel* picture = box.findChild<QLabel*>("ProgramIcon");
        EXPECT_TRUE(picture->pixmap().isNull()); // no about.jpg here: an empty panel
    }
    // Must precede the second box, whose pixmap is checked straight after construction.
    fs::copy_file(fs::path(CORVANE_SOURCE_DIR) / "data" / "about.jpg", WorkFile("about.jpg"));
    TAboutBox box;
    const QLabel* picture = box.findChild<QLabel*>("ProgramIcon");
    EXPECT_FALSE(picture->pixmap().isNull());
    EXPECT_EQ(picture->size(), QSize(300, 196));
}

} // namespace
} // namespace corvane
