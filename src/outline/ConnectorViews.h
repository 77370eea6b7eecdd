#pragma once
// The four connector views drawn on the connectorized and cavity packages.

#include "outline/OutlineSheet.h"

namespace corvane {

void DrawConnectorView1(OutlineSheet& sheet, OutlineCanvas& canvas, int x, int y, int flangeSize, int view);
void DrawConnectorView2(OutlineSheet& sheet, OutlineCanvas& canvas, int x, int y, int flangeSize, int view);
void DrawConnectorView3(OutlineSheet& sheet, OutlineCanvas& canvas, int x, int y, int flangeSize, int view);
void DrawConnectorView4(OutlineSheet& sheet, OutlineCanvas& canvas, int x, int y, int flangeSize, int view);

} // namespace corvane
