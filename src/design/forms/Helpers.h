#pragma once
// Shared helpers of every window: help pages, the hatched form background, the
// raised side box of the plots, the maker's logo and the rounding of scale values.
// The message, question and value boxes live in platform/Ui.h.

#include <string>
#include <string_view>

#include "platform/Ui.h"

class QPainter;

namespace corvane {

// Path of a help page such as "\corv8m2g.htm": the absolute working folder, "/html"
// and the page, with every separator a forward slash.
std::string HelpPagePath(std::string_view page);

// Opens the help page in the desktop's browser as a file URL. Returns 0 when the page
// was handed over; otherwise shows "Operation Error!" naming the path and returns the
// box's result.
int OpenHelpPage(std::string_view page);

// One-pixel lines every 2 pixels in both directions, in HatchColor, over the
// rectangle with both edges included.
void PaintHatchedBackground(QPainter& canvas, int left, int top, int right, int bottom);

// Filled box in PlotBackColor, left and top edges in PlotBorderColor, right and
// bottom edges in PlotShadowColor.
void Draw3DBox(QPainter& canvas, int left, int top, int right, int bottom);

// The maker's logo block around (x, y), every measure proportional to `size`.
void DrawMakerLogo(QPainter& canvas, int x, int y, int size);

// x rounded down (towards minus infinity) to four decimals.
double TruncateTo4Decimals(double x);

} // namespace corvane
