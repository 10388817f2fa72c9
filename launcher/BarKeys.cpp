#include "BarKeys.h"

#include "Qx01.h"
#include "Qx02.h"
#include "Qx05.h"

#include "platform/activation.h"
#include "platform/application.h"
#include "platform/widgets/accessible.h"
#include "platform/widgets/speedbutton.h"
#include "shared/IniFiles.h"
#include "shared/Language.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

namespace launcher {

QMenu *BarMenu = nullptr;
QAction *MoveItem = nullptr;
QAction *DockTopItem = nullptr;
QAction *DockLeftItem = nullptr;
bool KeyMoving = false;

namespace {

// A right click on the move handle opens the menu; a press of the right button that moves the
// mouse drags, as any button does.
bool RightPressMoved = false;
QPoint RightPressAt;

bool IsRow()
{
    return BarAxis == QLatin1String("H");
}

// The point of the handle a mouse would hold it by, on the desktop.
QPoint HandleGrip()
{
    return QuixbarForm->QBarBtn->mapToGlobal(QuixbarForm->QBarBtn->rect().center());
}

void FocusStop(platform::SpeedButton *Stop, bool FromKeyboard)
{
    if (!Stop)
        return;
    if (FromKeyboard)
        QuixbarForm->setAttribute(Qt::WA_KeyboardFocusChange);
    Stop->setFocus(FromKeyboard ? Qt::TabFocusReason : Qt::ActiveWindowFocusReason);
    Stop->update();
}

void MoveFocus(int Step)
{
    const QList<platform::SpeedButton *> Stops = BarStops();
    if (Stops.isEmpty())
        return;
    const auto Count = Stops.size();
    const auto At = Stops.indexOf(QuixbarForm->focusWidget());
    const auto Next = At < 0 ? (Step > 0 ? 0 : Count - 1) : (At + Step + Count) % Count;
    FocusStop(Stops.at(Next), true);
}

// The menu from the keyboard: beside the handle, where the bar goes on from it.
void OpenMenuAtHandle()
{
    const platform::SpeedButton *Handle = QuixbarForm->QBarBtn;
    PopupBarMenu(
        Handle->mapToGlobal(IsRow() ? QPoint(0, Handle->height()) : QPoint(Handle->width(), 0)));
}

void PressFocused()
{
    auto *Focused = qobject_cast<platform::SpeedButton *>(QuixbarForm->focusWidget());
    if (!Focused || !BarStops().contains(Focused))
        return;
    if (Focused == QuixbarForm->QBarBtn) {
        OpenMenuAtHandle();
        return;
    }
    Focused->click();
}

void KeyMoveBy(int Dx, int Dy)
{
    DragTarget += QPoint(Dx, Dy);
    PositionForm->move(DragTarget);
}

void EndKeyMove()
{
    KeyMoving = false;
    PositionForm->close();
}

bool KeyMovePress(int Key, Qt::KeyboardModifiers Shift)
{
    const int Step = Shift.testFlag(Qt::ControlModifier) ? 1 : 10;
    switch (Key) {
    case Qt::Key_Left:
        KeyMoveBy(-Step, 0);
        break;
    case Qt::Key_Right:
        KeyMoveBy(Step, 0);
        break;
    case Qt::Key_Up:
        KeyMoveBy(0, -Step);
        break;
    case Qt::Key_Down:
        KeyMoveBy(0, Step);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Dropped as the mouse would drop it, holding the handle at the same point.
        KeyMoving = false;
        DropBar(DragTarget, DragTarget + QuixbarForm->QBarBtn->geometry().center());
        break;
    case Qt::Key_Escape:
        EndKeyMove();
        break;
    default:
        break;
    }
    // Nothing else reaches the bar while the ghost is out.
    return true;
}

// The bar's keys, its activation and the right click on its handle.
class TBarKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        bool Used = false;
        switch (Event->type()) {
        case QEvent::KeyPress: {
            const auto *Key = static_cast<QKeyEvent *>(Event);
            platform::guarded(
                [&] { Used = BarKeyPress(Key->key(), Key->modifiers(), Key->isAutoRepeat()); });
            break;
        }
        case QEvent::ShortcutOverride: {
            // The keys the bar uses are its own, before any shortcut.
            const auto *Key = static_cast<QKeyEvent *>(Event);
            if (KeyMoving || Key->key() == Qt::Key_Escape)
                Event->accept();
            break;
        }
        case QEvent::WindowActivate:
            // Reached with Alt+Tab or a click, the bar has its focus where the keys find it.
            if (Watched == QuixbarForm && !BarStops().contains(QuixbarForm->focusWidget()))
                FocusStop(FirstProductStop(), false);
            break;
        case QEvent::WindowDeactivate:
            if (Watched == QuixbarForm && KeyMoving)
                platform::guarded(EndKeyMove);
            break;
        default:
            break;
        }
        return Used;
    }
};

void ApplyMenuTexts()
{
    const TIniFile LanguageFile(platform::Application::instance()->exeFolder()
                                + QStringLiteral("Qx.Lng"));
    // Keys that older language files lack: they read in English there, never as "Problem".
    const auto Text = [&](const char *Key, const char *English) {
        return LanguageText(LanguageFile, LanguageName, QString::fromLatin1(Key),
                            QString::fromLatin1(English));
    };
    MoveItem->setText(Text("Caption.MoveItem", "&Move"));
    DockTopItem->setText(Text("Caption.DockTopItem", "Dock at the &top"));
    DockLeftItem->setText(Text("Caption.DockLeftItem", "Dock at the &left"));
}

QAction *NewMenuItem(const char *Name, void (*Handler)())
{
    QAction *Item = BarMenu->addAction(QString());
    Item->setObjectName(QString::fromLatin1(Name));
    QObject::connect(Item, &QAction::triggered, BarMenu, [Handler] { platform::guarded(Handler); });
    return Item;
}

} // namespace

QList<platform::SpeedButton *> BarStops()
{
    QList<platform::SpeedButton *> Stops;
    for (platform::SpeedButton *Button : QuixbarForm->findChildren<platform::SpeedButton *>()) {
        if (Button->isVisibleTo(QuixbarForm) && Button->isEnabled())
            Stops.append(Button);
    }
    // The handle stays at the start; the others run along the axis from it.
    std::sort(Stops.begin(), Stops.end(), [](const QWidget *A, const QWidget *B) {
        return std::pair(A->x(), A->y()) < std::pair(B->x(), B->y());
    });
    return Stops;
}

platform::SpeedButton *FirstProductStop()
{
    const QList<platform::SpeedButton *> Stops = BarStops();
    for (platform::SpeedButton *Product :
         {QuixbarForm->DVButton, QuixbarForm->ConfigButton, QuixbarForm->OCRButton,
          QuixbarForm->CabinetButton, QuixbarForm->PhoneButton}) {
        if (Stops.contains(Product))
            return Product;
    }
    return Stops.contains(QuixbarForm->HelpButton) ? QuixbarForm->HelpButton : nullptr;
}

bool BarKeyPress(int Key, Qt::KeyboardModifiers Shift, bool AutoRepeat)
{
    if (KeyMoving)
        return KeyMovePress(Key, Shift);
    Shift &= ~Qt::KeypadModifier;
    if (Key == Qt::Key_Menu || (Key == Qt::Key_F10 && Shift == Qt::ShiftModifier)) {
        OpenMenuAtHandle();
        return true;
    }
    // Alt+F4 and the like are the desktop's.
    if (Shift & ~Qt::ShiftModifier)
        return false;
    switch (Key) {
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Tab:
        MoveFocus(1);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Backtab:
        MoveFocus(-1);
        return true;
    case Qt::Key_Home:
        FocusStop(BarStops().value(0), true);
        return true;
    case Qt::Key_End:
        FocusStop(BarStops().value(BarStops().size() - 1), true);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A key held down presses once.
        if (!AutoRepeat)
            PressFocused();
        return true;
    case Qt::Key_Escape:
        platform::activatePrevious(QuixbarForm);
        return true;
    default:
        return false;
    }
}

void PopupBarMenu(QPoint At)
{
    BarMenu->popup(At);
}

void MoveItemClick()
{
    // The ghost over the bar, as a drag begins.
    KeyMoving = true;
    DragTarget = QuixbarForm->pos();
    PositionForm->move(DragTarget);
    PositionForm->setFixedWidth(QuixbarForm->width());
    PositionForm->show();
    PositionForm->raise();
}

void DockTopItemClick()
{
    // What a drop just beyond the top edge of the bar's screen gives: the mouse lets go on that
    // edge, above the handle.
    const QPoint Grip = HandleGrip();
    const QRect Screen = ScreenGeometryAt(Grip);
    DropBar(QPoint(QuixbarForm->x(), Screen.top() - 1),
            QPoint(std::clamp(Grip.x(), Screen.left(), Screen.right()), Screen.top()));
}

void DockLeftItemClick()
{
    const QPoint Grip = HandleGrip();
    const QRect Screen = ScreenGeometryAt(Grip);
    DropBar(QPoint(Screen.left() - 1, QuixbarForm->y()),
            QPoint(Screen.left(), std::clamp(Grip.y(), Screen.top(), Screen.bottom())));
}

void InstallBarKeys()
{
    auto *Keys = new TBarKeys(QuixbarForm);
    QuixbarForm->installEventFilter(Keys);
    for (platform::SpeedButton *Button : QuixbarForm->findChildren<platform::SpeedButton *>()) {
        // Reached by the keys, never by a click: the mouse leaves the focus where it was.
        Button->setFocusPolicy(Qt::TabFocus);
        Button->installEventFilter(Keys);
    }
    // A right click on the handle, with no move between press and release, opens the menu.
    QObject::connect(QuixbarForm->QBarBtn, &platform::SpeedButton::mouseDown, Keys,
                     [](Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y) {
                         // The mouse takes over a move begun from the keyboard.
                         KeyMoving = false;
                         if (Button == Qt::RightButton) {
                             RightPressMoved = false;
                             RightPressAt = QPoint(X, Y);
                         }
                     });
    QObject::connect(QuixbarForm->QBarBtn, &platform::SpeedButton::mouseMove, Keys,
                     [](Qt::KeyboardModifiers, int X, int Y) {
                         if (QPoint(X, Y) != RightPressAt)
                             RightPressMoved = true;
                     });
    QObject::connect(QuixbarForm->QBarBtn, &platform::SpeedButton::mouseUp, Keys,
                     [](Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y) {
                         if (Button == Qt::RightButton && !RightPressMoved)
                             platform::guarded([&] {
                                 PopupBarMenu(QuixbarForm->QBarBtn->mapToGlobal(QPoint(X, Y)));
                             });
                     });

    BarMenu = new QMenu(QuixbarForm);
    BarMenu->setObjectName(QStringLiteral("BarMenu"));
    MoveItem = NewMenuItem("MoveItem", MoveItemClick);
    DockTopItem = NewMenuItem("DockTopItem", DockTopItemClick);
    DockLeftItem = NewMenuItem("DockLeftItem", DockLeftItemClick);
    ApplyMenuTexts();

    // Screen readers call the bar by the form's hint and find its buttons on a tool bar of that
    // name; the ghost and the splash are for the eye only.
    QuixbarForm->setAccessibleName(platform::hint(QuixbarForm));
    platform::presentAsToolBar(QuixbarForm, platform::hint(QuixbarForm));
    BarMenu->setAccessibleName(platform::hint(QuixbarForm));
    platform::hideFromScreenReaders(PositionForm);
    platform::hideFromScreenReaders(QBarForm);
    platform::followActiveWindows();
}

void BringBarForward(const QByteArray &StartupId)
{
    if (!QuixbarForm)
        return;
    platform::activateForStartup(QuixbarForm, StartupId);
    FocusStop(FirstProductStop(), true);
}

void ResetBarKeys()
{
    BarMenu = nullptr;
    MoveItem = DockTopItem = DockLeftItem = nullptr;
    KeyMoving = false;
    RightPressMoved = false;
    RightPressAt = QPoint();
}

} // namespace launcher
