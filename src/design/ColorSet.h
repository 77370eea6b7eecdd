#pragma once
// The colour set: hatch of every form, fill and edges of the framed boxes and plot
// sheets. A colour is a 32-bit value 0x00BBGGRR, or, with the top bit set, a system
// colour index in the low byte that is looked up in the platform palette when
// drawing, so the defaults follow the desktop theme. Kept in "colors.dat" in the
// working folder (files/ColorSetFile.h reads and writes it).

#include <cstdint>

class QColor;

namespace corvane {

inline constexpr uint32_t SystemColorFlag = 0x80000000u;
constexpr uint32_t SystemColor(uint32_t index) { return SystemColorFlag | index; }

// System colour indexes of the classic desktop palette that the defaults use.
inline constexpr uint32_t SysWindowFrame = 6;
inline constexpr uint32_t SysActiveBorder = 10;
inline constexpr uint32_t SysButtonFace = 15;
inline constexpr uint32_t SysGrayText = 17;

inline constexpr uint32_t DefaultHatchColor = SystemColor(SysGrayText);
inline constexpr uint32_t DefaultPlotBackColor = SystemColor(SysButtonFace);
inline constexpr uint32_t DefaultPlotBorderColor = SystemColor(SysWindowFrame);
inline constexpr uint32_t DefaultPlotShadowColor = SystemColor(SysActiveBorder);

struct ColorSet {
    uint32_t hatch;
    uint32_t plotBack;
    uint32_t plotBorder;
    uint32_t plotShadow;
};

// Sets HatchColor, PlotBackColor, PlotBorderColor and PlotShadowColor to the defaults.
void SetDefaultColors();
// The four colours of the blocks, and setting them.
ColorSet CurrentColors();
void ApplyColors(const ColorSet& colors);

// The colour to paint with: explicit values as they are, system colours through the
// application palette.
QColor ScreenColor(uint32_t color);
// An explicit colour value (never a system colour) for a picked colour.
uint32_t ColorValueOf(const QColor& color);

} // namespace corvane
