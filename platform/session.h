#pragma once

namespace platform {

// Chooses the windowing platform for the application object about to be made.
//
// A program whose windows place themselves (a tool bar that keeps its own position, dragged by
// its own handle) cannot do that on a Wayland session, where the compositor alone decides where
// a window goes. When the session offers XWayland as well (WAYLAND_DISPLAY and DISPLAY are set)
// and the user has not picked a platform (QT_QPA_PLATFORM is unset), this asks Qt for xcb, and
// for the native Wayland platform should no X server answer. Otherwise it changes nothing.
//
// The choice goes to Qt through QT_QPA_PLATFORM, which the programs this one starts would
// inherit; forgetPlatformChoice() takes it back once the application object exists.
//
// Returns true when it chose.
bool preferPositionableWindows();

// Puts QT_QPA_PLATFORM back as it was before preferPositionableWindows() chose.
void forgetPlatformChoice();

} // namespace platform
