#pragma once

#include <QByteArray>

#include <functional>

class QWidget;

// Handing the activation between this program's windows and the others on an X11 desktop, the
// way window managers expect it (EWMH _NET_ACTIVE_WINDOW, freedesktop startup notification).
// Without X11 (Wayland itself, offscreen) each call does what Qt alone can do.
namespace platform {

// Starts following which window of another program is active, so that activatePrevious() can go
// back to it. Called once, after the application object exists.
void followActiveWindows();

// Gives the activation back to the window of another program that had it last: through the window
// manager, or, for a window that takes no input from a window manager (a clock that a program
// gave the focus directly), by giving it the focus again; without a window manager that says
// which window is active, lets the focus follow the mouse again.
void activatePrevious(QWidget *window);

// Shows, raises and activates a window for a start of the program with the given startup
// identity (DESKTOP_STARTUP_ID, empty for none): window managers that keep programs from taking
// the focus let one through that answers a start the user just made. The start's launch
// feedback ends.
void activateForStartup(QWidget *window, const QByteArray &startupId);

// Test seam (see platform/application.h): called instead of asking the window system to give
// the activation back.
extern std::function<void()> activatePreviousHook;

} // namespace platform
