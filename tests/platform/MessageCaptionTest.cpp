// The platform's message and question boxes show their caption whole in the title bar,
// beside the frame's icon and buttons, however short the text they ask or tell.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>

#include "platform/QtUi.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

// A title bar's icon and its three buttons, each about as wide as the bar is high, and
// the frame's margins.
constexpr int TitleBarFurniture = 4 * 24 + 16;

TEST(MessageCaption, ShowsItsCaptionWholeOverAShortText)
{
    testing::EnsureQApplication();
    struct Case {
        const char* caption;
        const char* text;
        MessageButtons buttons;
    };
    for (const Case& c : {Case{"Select Yes or No", "New Reference Lowpass?", MessageButtons::YesNo},
                          Case{"Select Yes or No", "Replace?", MessageButtons::YesNoSafeNo},
                          Case{"Select Yes or No or Cancel", "Save?", MessageButtons::YesNoCancel},
                          Case{"System Message", "Fmin > Fmax!", MessageButtons::Ok}}) {
        SCOPED_TRACE(c.caption + std::string(" over ") + c.text);
        bool inspected = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            inspected = true;
            const int title = box->fontMetrics().horizontalAdvance(QString::fromUtf8(c.caption));
            EXPECT_GE(box->width(), title + TitleBarFurniture);
            box->reject();
        });
        QtUi ui;
        ui.MessageBox(c.caption, c.text, c.buttons);
        EXPECT_TRUE(inspected);
    }
}

} // namespace
} // namespace corvane
