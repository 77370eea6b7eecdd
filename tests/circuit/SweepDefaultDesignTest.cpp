#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "design/DefaultDesign.h"
#include "circuit/Sweep.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;
using Cx = std::complex<double>;

struct ReferencePoint {
    double f;
    Cx s[3][3]; // [row][column] from 1
};

// tests/data/SweepDefaultDesign.txt: the default ladder computed by scikit-rf
// (tests/data/SweepDefaultDesign.py).
std::vector<ReferencePoint> ReadReference() {
    std::ifstream in(std::string(CORVANE_TEST_DATA) + "/SweepDefaultDesign.txt");
    std::vector<ReferencePoint> points;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        fields.imbue(std::locale::classic());
        ReferencePoint p{};
        double v[8];
        fields >> p.f;
        for (double& x : v) fields >> x;
        p.s[1][1] = {v[0], v[1]};
        p.s[1][2] = {v[2], v[3]};
        p.s[2][1] = {v[4], v[5]};
        p.s[2][2] = {v[6], v[7]};
        points.push_back(p);
    }
    return points;
}

double Db(Cx s) { return 20 * std::log10(std::abs(s)); }

class DefaultDesignSweep : public DesignStateTest {};

// The built-in default design, swept over its own 1.78 to 1.98 GHz with its Q's, against
// an independent scikit-rf computation of the same lossy ladder. Both use 2 pi =
// 6.283185308 and the same loss rule; what remains is rounding, far below 1e-6 dB.
TEST_F(DefaultDesignSweep, AgreesWithScikitRfReference) {
    LoadDefaultDesign();
    AnaBlock->PointCount = 201;
    ASSERT_TRUE(SweepCircuit());

    const std::vector<ReferencePoint> reference = ReadReference();
    ASSERT_EQ(reference.size(), 201u);
    for (int i = 1; i <= 201; ++i) {
        const ReferencePoint& want = reference[i - 1];
        const SweepPoint& got = AnaBlock->Point[i];
        ASSERT_NEAR(got.Frequency, want.f, 1e-3) << i;
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 2; ++c) {
                EXPECT_NEAR(Db(got.S[r][c]), Db(want.s[r][c]), 1e-6) << i << " S" << r << c;
                EXPECT_NEAR(std::abs(got.S[r][c] - want.s[r][c]), 0.0, 1e-9) << i << " S" << r << c;
            }
    }
}

// The pass band, taken as the span within 3 dB of the best transmission, is centred on
// the design's 1.88 GHz to within the 1 MHz step.
TEST_F(DefaultDesignSweep, PassBandCentredAt1880MHz) {
    LoadDefaultDesign();
    AnaBlock->PointCount = 201;
    ASSERT_TRUE(SweepCircuit());
    double best = -1e9;
    for (int i = 1; i <= 201; ++i) best = std::max(best, Db(AnaBlock->Point[i].S[1][2]));
    double low = 0, high = 0;
    for (int i = 1; i <= 201; ++i) {
        if (Db(AnaBlock->Point[i].S[1][2]) < best - 3.0) continue;
        if (low == 0) low = AnaBlock->Point[i].Frequency;
        high = AnaBlock->Point[i].Frequency;
    }
    EXPECT_NEAR((low + high) / 2, 1.88e9, 1e6);
}

} // namespace
} // namespace corvane
