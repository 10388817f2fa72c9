#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace launcher {

// The rules that tie the bar to the screens of the desktop, as pure functions of their
// geometries (the primary screen first, as ScreenLayout() gives them).

// Whether no other screen lies beyond the top (left) edge of Screen: the edge is one of the
// desktop's outer edges. On one screen both are; between two screens neither is. A screen right
// of a taller one keeps its own top edge however low it starts.
bool TopEdgeIsOuter(const QRect &Screen, const QList<QRect> &Screens);
bool LeftEdgeIsOuter(const QRect &Screen, const QList<QRect> &Screens);

// Where a bar stored at Bar can be reached. A bar that meets a screen, even partly, stays
// exactly where it is. One that meets none moves by the least distance that puts it wholly on
// the nearest screen: a coordinate already in that screen's reach is kept.
QPoint ReachablePlace(const QRect &Bar, const QList<QRect> &Screens);

} // namespace launcher
