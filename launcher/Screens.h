#pragma once

#include "platform/widgets/strut.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

class QWidget;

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

// Whether the docked bar keeps its strip of the desktop free of other windows ([Quixbar]
// "Reserve Space" in Win.Ini: "0" is off, anything else or nothing on).
extern bool ReserveSpace;

// The strip the bar asks the window manager to keep free. Only a bar docked where the desktop
// ends asks: a row whose top is the outer top edge of a screen it lies on, or a column (any axis
// but "H") whose left is the outer left edge of one, for its own extent along that edge and
// within that screen. Counted from the top-left corner of the whole desktop, as X11 counts.
std::optional<platform::Strut> BarStrut(const QRect &Bar, const QString &Axis,
                                        const QList<QRect> &Screens, bool Reserve);

// From now on asks for BarStrut() of Bar (the bar's form) whenever the bar shows, moves or
// changes its shape, and withdraws it when the program ends.
void KeepSpaceFree(QWidget *Bar);

} // namespace launcher
