/*
 * Gives each test new design blocks, a scripted user interface and a temporary folder of its own,
 * and undoes this afterwards. SetUp remembers the old working folder before it moves, and TearDown
 * goes back there before deleting. SetStandardPuckCavity is a separate starting state that tests
 * call once the blocks exist.
 */
#include "support/DesignState.h"
#include "support/DesignSetup.h"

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
    // The random suffix keeps test programs running at the same time out of each other's folders.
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
    // Leave the folder first, as some systems refuse to delete the current one.
    std::filesystem::current_path(previousDir_);
    // With an error code, a failed removal does not throw.
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
}

void SetStandardPuckCavity()
{
    SetDisplayUnits({"GHz", "mm"});
    SPECDAT& spec = *SpecBlock;
    spec.CenterFrequency = 5e9;
    spec.PuckHoleDiameter = 0;
    spec.CoreHeight = 0;
    spec.CoreOffset = 0;
    spec.PuckShape = 0;
    spec.FinishOrCoupling = 700; // not a finish code: opens as Silver
    // Lengths are stored in inches: 10 mm becomes about 0.394.
    spec.PuckDiameter = 10 / 25.4;
    spec.PuckHeight = 4.4 / 25.4;
    spec.CeramicEr = 38;
    spec.PuckMountEr = 1;
    spec.PuckCoreEr = 1;
    spec.ModesToSearch = 8;
    spec.CavityDiameter = 25 / 25.4;
    spec.CavityHeight = 15 / 25.4;
    spec.PuckFloorHeight = 5.3 / 25.4;
    spec.PuckTuningGap = 5.3 / 25.4;
}

} // namespace corvane::testing
