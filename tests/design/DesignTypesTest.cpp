/*
 * Pins the text DesignTypeName writes for each design code, and that a code without a name leaves
 * the buffer alone. The fixture passes SpecBlock->Title through the call and compares the result
 * with a table of fixed names. The multiplexer name is tested apart, because it is built from
 * CircuitBlock->PortCount, which has to be set before the call.
 */
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "design/DesignTypes.h"
#include "support/DesignState.h"

namespace corvane {
namespace {

using testing::DesignStateTest;

class DesignTypeNames : public DesignStateTest {
protected:
    // The name written over a marker text, or the marker when the code has none.
    std::string NameOf(int32_t code)
    {
        // Reset on every call, otherwise a name left by the previous code could pass for the
        // result of this one.
        CopyText(SpecBlock->Title, "unchanged");
        DesignTypeName(code, SpecBlock->Title);
        return SpecBlock->Title;
    }
};

// The display names as the design menus, titles and reports show them; the trailing
// blanks belong to the names.
const std::map<int32_t, std::string> ExpectedNames{
    {1, "Lowpass Auto Select "},
    {2, "Highpass Auto Select "},
    {3, "Bandpass Auto Select "},
    {4, "BandStop Auto Select "},
    {6, "TEM Cavity Bandpass"},
    {7, "Combline Bandpass"},
    {8, "Interdigital Bandpass"},
    {9, "Edge Coupled Half Wave "},
    {10, "Hair Pin "},
    {11, "WaveGuide Bandpass "},
    {12, "Lowpass -> BandPass "},
    {13, "Narrow Band BandPass "},
    {14, "Narrow Band Double Helix "},
    {15, "Helical Bandpass "},
    {16, "Ceramic BandPass "},
    {17, "LC Tubular BandPass "},
    {18, "Coaxial Tubular BandPass "},
    {19, "Direct Synthesis BandPass "},
    {20, "Lumped Ladder LowPass "},
    {21, "Coaxial LowPass "},
    {22, "Distributed LowPass "},
    {23, "WaveGuide Lowpass "},
    {24, "Lumped Ladder HighPass "},
    {25, "Distributed HighPass "},
    {26, "Distributed HighPass w/Inverters "},
    {27, "LC Lowpass to BandStop "},
    {28, "Lo/Hi Embedded Notch "},
    {29, "Lumped/Dist Hybrid Notch "},
    {30, "Ceramic Resonator Notch "},
    {31, "Cap Loaded TEM Notch "},
    {32, "Attenuator Pad "},
    {33, "Delay Equalizer "},
    {34, "Amplitude Equalizer "},
    {37, "Hipass/LoPass Bandpass"},
    {38, "Ceramic BandPass w/ Clean up LP"},
    {50, "Series Joined Circuit "},
    {51, "Parallel Joined Circuit "},
    {100, "Joined 2 Port Circuit"},
};

TEST_F(DesignTypeNames, EveryCodeFromMinusOneTo120GivesItsNameOrLeavesTheTitle)
{
    CircuitBlock->PortCount = 2;
    for (int32_t code = -1; code <= 120; ++code) {
        // This name varies with the port count, so the table has no entry for it and the lookup
        // below would wrongly expect the marker.
        if (code == MultiplexerDesignType)
            continue;
        const auto expected = ExpectedNames.find(code);
        // Codes missing from the table, such as 0, 5 or 53, must come back as the marker.
        EXPECT_EQ(NameOf(code), expected == ExpectedNames.end() ? "unchanged" : expected->second) << "code " << code;
    }
    EXPECT_EQ(NameOf(1000), "unchanged");
}

TEST_F(DesignTypeNames, TrailingBlankOfLowpassToBandpassIsKept)
{
    EXPECT_EQ(NameOf(12), "Lowpass -> BandPass ");
    // 7 + 1 + 2 + 1 + 8 characters make 19, and the trailing blank makes 20.
    EXPECT_EQ(std::string(SpecBlock->Title).size(), 20u);
}

TEST_F(DesignTypeNames, ResonatorCodesLeaveTheTitle)
{
    EXPECT_EQ(NameOf(35), "unchanged");
    EXPECT_EQ(NameOf(36), "unchanged");
}

TEST_F(DesignTypeNames, MultiplexerNameCarriesThePortCount)
{
    // The 12 shows that a two-digit count is written in full.
    for (const auto& [ports, name] : {std::pair{3, "3 Port Multiplexer"}, std::pair{6, "6 Port Multiplexer"},
                                      std::pair{12, "12 Port Multiplexer"}}) {
        CircuitBlock->PortCount = ports;
        EXPECT_EQ(NameOf(52), name);
    }
}

TEST_F(DesignTypeNames, ShortBufferGetsACutTerminatedName)
{
    char small[8];
    DesignTypeName(26, small);
    // Eight chars leave room for seven and the terminator. The port-count name is cut the same way
    // below: "3 Port Multiplexer" keeps "3 Port " with its blank.
    EXPECT_STREQ(small, "Distrib");
    CircuitBlock->PortCount = 3;
    DesignTypeName(52, small);
    EXPECT_STREQ(small, "3 Port ");
}

} // namespace
} // namespace corvane
