// A field widens to the whole text the program writes into it, but not to the texts a
// trial writes and takes back while the window is busy.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/QtUi.h"
#include "platform/WholeText.h"
#include "support/CaptionFit.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

void Settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200)
        QApplication::processEvents();
}

TEST(WholeText, WidensToTheProgramsTextButNotToABusyTrialsPassingOne)
{
    testing::EnsureQApplication();
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(QStringLiteral("45"), &window);
    layout->addWidget(field);
    KeepTextsWhole(window);
    window.show();
    window.resize(window.sizeHint());
    Settle();
    const int opening = window.width();

    QtUi ui;
    ui.SetBusy(true);
    field->setText(QStringLiteral("0.00042620394611230139"));
    Settle();
    field->setText(QStringLiteral("45"));
    ui.SetBusy(false);
    Settle();
    EXPECT_EQ(window.width(), opening);

    field->setText(QStringLiteral("1880000000000.000000000"));
    Settle();
    EXPECT_TRUE(testing::TextsShownWhole(window));
}

} // namespace
} // namespace corvane
