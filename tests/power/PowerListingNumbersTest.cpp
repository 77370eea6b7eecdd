// Every number of a power listing in fixed notation, and what the numbers add up to
// equal to what the walk keeps in PWRDAT: the dissipation column sums to the total,
// the load line shows the load power, the source line the total again.

#include <cmath>
#include <complex>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "design/Blocks.h"
#include "power/PowerEngine.h"
#include "support/DesignSetup.h"
#include "support/DesignState.h"
#include "PowerTestUnits.h"

namespace corvane {
namespace {

// Succeeds only if strtod consumes the whole token: "4.44444" passes, "Load=" does not. The empty
// check matters because strtod then stops where it began, which would look like a full match.
// Exponent forms also pass, so notation needs its own check.
bool IsNumber(const std::string& token, double& value)
{
    char* end = nullptr;
    value = std::strtod(token.c_str(), &end);
    return !token.empty() && end == token.c_str() + token.size();
}

// Splitting at whitespace drops the column padding, so callers can address columns from the end of
// a line.
std::vector<std::string> Tokens(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;)
        tokens.push_back(t);
    return tokens;
}

class PowerListingNumbers : public testing::DesignStateTest {
protected:
    void SetUp() override
    {
        DesignStateTest::SetUp();
        testing::UsePowerTestUnits();
        CIRCUIT& c = *CircuitBlock;
        testing::SetTwoPort(c);
        c.Termination[1] = c.Termination[2] = 50.0;
        c.RefFrequency = 1e9;
        PowerBlock->InputPower = 10;
        // Losses from a few watts down to a tenth of a microwatt.
        AnaBlock->CapQ = 3e4;
        AnaBlock->IndQ = 400;
        AnaBlock->TLineQ = 2e4;
    }
    // Appends in ladder order. The count is raised first, so the first branch lands in slot 1, and
    // the slot is cleared before filling.
    static void Add(int32_t kind, int32_t series, double v1, double v2 = 0, double v3 = 0, double v4 = 0)
    {
        CIRCUIT& c = *CircuitBlock;
        BranchRecord& r = c.Branch[++c.BranchCount];
        r = BranchRecord{};
        r.Kind = kind;
        r.Series = series;
        r.Value1 = v1;
        r.Value2 = v2;
        r.Value3 = v3;
        r.Value4 = v4;
    }
};

TEST_F(PowerListingNumbers, EveryNumberFixedAndTheColumnsAddUp)
{
    Add(BranchKind::C, 0, 3.2e-12);
    Add(BranchKind::L, 1, 8.1e-9);
    Add(BranchKind::PLC, 0, 2.5e-12, 10.1e-9);
    Add(BranchKind::SLC, 1, 4e-12, 6.3e-9);
    Add(BranchKind::TLine, 1, 70.0, 30.0);
    Add(BranchKind::ShortStub, 0, 90.0, 20.0);
    Add(BranchKind::OpenStub, 0, 60.0, 15.0);
    Add(BranchKind::CLC, 0, 1e-12, 2e-12, 12e-9);
    Add(BranchKind::NotchStub, 0, 0.2e-12, 1e-12, 50.0, 40.0);
    Add(BranchKind::C, 0, 3.2e-12);
    // Requires a digit or point before the e and a digit after it: "1e-05" matches, words such as
    // "Reflected" do not.
    const std::regex exponent("[0-9.][eE][-+]?[0-9]");
    for (double f : {0.6e9, 1e9, 1.7e9}) {
        SCOPED_TRACE(f);
        const auto page = NewTextPage();
        ASSERT_TRUE(PowerLadderWalk(*CircuitBlock, *page, 50.0, 50.0, f, PowerModeMaxima));
        const PWRDAT& p = *PowerBlock;
        double dissipated = 0, smallest = 1e300;
        int rows = 0;
        for (int k = 0; k <= page->LastLine; ++k) {
            const std::string line = page->Line[k];
            EXPECT_FALSE(std::regex_search(line, exponent)) << line;
            const auto tokens = Tokens(line);
            // The load line also ends in three numbers, so without the continue below its load
            // power would be added to the dissipation column.
            if (line.rfind("0   /--- R", 0) == 0) {
                double load = 0;
                ASSERT_TRUE(IsNumber(tokens.back(), load)) << line;
                // Six significant digits round by at most 5e-6 of the value, the worst case being
                // near 1.00000.
                EXPECT_NEAR(load, p.LoadPower.real(), 5e-6 * p.LoadPower.real()) << line;
                continue;
            }
            if (line.find("pwracc=") != std::string::npos) {
                // The 7 skips "pwracc=" itself; strtod then passes over any padding before the
                // number.
                const double total = std::strtod(line.c_str() + line.find("pwracc=") + 7, nullptr);
                EXPECT_NEAR(total, std::abs(p.DissipatedTotal), 5e-6 * std::abs(p.DissipatedTotal)) << line;
                continue;
            }
            double v = 0, i = 0, d = 0;
            // A row counts when its last three tokens are numbers. The size test comes first
            // because the unsigned subtraction would wrap on shorter lines.
            if (tokens.size() >= 3 && IsNumber(tokens[tokens.size() - 3], v) &&
                IsNumber(tokens[tokens.size() - 2], i) && IsNumber(tokens.back(), d)) {
                dissipated += d;
                smallest = std::min(smallest, std::fabs(d));
                ++rows;
            }
        }
        // Six digits a row; a line's loss, from a power difference, may come out below 0.
        EXPECT_GE(rows, 12);
        // Twice the rounding of one row, leaving room for negative rows, which shrink the total
        // but not the rounding errors.
        EXPECT_NEAR(dissipated, p.DissipatedTotal.real(), 1e-5 * std::fabs(p.DissipatedTotal.real()));
        // Below 1e-4, six-digit general formatting switches to an exponent, so only losses this
        // small put the fixed-notation check to work.
        EXPECT_LT(smallest, 1e-4) << "the sample reaches small dissipations";
    }
}

} // namespace
} // namespace corvane
