/*
 * Turns a design type code into display text in the caller's buffer. The multiplexer code is
 * handled first, because its text is built from the current circuit's port count. Other codes are
 * looked up in a constant table and copied, cut where the buffer is too short. A code found in
 * neither place writes nothing.
 */
#include "design/DesignTypes.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "design/Blocks.h"

namespace corvane {
namespace {

struct NamedType {
    int32_t code;
    std::string_view name;
};

// The trailing blanks are part of the names: titles and reports print them as they are.
constexpr std::array<NamedType, 38> NamedTypes{{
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
    // 35 and 36 (the resonators) and every other code have no name.
}};

// Copies the smaller of the name's length and the buffer size less one: "Hair Pin " into six bytes
// becomes "Hair " and the terminator.
void CopyName(std::string_view name, std::span<char> dest)
{
    // With size 0, the size() - 1 below would wrap to a huge count and the copy would run past the
    // buffer.
    if (dest.empty())
        return;
    const size_t n = name.size() < dest.size() - 1 ? name.size() : dest.size() - 1;
    name.copy(dest.data(), n);
    dest[n] = '\0';
}

} // namespace

void DesignTypeName(int32_t code, std::span<char> dest)
{
    if (code == MultiplexerDesignType) {
        // Without a circuit block the text reads "0 Port Multiplexer".
        const int ports = CircuitBlock ? CircuitBlock->PortCount : 0;
        if (!dest.empty())
            std::snprintf(dest.data(), dest.size(), "%d Port Multiplexer", ports);
        return;
    }
    // The codes have gaps (5 is absent, 37 follows 34), so the table is searched by code rather
    // than indexed.
    for (const NamedType& t : NamedTypes) {
        if (t.code == code) {
            CopyName(t.name, dest);
            return;
        }
    }
}

} // namespace corvane
