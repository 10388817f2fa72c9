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
// edge docks the bar there.
QRect ScreenGeometryAt(QPoint Point);

// Puts the bar where a drag lets it go: its top-left corner at Target, the mouse letting go at
// LetGo on the desktop. The ghost goes, and beyond the top or left edge of the screen the mouse
// lets go on, the bar docks there. Every way of moving the bar ends here.
void DropBar(QPoint Target, QPoint LetGo);

// Puts the launcher state and its test seam back as a fresh process has them.
void ResetLauncherState();

// The glyph of a bar button: its picture in the launcher's artwork, its size in pixels, and how
// many images lie side by side in it.
struct TGlyph
{
    const char *Picture;
    int Width;
    int Height;
    int Count;
};
extern const TGlyph DVGlyph, ExitGlyph, HelpGlyph, AboutGlyph, PhoneGlyph, OCRGlyph, CabinetGlyph,
    ConfigGlyph, QBarGlyph;
// A 29 x 21 bar button named Name at Left 1, Top 1 of Owner, hidden unless Visible.
platform::SpeedButton *NewBarButton(QWidget *Owner, const char *Name, const TGlyph &Glyph,
                                    bool Visible);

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
