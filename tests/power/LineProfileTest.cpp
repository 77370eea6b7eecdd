// The largest voltage and current along one lossy line, from a few degrees to three
// hundred wavelengths long, against the line's two travelling waves stepped here a
// 512th of a radian apart: the listed value is never below any stepped one and lies
// within 1e-5 above the largest (a crest missed by at most a 256th of a radian of the
// standing wave's phase).

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <gtest/gtest.h>

#include "power/CoupledPairProfile.h"
#include "support/SeededDraw.h"

namespace corvane {
namespace {

using Cx = std::complex<double>;
constexpr double Pi = 3.14159265358979323846;

struct Stepped {
    double voltage = 0, current = 0;
};

// Forward and backward waves from the start (i flowing into the line), each stepped
// by its own factor: V = F + B, Z I = F - B.
Stepped SteppedAlong(double z0, Cx gl, Cx v, Cx i)
{
    const int steps = std::max(64, static_cast<int>(std::ceil(std::fabs(gl.imag()) * 512)));
    const Cx forwardStep = std::exp(-gl / double(steps)), backwardStep = std::exp(gl / double(steps));
    Cx forward = (v + z0 * i) / 2.0, backward = (v - z0 * i) / 2.0;
    Stepped seen;
    for (int k = 0; k <= steps; ++k) {
        seen.voltage = std::max(seen.voltage, std::abs(forward + backward));
        seen.current = std::max(seen.current, std::abs(forward - backward) / z0);
        forward *= forwardStep;
        backward *= backwardStep;
    }
    return seen;
}

TEST(LineProfile, LargestAlongLongLossyLines)
{
    testing::SeededDraw draw(7217);
    for (const double degrees : {30.0, 400.0, 7200.0, 108000.0}) {
        for (const double q : {50.0, 650.0, 1e5}) {
            for (int n = 0; n < 6; ++n) {
                const double z0 = draw.Uniform(10, 150);
                const double b = degrees * Pi / 180;
                const Cx gl(b / (2 * q), b);
                const Cx v = std::polar(draw.LogUniform(0.01, 100), draw.Uniform(0, 2 * Pi));
                const Cx i = std::polar(draw.LogUniform(0.01, 100) / z0, draw.Uniform(0, 2 * Pi));
                const std::string what = std::to_string(degrees) + " deg, Q " + std::to_string(q) + ", draw " +
                                         std::to_string(n);
                const LargestAlong listed = LargestAlongLine(z0, gl, v, i);
                const Stepped judged = SteppedAlong(z0, gl, v, i);
                EXPECT_GE(listed.voltage, judged.voltage * (1 - 1e-9)) << what;
                EXPECT_LE(listed.voltage, judged.voltage * (1 + 1e-5)) << what;
                EXPECT_GE(listed.current, judged.current * (1 - 1e-9)) << what;
                EXPECT_LE(listed.current, judged.current * (1 + 1e-5)) << what;
            }
        }
    }
}

} // namespace
} // namespace corvane
