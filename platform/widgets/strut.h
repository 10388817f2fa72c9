#pragma once

#include <QWidget>

#include <optional>
#include <ostream>

namespace platform {

// The strips along the desktop's edges that a window (a dock, a panel) asks the window manager to
// keep free of other windows, as X11 desktops take them (_NET_WM_STRUT_PARTIAL): each width is
// counted from that edge of the whole desktop, and each strip covers only the span between its
// first and last pixel along the edge. A width of 0 reserves nothing on that edge. Maximised
// windows and the work area (_NET_WORKAREA) then leave the strips free.
struct Strut
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int leftStartY = 0;
    int leftEndY = 0;
    int rightStartY = 0;
    int rightEndY = 0;
    int topStartX = 0;
    int topEndX = 0;
    int bottomStartX = 0;
    int bottomEndX = 0;

    friend bool operator==(const Strut &, const Strut &) = default;
    friend void PrintTo(const Strut &strut, std::ostream *out)
    {
        *out << "left " << strut.left << " (" << strut.leftStartY << "-" << strut.leftEndY
             << "), top " << strut.top << " (" << strut.topStartX << "-" << strut.topEndX
             << "), right " << strut.right << ", bottom " << strut.bottom;
    }
};

// Asks for strut on window's behalf, in the desktop's logical pixels, or withdraws what it asked
// for (nullopt). Sets both the partial strut and the older whole-edge _NET_WM_STRUT for window
// managers that know only that one. A window that has no native window yet is left alone (ask
// again once it shows); without X11 this does nothing.
void setStrut(QWidget *window, const std::optional<Strut> &strut);

} // namespace platform
