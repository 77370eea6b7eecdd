/*
 * Designs one notch through the dialog and prints its notices, measured response, loss sweep and
 * part measurement; it asserts nothing itself, and gtest skips it unless disabled tests are
 * requested.
 */
#include <cstdio>
#include <gtest/gtest.h>
#include "NotchDialogRoad.h"
namespace corvane {
namespace {
using namespace testing;
class ZzNotchScratch : public NotchDialogRoad {};
TEST_F(ZzNotchScratch, DISABLED_Print)
{
    const char* env = std::getenv("NOTCH");
    NotchTyped c{29, 9, 1000, 30, 0.1, 0.1, 2};
    // Reading stops at the first field that fails to parse, so "29 7" sets order 7 and keeps the
    // remaining defaults.
    if (env) std::sscanf(env, "%d %d %lf %lf %lf %lf %lf", &c.type, &c.order, &c.f0, &c.width, &c.rippleDb, &c.cutoffDb, &c.ends);
    const NotchCalc r = Design(c);
    std::printf("accepted %d focus %s\n", r.accepted, r.focus.c_str());
    for (auto& m : r.notices) std::printf("notice: %s\n", m.c_str());
    AnaBlock->CapQ = AnaBlock->IndQ = AnaBlock->TLineQ = 1e15;
    const AskedFilter a = AskedOf(c);
    const Reached re = MeasureReached(a);
    std::printf("analysed %d edges %g %g ripple %g flat %g skirt %g centre %g\n", re.analysed, re.lowerEdge, re.upperEdge, re.rippleDb, re.flatOffDb, re.skirtShortDb, CentreLossDb(c));
    // Eighth-width steps reach five widths either side: 850 to 1150 MHz by 3.75 with the defaults.
    for (int k = -40; k <= 40; ++k) {
        const double f = (c.f0 + k * c.width / 8) * 1e6;
        std::printf("%g %g\n", f / 1e6, SweptLossDb(f));
    }
    const PartNotch p = MeasurePartNotch(c);
    std::printf("part built %d centre %g misfit %g outside %s\n", p.built, p.centreDb, p.misfit, p.outside.c_str());
}
}
}
