#pragma once
// First size and place of an MDI child window. The content widget says what it wants
// through sizeHint() (its client size) and what it needs through minimumSizeHint();
// the frame gets the wanted size, never less than the needed one, cut down to the MDI
// area where the area is smaller.

#include <QRect>
#include <QSize>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace corvane {

enum class ChildPlace { Cascade, Centre };

// The frame rectangle for a client of `wanted` size (at least `needed`) with the given
// frame decoration, in an area of `area` size with `others` children already open.
// Cascade steps down and right by `step` per open child and starts over where the
// window would run out of the area.
QRect FirstChildGeometry(QSize wanted, QSize needed, QSize decoration, QSize area, int others, int step,
                         ChildPlace place);

// Adds `content` to the area, sizes and places its frame, shows and activates it.
QMdiSubWindow* ShowMdiChild(QMdiArea& area, QWidget* content, ChildPlace place = ChildPlace::Cascade);

} // namespace corvane
