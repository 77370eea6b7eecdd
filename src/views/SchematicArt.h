#pragma once
// Drawing of the schematic sheet: the 64 x 64 element pictures as strokes, and the
// one routine that renders a laid-out sheet on the screen bitmap, a printer or a PDF.

#include <QColor>
#include <array>
#include <string>

#include "views/SchematicLayout.h"

class QPainter;

namespace corvane {

inline constexpr int PictureSize = 64;

// Background and ink of a sheet: the colour set's plot background on the screen
// (with black or white ink, whichever reads), white paper with black ink otherwise.
struct SheetColors {
    QColor paper;
    QColor ink;
};
SheetColors ScreenSheetColors();
SheetColors PaperSheetColors();

// Draws picture `index` (0..SchematicPictureCount - 1) with its top-left corner at
// (x, y) in the given ink; other indices draw nothing. A bracket end's lead reaches
// `lead` pixels further down, to the row under a raised bracket.
void DrawElementPicture(QPainter& canvas, int index, int x, int y, const QColor& ink, int lead = 0);

// The maker's proprietary notice written at the foot of the sheet.
std::array<std::string, 4> SchematicNotice();

// Widths and extents of the sheet font, for the layout.
SchematicTextMetrics SheetTextMetrics();

// Renders the whole sheet in sheet pixels at the painter's current transform: the
// framed background, pictures, texts, the logo and the notice.
void PaintSchematicSheet(QPainter& canvas, const SchematicSheet& sheet, const SheetColors& colors);

} // namespace corvane
