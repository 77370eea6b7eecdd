#pragma once
// What the outline sheet shows for the current design: the package drawing of its
// construction group, or a single-resonator sheet, then the part number and title.

#include "outline/OutlineSheet.h"

namespace corvane {

// Frame and drawing of one paint: mapping, frame, then the design's outline.
void DrawMechOutline(OutlineSheet& sheet, QPainter& painter, const QRect& rect);

void DrawOutlineForDesign(OutlineSheet& sheet, OutlineCanvas& canvas);
void DrawCeramicPackage(OutlineSheet& sheet, OutlineCanvas& canvas);
void DrawLcPackage(OutlineSheet& sheet, OutlineCanvas& canvas);

// Starting scale of the puck (35) and coaxial resonator (36) sheets.
void ComputeResonatorSheetScale(OutlineSheet& sheet);

} // namespace corvane
