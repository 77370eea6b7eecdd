#pragma once
// Reading numbers off an analysis plot: the five frequency markers read out for every
// drawn trace, the cursor readout over the grid, and the default markers the marker
// dialog proposes.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "views/PlotMath.h"

namespace corvane {

// One readout line of a trace at a marker.
struct MarkerTraceLine {
    int trace;        // 2..30
    std::string text;
};

// One marker as the legend column reads it: a header line and a line per trace.
struct MarkerReadout {
    int marker;       // 1..5
    int point;        // nearest sweep point, 1..N
    std::string header;
    std::vector<MarkerTraceLine> traces;
};

// Legend x of the marker header and of its trace lines.
inline constexpr int MarkerHeaderX = SideBoxLayout.left + 5;
inline constexpr int MarkerTraceX = SideBoxLayout.left + 25;

// The readout of markers 1..5 in the window of plot kind 1..3. Pulls every marker into
// the sweep start..stop and writes it back; a dBc line stores its reference in
// PlotReference.
std::vector<MarkerReadout> MarkerReadouts(int kind);

// Cursor readout area at the foot of the legend column, its three lines and the x
// where its right half starts.
inline constexpr PageBox CursorReadoutArea{SideBoxLayout.left + 10, SideBoxLayout.bottom - 650, SideBoxLayout.right,
                                           SideBoxLayout.bottom - 50};
inline constexpr std::array<int, 3> CursorLineY{CursorReadoutArea.top, CursorReadoutArea.top + 200,
                                                CursorReadoutArea.top + 400};
inline constexpr int CursorRightHalfX = SideBoxLayout.left + SideBoxLayout.Width() / 2;
inline constexpr int CursorTextHeight = 200;

// Page position of a pointer position in pixels of a client area w x h pixels.
int PageMouseX(int x, int clientWidth);
int PageMouseY(int y, int clientHeight);
bool InsideGrid(int pageX, int pageY);
// Frequency under page x: point 1 plus the fraction of the grid width of the swept span.
double CursorFrequency(int pageX);
// Distance dy on the page in units of an axis of `perDiv` per division.
double CursorAxisValue(double perDiv, int dy);

// Defaults of the marker dialog: the design's cut-off level when the level is 0, the
// first and last swept point (the sweep start and stop before any sweep), the band
// edges around the centre kept inside markers 1..5.
void FillDialogDefaultMarkers();

} // namespace corvane
