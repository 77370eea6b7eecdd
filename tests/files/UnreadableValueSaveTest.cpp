// A design block holding a value that no design file can carry (NaN, an infinity
// where a finite number belongs) is not saved: the message names the field, and the
// set on disk stays the one saved before, which still reopens. An unloaded Q of plus
// infinity (lossless) is a value the files carry.

#include <QCoreApplication>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "circuit/Traces.h"
#include "design/DefaultDesign.h"
#include "desktop/forms/MainWindow.h"
#include "files/DesignFiles.h"
#include "support/DesignFileTestKit.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignSnapshot;
using testing::DesignStateTest;
using testing::ReadText;

constexpr const char* SetExtensions[] = {".spc", ".tem", ".net", ".dim", ".ana"};
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

struct Injection {
    const char* field; // as the message names it
    const char* extension;
    std::function<void()> inject;
};

std::vector<Injection> Injections()
{
    return {
        {"NormRippleEdge", ".tem", [] { SpecBlock->NormRippleEdge = NaN; }},
        {"GValue[2]", ".tem", [] { SpecBlock->GValue[2] = Infinity; }},
        {"KQValue[0]", ".tem", [] { SpecBlock->KQValue[0] = -NaN; }},
        {"CenterFrequency", ".spc", [] { SpecBlock->CenterFrequency = -Infinity; }},
        {"UnloadedQ", ".spc", [] { SpecBlock->UnloadedQ = NaN; }},
        {"MaskLossDb[1]", ".spc", [] { PlaceBlock->MaskLossDb[1] = Infinity; }},
        {"Branch[3]", ".net", [] { CircuitBlock->Branch[3].Value1 = NaN; }},
        {"Branch[2]", ".net", [] { CircuitBlock->Branch[2].LineQ = -Infinity; }},
        {"Termination[1]", ".net", [] { CircuitBlock->Termination[1] = Complex(NaN, 0.0); }},
        {"dielectricConstant", ".dim", [] { TemBlock->dielectricConstant = Infinity; }},
        {"CapQ", ".ana", [] { AnaBlock->CapQ = NaN; }},
        {"MarkerFreq[2]", ".ana", [] { AnaBlock->MarkerFreq[2] = Infinity; }},
    };
}

std::string RefusalText(const std::string& base, const Injection& i)
{
    return "File set " + base + ".* not saved: " + i.field + " of the " + i.extension +
           " file holds no finite number. The files on disk are unchanged.";
}

class UnreadableValueSave : public DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        LoadDefaultDesign();
        SetDefaultTraces();
    }

    std::vector<std::string> SetTexts(const std::string& base)
    {
        std::vector<std::string> texts;
        for (const char* extension : SetExtensions)
            texts.push_back(ReadText(WorkFile(base + extension)));
        return texts;
    }
};

TEST_F(UnreadableValueSave, RefusedByNameAndTheOldSetStays)
{
    CopyText(DesignBaseName, "design");
    ASSERT_TRUE(DesignFileSetIO(FileWrite));
    const std::vector<std::string> before = SetTexts("design");
    const DesignSnapshot saved = DesignSnapshot::Take();
    const std::string title = SpecBlock->Title; // the type's display name, not part of the set
    for (const Injection& i : Injections()) {
        SCOPED_TRACE(i.field);
        ui.ClearMessages();
        i.inject();
        EXPECT_FALSE(DesignFileSetIO(FileWrite));
        ASSERT_EQ(ui.Messages().size(), 1u);
        EXPECT_EQ(ui.LastMessage(), RefusalText("design", i));
        EXPECT_EQ(SetTexts("design"), before);
        for (const auto& entry : std::filesystem::directory_iterator(WorkDir()))
            EXPECT_EQ(entry.path().string().find(".~tmp"), std::string::npos) << entry.path();

        AllocateDesignBlocks();
        CopyText(DesignBaseName, "design");
        EXPECT_TRUE(DesignFileSetIO(FileRead)) << ui.LastMessage();
        CopyText(SpecBlock->Title, title);
        EXPECT_TRUE(SameDesign(saved, DesignSnapshot::Take()));
    }
}

// Lossless elements: plus infinity is what the readers take for an unloaded Q.
TEST_F(UnreadableValueSave, LosslessQualitiesAreSavedAndReopen)
{
    SpecBlock->UnloadedQ = Infinity;
    CircuitBlock->Branch[2].LineQ = Infinity;
    AnaBlock->CapQ = Infinity;
    AnaBlock->IndQ = Infinity;
    AnaBlock->TLineQ = Infinity;
    const DesignSnapshot written = DesignSnapshot::Take();
    const std::string title = SpecBlock->Title;
    EXPECT_TRUE(testing::SetReadsBackIntoTheSameFiles()) << ui.LastMessage();
    AllocateDesignBlocks();
    CopyText(DesignBaseName, "saved");
    ASSERT_TRUE(DesignFileSetIO(FileRead));
    CopyText(SpecBlock->Title, title);
    EXPECT_TRUE(SameDesign(written, DesignSnapshot::Take()));
}

// File > Save shows the one message that names the value, not a second one.
TEST_F(UnreadableValueSave, FileSaveNamesTheValueOnce)
{
    auto window = std::make_unique<TMain>();
    const std::string base = WorkFile("mine").string();
    CopyText(DesignBaseName, base);
    ui.ClearMessages();
    window->FileSave1Execute();
    ASSERT_EQ(ui.LastMessage(), "Current file set saved as " + base + ".*");
    const std::vector<std::string> before = SetTexts("mine");

    ui.ClearMessages();
    SpecBlock->NormRippleEdge = NaN;
    window->FileSave1Execute();
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.LastMessage(), RefusalText(base, Injections().front()));
    EXPECT_EQ(SetTexts("mine"), before);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace corvane
