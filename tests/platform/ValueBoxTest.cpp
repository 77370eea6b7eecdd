// The platform's value box reads whole: its caption in the title bar (beside the frame's
// icon and buttons) and the text it offers, a pair of band edges in hertz as well.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>

#include "platform/QtUi.h"
#include "support/CaptionFit.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

// A title bar's icon and its three buttons, each about as wide as the bar is high, and
// the frame's margins.
constexpr int TitleBarFurniture = 4 * 24 + 16;

TEST(ValueBox, ShowsItsCaptionAndOfferedTextWhole)
{
    testing::EnsureQApplication();
    struct Case {
        const char* caption;
        const char* prompt;
        const char* offered;
    };
    for (const Case& c : {Case{"Input start and stop frequencies", "Start,Stop  (Hz):", "1780000000,1980000000"},
                          Case{"Input start and stop frequencies", "Start,Stop  (GHz):", ""},
                          Case{"Marker", "Frequency (Hz):", "18800000000.123456"}}) {
        SCOPED_TRACE(c.caption + std::string(" offering ") + c.offered);
        bool inspected = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            inspected = true;
            const int title = box->fontMetrics().horizontalAdvance(QString::fromUtf8(c.caption));
            EXPECT_GE(box->width(), title + TitleBarFurniture);
            EXPECT_TRUE(testing::TextsShownWhole(*box));
            box->reject();
        });
        QtUi ui;
        EXPECT_FALSE(ui.InputBox(c.caption, c.prompt, c.offered).has_value());
        EXPECT_TRUE(inspected);
    }
}

} // namespace
} // namespace corvane
