#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>

class QAction;
class QMenu;
namespace platform {
class SpeedButton;
}

namespace launcher {

// The bar worked without a mouse: its buttons are keyboard stops in their order on screen, its
// menu moves and docks it, and screen readers hear it by its hint. Everything a mouse does
// stays as it is.
//
// While the bar is active: the arrow keys, Tab and Shift+Tab go to the next or previous stop
// (round from the last to the first), Home and End to the first and last; Return and Space press
// the focused button as a click does, or open the menu on the move handle; the Menu key and
// Shift+F10 open the menu; Escape gives the activation back to the window that had it.

// Makes the bar's buttons keyboard stops, binds its keys and builds its menu with the texts of
// Qx.Lng. Start-up calls it once the forms exist and carry their texts.
void InstallBarKeys();

// The stops: the bar's shown and enabled buttons, the move handle first, in their order on screen.
QList<platform::SpeedButton *> BarStops();
// Where the focus goes when the bar comes forward: the first product button, or Help when no
// product is installed.
platform::SpeedButton *FirstProductStop();

// Runs a key pressed while the bar is active; true when the bar used it.
bool BarKeyPress(int Key, Qt::KeyboardModifiers Shift, bool AutoRepeat);

// The bar's menu: "Move", "Dock at the top", "Dock at the left". A "Move" from the keyboard
// shows the ghost over the bar and moves it with the arrow keys, 10 pixels a press, 1 with Ctrl;
// Return drops it as a mouse release there would, Escape takes it away.
extern QMenu *BarMenu;
extern QAction *MoveItem;
extern QAction *DockTopItem;
extern QAction *DockLeftItem;
// Opens the menu with its top-left corner at At, on the desktop.
void PopupBarMenu(QPoint At);
void MoveItemClick();
void DockTopItemClick();
void DockLeftItemClick();
// A "Move" from the keyboard is under way.
extern bool KeyMoving;

// Brings the running bar forward for a second start of the program, with that start's startup
// identity: shown, raised and active, the focus on FirstProductStop().
void BringBarForward(const QByteArray &StartupId);

// Forgets the menu and the keyboard state, as a fresh process has them.
void ResetBarKeys();

} // namespace launcher
