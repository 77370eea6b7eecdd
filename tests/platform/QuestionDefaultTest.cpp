// The platform's question box answers Enter with its default button: No where Yes
// would destroy something, Yes on a plain question; Escape always answers No.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/QtUi.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

int AnswerWithKey(MessageButtons buttons, Qt::Key key)
{
    testing::EnsureQApplication();
    QTimer::singleShot(0, [key] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    });
    QtUi ui;
    return ui.MessageBox("Select Yes or No", "Replace?", buttons);
}

TEST(QuestionDefault, EnterAnswersTheDefaultAndEscapeAnswersNo)
{
    struct Case {
        MessageButtons buttons;
        Qt::Key key;
        int answer;
    };
    for (const Case& c : {Case{MessageButtons::YesNoSafeNo, Qt::Key_Return, IdNo},
                          Case{MessageButtons::YesNoSafeNo, Qt::Key_Escape, IdNo},
                          Case{MessageButtons::YesNo, Qt::Key_Return, IdYes},
                          Case{MessageButtons::YesNo, Qt::Key_Escape, IdNo}}) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        SCOPED_TRACE(c.key);
        EXPECT_EQ(AnswerWithKey(c.buttons, c.key), c.answer);
    }
}

} // namespace
} // namespace corvane
