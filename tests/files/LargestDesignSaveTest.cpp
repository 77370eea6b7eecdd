// The largest design of each family the program builds (the highest order its dialog
// takes) is saved, read back into fresh blocks and saved again: the second set must be
// the first byte for byte. A design that could not be kept must be refused before it is
// built, never found unsavable afterwards.

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "circuit/Traces.h"
#include "design/DefaultDesign.h"
#include "files/DesignFiles.h"
#include "prototype/ProtoChoice.h"
#include "support/DesignFileTestKit.h"
#include "support/DesignState.h"
#include "synthesis/CavityNetwork.h"
#include "synthesis/EdgeCoupledNetwork.h"
#include "synthesis/SynthesizeLC.h"

namespace corvane {
namespace {

struct Family {
    const char* name;
    int32_t type;
    int order;
    std::function<int()> build; // 0 built
};

class LargestDesignSave : public testing::DesignStateTest, public ::testing::WithParamInterface<Family> {};

TEST_P(LargestDesignSave, SavesAndReadsBackIntoTheSameFiles)
{
    const Family& family = GetParam();
    LoadDefaultDesign();
    SetDefaultTraces(); // as the first sweep leaves them
    SPECDAT& s = *SpecBlock;
    s.DesignType = family.type;
    s.Order = family.order;
    s.TransferType = TransferChebyshev;
    s.TerminationRatio = 1.0;
    s.InternalImpedance = s.SystemImpedance;
    s.ResonatorLengthDeg = 45.0;
    s.HairpinCouplingDb = 15.0;
    TemBlock->dielectricConstant = 1.0;
    ui.OnDialog("ProtoInput", [](QDialog& d) { // every hair-pin resonator folded
        std::string memo;
        for (int i = 1; i <= SpecBlock->Order; ++i)
            memo += "Line#" + std::to_string(i) + "= Y\n";
        d.findChild<QPlainTextEdit*>("Memo1")->setPlainText(QString::fromStdString(memo));
        d.findChild<QPushButton*>("Calc")->click();
        return d.result() == QDialog::Accepted ? IdOk : IdCancel;
    });
    ASSERT_EQ(MakeLowpassPrototype(), 0) << ui.LastMessage();
    ASSERT_EQ(family.build(), 0) << ui.LastMessage();
    ASSERT_GE(CircuitBlock->BranchCount, family.order);

    EXPECT_TRUE(testing::SetReadsBackIntoTheSameFiles()) << ui.LastMessage();
}

int LumpedLadder()
{
    return SynthesizeLC();
}

INSTANTIATE_TEST_SUITE_P(
    Families, LargestDesignSave,
    ::testing::Values(Family{"LumpedLowpass", 20, 23, LumpedLadder}, Family{"LumpedHighpass", 24, 23, LumpedLadder},
                      Family{"EdgeCoupled", 9, 23, BuildEdgeCoupledNetwork},
                      Family{"FoldedHairpin", 10, 13, BuildHairpinNetwork},
                      Family{"TemCavity", 6, 23, [] { return BuildCavityNetwork() ? 0 : 1; }}),
    [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvane
