// Test programs run on Qt's offscreen platform with one QApplication for their life.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "outline/OutlineSheet.h"
#include "platform/QtUi.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    corvane::UseCNumericLocale();
    // The day the reference drawings of the outline sheets were drawn on.
    corvane::PinSheetDate(2026, 12, 16);
    return RUN_ALL_TESTS();
}
