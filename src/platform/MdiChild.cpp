/*
 * Works out where a child window first appears in an MDI area. ShowMdiChild adds the content
 * first, because the margins it measures belong to the frame that addSubWindow makes, then gathers
 * size hints and counts visible, unminimised siblings. FirstChildGeometry turns those figures into
 * a rectangle without touching a widget, taking its diagonal shift from CascadeOffset.
 */
#include "platform/MdiChild.h"

#include <QMargins>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <algorithm>

namespace corvane {
namespace {

constexpr int FallbackStep = 24;

QSize SizeOr(QSize size, QSize fallback) { return size.isValid() ? size : fallback; }

int CascadeOffset(QSize frame, QSize area, int others, int step)
{
    if (step <= 0 || others <= 0 || !area.isValid())
        return 0;
    // The tighter direction limits the cascade. An 800 by 600 area and a 500 by 400 frame leave
    // 200, so step 24 gives 200 / 24 + 1 = 9 positions: 8 others shift by 192, 9 wrap to 0.
    const int room = std::min(area.width() - frame.width(), area.height() - frame.height());
    const int positions = std::max(room, 0) / step + 1;
    return others % positions * step;
}

} // namespace

QRect FirstChildGeometry(QSize wanted, QSize needed, QSize decoration, QSize area, int others, int step,
                         ChildPlace place)
{
    // An invalid QSize is -1 by -1; without the floor at zero it would eat into the decoration.
    const QSize least = needed.expandedTo(QSize(0, 0)) + decoration;
    QSize frame = SizeOr(wanted, needed).expandedTo(needed).expandedTo(QSize(0, 0)) + decoration;
    if (area.isValid())
        frame = frame.boundedTo(area);
    frame = frame.expandedTo(least); // the contents' minimum wins over a small area
    QPoint at(0, 0);
    if (place == ChildPlace::Centre && area.isValid()) {
        at = QPoint(std::max(0, (area.width() - frame.width()) / 2), std::max(0, (area.height() - frame.height()) / 2));
    } else {
        const int offset = CascadeOffset(frame, area, others, step);
        at = QPoint(offset, offset);
    }
    return {at, frame};
}

QMdiSubWindow* ShowMdiChild(QMdiArea& area, QWidget* content, ChildPlace place)
{
    QMdiSubWindow* frame = area.addSubWindow(content);
    const QMargins margins = frame->contentsMargins();
    const QSize decoration(margins.left() + margins.right(), margins.top() + margins.bottom());
    int others = 0;
    // The new frame is already in this list, so it must not count itself.
    for (const QMdiSubWindow* child : area.subWindowList())
        if (child != frame && child->isVisible() && !child->isMinimized())
            ++others;
    // An area not laid out yet has no size to fit into.
    const QSize room = area.isVisible() ? area.viewport()->size() : QSize();
    const QSize needed = content->minimumSizeHint().expandedTo(content->minimumSize());
    const QSize wanted = SizeOr(content->sizeHint(), content->size());
    const int step = margins.top() > 0 ? margins.top() : FallbackStep;
    frame->setGeometry(FirstChildGeometry(wanted, needed, decoration, room, others, step, place));
    frame->show();
    area.setActiveSubWindow(frame);
    return frame;
}

} // namespace corvane
