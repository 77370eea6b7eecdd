#include "design/ColorSet.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <array>

#include "design/Blocks.h"

namespace corvane {
namespace {

struct PaletteEntry {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The classic desktop's system colour indexes 0..30 and the palette entry that plays
// the same part on this platform.
constexpr std::array<PaletteEntry, 31> SystemPalette{{
    {QPalette::Active, QPalette::Midlight},          // 0 scroll bar
    {QPalette::Active, QPalette::Dark},              // 1 desktop
    {QPalette::Active, QPalette::Highlight},         // 2 active caption
    {QPalette::Inactive, QPalette::Highlight},       // 3 inactive caption
    {QPalette::Active, QPalette::Window},            // 4 menu
    {QPalette::Active, QPalette::Base},              // 5 window
    {QPalette::Active, QPalette::WindowText},        // 6 window frame
    {QPalette::Active, QPalette::WindowText},        // 7 menu text
    {QPalette::Active, QPalette::Text},              // 8 window text
    {QPalette::Active, QPalette::HighlightedText},   // 9 caption text
    {QPalette::Active, QPalette::Mid},               // 10 active border
    {QPalette::Active, QPalette::Midlight},          // 11 inactive border
    {QPalette::Active, QPalette::Dark},              // 12 application workspace
    {QPalette::Active, QPalette::Highlight},         // 13 highlight
    {QPalette::Active, QPalette::HighlightedText},   // 14 highlighted text
    {QPalette::Active, QPalette::Button},            // 15 button face
    {QPalette::Active, QPalette::Dark},              // 16 button shadow
    {QPalette::Disabled, QPalette::Text},            // 17 grey text
    {QPalette::Active, QPalette::ButtonText},        // 18 button text
    {QPalette::Disabled, QPalette::WindowText},      // 19 inactive caption text
    {QPalette::Active, QPalette::Light},             // 20 button highlight
    {QPalette::Active, QPalette::Shadow},            // 21 3-D dark shadow
    {QPalette::Active, QPalette::Midlight},          // 22 3-D light
    {QPalette::Active, QPalette::ToolTipText},       // 23 info text
    {QPalette::Active, QPalette::ToolTipBase},       // 24 info background
    {QPalette::Active, QPalette::Window},            // 25 unused
    {QPalette::Active, QPalette::Link},              // 26 hot light
    {QPalette::Active, QPalette::Highlight},         // 27 gradient active caption
    {QPalette::Inactive, QPalette::Highlight},       // 28 gradient inactive caption
    {QPalette::Active, QPalette::Highlight},         // 29 menu highlight
    {QPalette::Active, QPalette::Window},            // 30 menu bar
}};

QPalette PlatformPalette()
{
    if (qGuiApp)
        return QGuiApplication::palette();
    return QPalette(QColor(0xD4, 0xD0, 0xC8)); // classic button face, the rest derived
}

} // namespace

ColorSet CurrentColors() { return {HatchColor, PlotBackColor, PlotBorderColor, PlotShadowColor}; }

void ApplyColors(const ColorSet& colors)
{
    HatchColor = colors.hatch;
    PlotBackColor = colors.plotBack;
    PlotBorderColor = colors.plotBorder;
    PlotShadowColor = colors.plotShadow;
}

void SetDefaultColors()
{
    ApplyColors({DefaultHatchColor, DefaultPlotBackColor, DefaultPlotBorderColor, DefaultPlotShadowColor});
}

QColor ScreenColor(uint32_t color)
{
    if ((color & SystemColorFlag) == 0)
        return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                      static_cast<int>((color >> 16) & 0xFF));
    const uint32_t index = color & 0xFF;
    const PaletteEntry entry = index < SystemPalette.size() ? SystemPalette[index] : PaletteEntry{QPalette::Active, QPalette::Window};
    return PlatformPalette().color(entry.group, entry.role);
}

uint32_t ColorValueOf(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return static_cast<uint32_t>(rgb.red()) | static_cast<uint32_t>(rgb.green()) << 8 |
           static_cast<uint32_t>(rgb.blue()) << 16;
}

} // namespace corvane
