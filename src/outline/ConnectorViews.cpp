#include "outline/ConnectorViews.h"

namespace corvane {

// Not drawn yet: a plain box marks where the connector goes.
static void DrawConnectorPlaceholder(OutlineCanvas& canvas, int x, int y, int flangeSize)
{
    canvas.Rectangle(x - flangeSize / 2, y - flangeSize / 2, x + flangeSize / 2, y + flangeSize / 2);
}

void DrawConnectorView1(OutlineSheet&, OutlineCanvas& canvas, int x, int y, int flangeSize, int)
{
    DrawConnectorPlaceholder(canvas, x, y, flangeSize);
}

void DrawConnectorView2(OutlineSheet&, OutlineCanvas& canvas, int x, int y, int flangeSize, int)
{
    DrawConnectorPlaceholder(canvas, x, y, flangeSize);
}

void DrawConnectorView3(OutlineSheet&, OutlineCanvas& canvas, int x, int y, int flangeSize, int)
{
    DrawConnectorPlaceholder(canvas, x, y, flangeSize);
}

void DrawConnectorView4(OutlineSheet&, OutlineCanvas& canvas, int x, int y, int flangeSize, int)
{
    DrawConnectorPlaceholder(canvas, x, y, flangeSize);
}

} // namespace corvane
