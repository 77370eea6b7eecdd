// The trial of the band-pass dialog's search for a field that lets the tube window
// open (OpeningFrameDimensions: the window's solve of its opening frame alone) gives
// the outcome of that window's whole Calc (OpeningCalcOutcome), kept parts judged alike.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "prototype/ProtoChoice.h"
#include "resonators/forms/TubeDimensionsDialog.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "support/SeededDraw.h"
#include "synthesis/TubularDesign.h"

namespace corvane {
namespace {

constexpr int CoaxialTubular = 18;

class TubeOpeningJudgeTest : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::SetDisplayUnits({"MHz", "Ohm", "pF", "nH", "in"});
        testing::SetTwoPort(*CircuitBlock);
        testing::SetLosslessElements();
    }
};

// Seeded coaxial tubular designs over the dialog's ranges where the window's verdict
// turns: orders 2 to 7, bands from a millionth to the whole centre, ratios from 0.001
// to 1000 (half of them 1), coils and rods, on the frame the window proposes and now
// and then on one the design already holds.
TEST_F(TubeOpeningJudgeTest, TheFrameSolveAloneJudgesAsTheWholeCalc)
{
    testing::SeededDraw draw(1818);
    int opened = 0, refused = 0;
    for (int sample = 0; sample < 80; ++sample) {
        SPECDAT& s = *SpecBlock;
        s.DesignType = CoaxialTubular;
        s.FilterClass = 'B';
        s.FirstElement = 'T';
        s.TransferType = TransferChebyshev;
        s.Order = draw.Whole(2, MaxCoaxialTubularOrder);
        s.CenterFrequency = draw.LogUniform(30e6, 6e9);
        s.Bandwidth = s.CenterFrequency * draw.LogUniform(1e-6, 1.0);
        s.RippleDb = draw.LogUniform(0.01, 1.0);
        s.BandwidthLevelDb = s.RippleDb;
        s.SystemImpedance = draw.LogUniform(10.0, 150.0);
        s.InternalImpedance = 0.1 * s.SystemImpedance;
        s.TerminationRatio = draw.Chance(0.5) ? 1.0 : draw.LogUniform(1e-3, 1e3);
        s.FinishOrCoupling = 0;
        s.RealisationLetter = draw.Chance(0.5) ? 'R' : 'I';
        std::fill(std::begin(s.TubularDim), std::end(s.TubularDim), 0.0);
        s.TubularDim[TubeDim::SleeveEr] = 2.1;
        if (draw.Chance(0.2)) {
            // A frame of the design's own: a tube of a third of a wavelength, its slugs
            // a tenth of it thinner.
            const double id = draw.Uniform(0.1, 0.5) * 1.18e10 / s.CenterFrequency;
            s.TubularDim[TubeDim::InnerDiameter] = id;
            s.TubularDim[TubeDim::SlugDiameter] = draw.Uniform(0.6, 0.95) * id;
            s.TubularDim[TubeDim::SlugLength] = draw.Uniform(0.01, 0.1) * id;
        }
        SCOPED_TRACE("sample " + std::to_string(sample) + ": N " + std::to_string(s.Order) + ", " +
                     std::to_string(s.CenterFrequency) + " / " + std::to_string(s.Bandwidth) + " Hz, ratio " +
                     std::to_string(s.TerminationRatio) + ", " + s.RealisationLetter);
        if (MakeLowpassPrototype() != 0)
            continue;
        const int whole = OpeningCalcOutcome(true);
        const int alone = OpeningFrameDimensions(true);
        EXPECT_EQ(alone == 0, whole == 0) << "whole Calc " << whole << ", frame solve " << alone;
        (whole == 0 ? opened : refused) += 1;
    }
    // Both verdicts are met, so that the sample checks each.
    EXPECT_GE(opened, 20);
    EXPECT_GE(refused, 20);
}

} // namespace
} // namespace corvane
