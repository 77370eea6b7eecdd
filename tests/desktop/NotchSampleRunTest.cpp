// Large notch samples, run by hand in a Release build (a few minutes each):
//   build/release/tests/test_desktop --gtest_also_run_disabled_tests --gtest_filter='NotchSampleRun.*'
// Each design is made through its dialog and judged by NotchDialogRoad::Judge against the
// asked response and the construction's own notch; one line per design ("design<TAB>type
// <TAB>verdict<TAB>faults<TAB>values") and a count per type and verdict, for comparing one
// build with another.

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "NotchDialogRoad.h"

namespace corvane {
namespace {

using testing::CeramicNotch;
using testing::HybridNotch;
using testing::LoadedLineNotch;
using testing::NotchTyped;

class NotchSampleRun : public testing::NotchDialogRoad {
protected:
    void Run(const std::vector<NotchTyped>& designs)
    {
        std::map<std::pair<int, std::string>, int> counts;
        int faulty = 0;
        for (const NotchTyped& c : designs) {
            const testing::NotchJudgement j = DesignAndJudge(c);
            const std::string kind = testing::KindName(j.kind);
            ++counts[{c.type, kind}];
            faulty += j.faults.empty() ? 0 : 1;
            std::printf("design\t%d\t%s\t%s\t%s\n", c.type, kind.c_str(), j.faults.c_str(),
                        testing::Describe(c).c_str());
            std::fflush(stdout);
        }
        for (const auto& [key, n] : counts) {
            std::printf("count\t%d\t%s\t%d\n", key.first, key.second.c_str(), n);
        }
        std::printf("faulty\t%d of %zu\n", faulty, designs.size());
    }
};

// Every notch at 1000 MHz, ripple 0.1 dB, orders 2 to 10 but 8, stop bands of 1, 3, 5, 10
// and 20 %, ends 1, 2 and 0.5, the cut-off level at the ripple or at 3 dB: 720 designs.
TEST_F(NotchSampleRun, DISABLED_Grid)
{
    std::vector<NotchTyped> designs;
    for (const int type : {HybridNotch, CeramicNotch, LoadedLineNotch}) {
        for (const int order : {2, 3, 4, 5, 6, 7, 9, 10}) {
            for (const double band : {0.01, 0.03, 0.05, 0.10, 0.20}) {
                for (const double ends : {1.0, 2.0, 0.5}) {
                    for (const double cutoff : {0.1, 3.0}) {
                        designs.push_back({type, order, 1000, 1000 * band, 0.1, cutoff, ends});
                    }
                }
            }
        }
    }
    Run(designs);
}

// A hundred seeded draws per notch over everything its dialog accepts (WholeRangeDraw).
TEST_F(NotchSampleRun, DISABLED_Random)
{
    std::vector<NotchTyped> designs;
    std::mt19937 random(60u);
    for (int k = 0; k < 100; ++k) {
        for (const int type : {HybridNotch, CeramicNotch, LoadedLineNotch}) {
            designs.push_back(testing::WholeRangeDraw(random, type));
        }
    }
    Run(designs);
}

} // namespace
} // namespace corvane
