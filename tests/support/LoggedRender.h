#pragma once
// A plot window drawn as a display of some scale shows it, every text it draws logged.

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <vector>

#include "views/PlotMapping.h"

namespace corvane::testing {

// `window` (a plot window with a TextLog) laid out at `size` logical pixels and
// rendered on white at `pixelRatio` device pixels to the logical one; every text it
// draws lands in `texts`.
template <typename Window>
QImage RenderLogged(Window& window, QSize size, double pixelRatio, std::vector<DrawnText>& texts)
{
    window.resize(size);
    window.TextLog = &texts;
    QImage image((QSizeF(size) * pixelRatio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    window.render(&image);
    return image;
}

} // namespace corvane::testing
