#pragma once

#include "platform/widgets/form.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

class QTimer;
namespace platform {
class SpeedButton;
}

namespace launcher {

// The launcher state: written by the start-up routine, used by the bar's handlers.

extern QString LanguageName; // section of Qx.Lng that holds the texts
extern QString BarAxis; // "H" lays the buttons out in a row, anything else in a column
// Installation state of each product: NotInstalled hides its button(s), any other value shows.
extern int CopierFunctions;
extern int OCRFunctions;
extern int CabinetFunctions;
extern int PhoneFunctions;
// Folders the product buttons start their programs in, exactly as stored.
extern QString CopierPath;
extern QString OCRPath;
extern QString CabinetPath;
extern QString PhonePath;
// Identity shown by the About box.
extern QString UserName;
extern QString CompanyName;
extern QString VersionNo;
// Placement cursor and step of ArrangeButtons.
extern int NextLeft;
extern int NextTop;
extern int StepLeft;
extern int StepTop;
// Drag of the move handle: in progress, and the grip point inside the handle.
extern bool Dragging;
extern int DragStartX;
extern int DragStartY;

inline constexpr int NotInstalled = 9999;

// Where the ghost stands during a drag, and so where the bar goes on the drop: worked out from the
// mouse's moves, never read back from the ghost's window, which a window manager may have kept on
// the screen.
extern QPoint DragTarget;

// The screens' geometries, the primary screen first.
QList<QRect> ScreenLayout();
// Test seam (see platform/application.h): gives screens instead of the real ones, for other
// arrangements than the test's.
extern std::function<QList<QRect>()> ScreenLayoutHook;
// The screen a point lies on; off every screen, the nearest one. A drop beyond its top or left
// edge docks the bar there when that edge is an outer edge of the desktop (see Screens.h).
QRect ScreenGeometryAt(QPoint Point);

// Puts the bar where a drag lets it go: its top-left corner at Target, the mouse letting go at
// LetGo on the desktop. The ghost goes, and beyond the top or left edge of the screen the mouse
// lets go on, the bar docks there. Every way of moving the bar ends here.
void DropBar(QPoint Target, QPoint LetGo);

// Puts the launcher state and its test seam back as a fresh process has them.
void ResetLauncherState();

// Every button of the bar and of its ghost is BarButtonWidth x BarButtonHeight. The form's black
// shows as a BarEdge line along its top and left edges, where no button covers it, so a row is
// RowHeight high and a column ColumnWidth wide; the move handle sits at Left BarEdge, Top BarEdge.
inline constexpr int BarButtonWidth = 29;
inline constexpr int BarButtonHeight = 21;
inline constexpr int BarEdge = 1;
inline constexpr int RowHeight = BarEdge + BarButtonHeight;
inline constexpr int ColumnWidth = BarEdge + BarButtonWidth;
// The client width both forms are made with, until the first placement sizes them.
inline constexpr int DesignWidth = 262;

// The glyph of a bar button: its picture in the launcher's artwork, its size in pixels, and how
// many images lie side by side in it.
struct TGlyph
{
    const char *Picture;
    int Width;
    int Height;
    int Count;
};

class TQuixbarForm;
class TPositionForm;

// One button of the bar, made alike on the bar and on its ghost.
struct TBarButton
{
    const char *Name; // the member's name on both forms, and the button's objectName
    TGlyph Glyph;
    platform::SpeedButton *TQuixbarForm::*InBar;
    platform::SpeedButton *TPositionForm::*InGhost;
    // The installation state of the button's product; nullptr for a button the bar always shows.
    // Only a product's button is hidden when made.
    const int *Functions;
    const char *Hint; // the hint the bar's button is made with
    // The language key whose text replaces that hint at start-up, nullptr to keep it, and the
    // text a missing key gives instead of the usual fallback (nullptr for the usual one).
    const char *HintKey;
    const char *HintFallback;
    void (TQuixbarForm::*Click)(); // nullptr for the move handle, which is dragged
};

// The bar's buttons in the order the bar declares them.
extern const TBarButton BarButtons[9];
// The move handle, and the other buttons in the order they are placed along the bar: the ghost
// declares them in this order.
extern const TBarButton *const MoveHandle;
extern const TBarButton *const PlacementOrder[8];

// A button of Entry's name on Owner, made at Left BarEdge, Top BarEdge, hidden when it is a
// product's.
platform::SpeedButton *NewBarButton(QWidget *Owner, const TBarButton &Entry);

// The tool bar: a move handle, a button per installed product, Help, About and Exit.
class TQuixbarForm : public platform::Form
{
    Q_OBJECT
public:
    TQuixbarForm();

    platform::SpeedButton *DVButton;
    platform::SpeedButton *ExitButton;
    QTimer *Timer1;
    platform::SpeedButton *HelpButton;
    platform::SpeedButton *AboutButton;
    platform::SpeedButton *PhoneButton;
    platform::SpeedButton *OCRButton;
    platform::SpeedButton *CabinetButton;
    platform::SpeedButton *ConfigButton;
    platform::SpeedButton *QBarBtn;

    // Shows the buttons of installed products and places the buttons of the bar and of its ghost
    // along BarAxis, then sizes both forms. Keeps both forms' positions.
    void ArrangeButtons();

    void DvButtonClick();
    void ConfigButtonClick();
    void OCRButtonClick();
    void CabinetButtonClick();
    void PhoneButtonClick();
    void HelpButtonClick();
    void AboutButtonClick();
    void ExitButtonClick();
    void Timer1Timer();
    void QBarBtnMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void QBarBtnMouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void QBarBtnMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    // The drag's release will never arrive (see platform::SpeedButton::captureLost): the drag is
    // called off, and the bar stays where and as it was.
    void QBarBtnCaptureLost();
};

extern TQuixbarForm *QuixbarForm;

} // namespace launcher
