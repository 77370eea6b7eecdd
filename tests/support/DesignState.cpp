#include "support/DesignState.h"

#include <QApplication>
#include <random>


namespace corvane::testing {

void EnsureQApplication()
{
    // The test program's main creates the application; a test without it is a setup fault.
    ASSERT_NE(QApplication::instance(), nullptr);
}

void DesignStateTest::SetUp()
{
    EnsureQApplication();
    AllocateDesignBlocks();
    SetCurrentUi(&ui);
    previousDir_ = std::filesystem::current_path();
    std::random_device rd;
    workDir_ = std::filesystem::temp_directory_path() / ("corvane-test-" + std::to_string(rd()));
    std::filesystem::create_directories(workDir_);
    std::filesystem::current_path(workDir_);
    CopyText(HomeDir, workDir_.string());
    CopyText(DesignBaseName, "");
    CopyText(FileSetPath, "");
}

void DesignStateTest::TearDown()
{
    FreeDesignBlocks();
    SetCurrentUi(nullptr);
    std::filesystem::current_path(previousDir_);
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
}

} // namespace corvane::testing
