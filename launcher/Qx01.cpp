#include "Qx01.h"

#include "Qx02.h"
#include "Qx03.h"
#include "Qx05.h"
#include "Screens.h"
#include "Starts.h"

#include "platform/application.h"
#include "platform/shell.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/speedbutton.h"
#include "shared/IniFiles.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace launcher {

QString LanguageName;
QString BarAxis;
int CopierFunctions = 0;
int OCRFunctions = 0;
int CabinetFunctions = 0;
int PhoneFunctions = 0;
QString CopierPath;
QString OCRPath;
QString CabinetPath;
QString PhonePath;
QString UserName;
QString CompanyName;
QString VersionNo;
int NextLeft = 0;
int NextTop = 0;
int StepLeft = 0;
int StepTop = 0;
bool Dragging = false;
int DragStartX = 0;
int DragStartY = 0;

TQuixbarForm *QuixbarForm = nullptr;

QPoint DragTarget;
std::function<QList<QRect>()> ScreenLayoutHook;

QList<QRect> ScreenLayout()
{
    if (ScreenLayoutHook)
        return ScreenLayoutHook();
    QList<QRect> Layout;
    if (const QScreen *Primary = QGuiApplication::primaryScreen())
        Layout.append(Primary->geometry());
    for (const QScreen *Screen : QGuiApplication::screens()) {
        if (Screen != QGuiApplication::primaryScreen())
            Layout.append(Screen->geometry());
    }
    return Layout;
}

QRect ScreenGeometryAt(QPoint Point)
{
    QRect Nearest;
    int NearestDistance = 0;
    for (const QRect &Screen : ScreenLayout()) {
        if (Screen.contains(Point))
            return Screen;
        const int Dx = std::max({Screen.left() - Point.x(), 0, Point.x() - Screen.right()});
        const int Dy = std::max({Screen.top() - Point.y(), 0, Point.y() - Screen.bottom()});
        if (Nearest.isNull() || Dx + Dy < NearestDistance) {
            Nearest = Screen;
            NearestDistance = Dx + Dy;
        }
    }
    return Nearest;
}

void ResetLauncherState()
{
    LanguageName.clear();
    BarAxis.clear();
    CopierFunctions = OCRFunctions = CabinetFunctions = PhoneFunctions = 0;
    CopierPath.clear();
    OCRPath.clear();
    CabinetPath.clear();
    PhonePath.clear();
    UserName.clear();
    CompanyName.clear();
    VersionNo.clear();
    NextLeft = NextTop = StepLeft = StepTop = 0;
    Dragging = false;
    DragStartX = DragStartY = 0;
    DragTarget = QPoint();
    ScreenLayoutHook = nullptr;
    ReserveSpace = true;
    StartingText.clear();
}

const TBarButton BarButtons[9] = {
    {"DVButton",
     {"dv.png", 20, 16, 1},
     &TQuixbarForm::DVButton,
     &TPositionForm::DVButton,
     &CopierFunctions,
     "Halvane Dovrane",
     nullptr,
     nullptr,
     &TQuixbarForm::DvButtonClick},
    {"ExitButton",
     {"exit.png", 32, 16, 2},
     &TQuixbarForm::ExitButton,
     &TPositionForm::ExitButton,
     nullptr,
     "Exit Quixbar",
     "Hint.ExitButton",
     nullptr,
     &TQuixbarForm::ExitButtonClick},
    {"HelpButton",
     {"help.png", 20, 16, 1},
     &TQuixbarForm::HelpButton,
     &TPositionForm::HelpButton,
     nullptr,
     "Quixbar Help",
     "Hint.HelpButton",
     nullptr,
     &TQuixbarForm::HelpButtonClick},
    {"AboutButton",
     {"about.png", 20, 16, 1},
     &TQuixbarForm::AboutButton,
     &TPositionForm::AboutButton,
     nullptr,
     "About Quixbar",
     "Hint.AboutButton",
     nullptr,
     &TQuixbarForm::AboutButtonClick},
    {"PhoneButton",
     {"phone.png", 16, 16, 1},
     &TQuixbarForm::PhoneButton,
     &TPositionForm::PhoneButton,
     &PhoneFunctions,
     "Halvane Tazlo",
     nullptr,
     nullptr,
     &TQuixbarForm::PhoneButtonClick},
    {"OCRButton",
     {"ocr.png", 20, 16, 1},
     &TQuixbarForm::OCRButton,
     &TPositionForm::OCRButton,
     &OCRFunctions,
     "Halvane Quillex",
     nullptr,
     nullptr,
     &TQuixbarForm::OCRButtonClick},
    {"CabinetButton",
     {"cabinet.png", 16, 16, 1},
     &TQuixbarForm::CabinetButton,
     &TPositionForm::CabinetButton,
     &CabinetFunctions,
     "Halvane Kavarn",
     nullptr,
     nullptr,
     &TQuixbarForm::CabinetButtonClick},
    {"ConfigButton",
     {"config.png", 20, 16, 1},
     &TQuixbarForm::ConfigButton,
     &TPositionForm::ConfigButton,
     &CopierFunctions,
     "Halvane Dovrane Configuration",
     nullptr,
     nullptr,
     &TQuixbarForm::ConfigButtonClick},
    {"QBarBtn",
     {"qbar.png", 23, 17, 1},
     &TQuixbarForm::QBarBtn,
     &TPositionForm::QBarBtn,
     nullptr,
     "Move Quixbar Tool bar",
     "Hint.MoveButton",
     "Move Quixbar Tool Bar",
     nullptr},
};

const TBarButton *const MoveHandle = &BarButtons[8];
// DV, Config, OCR, Cabinet, Phone, Help, About, Exit.
const TBarButton *const PlacementOrder[8]
    = {&BarButtons[0], &BarButtons[7], &BarButtons[5], &BarButtons[6],
       &BarButtons[4], &BarButtons[2], &BarButtons[3], &BarButtons[1]};

platform::SpeedButton *NewBarButton(QWidget *Owner, const TBarButton &Entry)
{
    auto *Button = new platform::SpeedButton(Owner);
    Button->setObjectName(QString::fromLatin1(Entry.Name));
    Button->setGeometry(BarEdge, BarEdge, BarButtonWidth, BarButtonHeight);
    Button->setGlyph(platform::loadPicture(QStringLiteral(":/launcher/")
                                               + QString::fromLatin1(Entry.Glyph.Picture),
                                           QSize(Entry.Glyph.Width, Entry.Glyph.Height)));
    Button->setNumGlyphs(Entry.Glyph.Count);
    Button->setVisible(Entry.Functions == nullptr);
    return Button;
}

TQuixbarForm::TQuixbarForm()
{
    setObjectName(QStringLiteral("QuixbarForm"));
    setBorderStyle(platform::BorderStyle::None);
    setStayOnTop(true);
    // Hints show as tooltips although the bar is hardly ever the active window.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    // Exit is the bar's only way out: closed from outside, it would leave the program running
    // with no window at all.
    setCloseRequestsAccepted(false);
    QPalette Colours = palette();
    Colours.setColor(QPalette::Window, Qt::black);
    setPalette(Colours);
    setAutoFillBackground(true);
    setFont(platform::sansSerifFont(platform::Pt8));
    setWindowIcon(platform::loadIcon(QStringLiteral(":/launcher/icon.png")));
    platform::setHint(this, QStringLiteral("Halvane Quixbar"));
    move(10, 11);
    setClientSize(DesignWidth, RowHeight);

    for (const TBarButton &Entry : BarButtons) {
        platform::SpeedButton *Button = NewBarButton(this, Entry);
        this->*Entry.InBar = Button;
        platform::setHint(Button, QString::fromLatin1(Entry.Hint));
        if (Entry.Click)
            platform::bind(Button, &QAbstractButton::clicked, this, Entry.Click);
    }
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(6000);
    platform::bind(Timer1, &QTimer::timeout, this, &TQuixbarForm::Timer1Timer);
    // The move handle's events carry the mouse position, which bind() does not pass on.
    connect(QBarBtn, &platform::SpeedButton::mouseDown, this,
            [this](Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
                platform::guarded([&] { QBarBtnMouseDown(Button, Shift, X, Y); });
            });
    connect(QBarBtn, &platform::SpeedButton::mouseMove, this,
            [this](Qt::KeyboardModifiers Shift, int X, int Y) {
                platform::guarded([&] { QBarBtnMouseMove(Shift, X, Y); });
            });
    connect(QBarBtn, &platform::SpeedButton::mouseUp, this,
            [this](Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
                platform::guarded([&] { QBarBtnMouseUp(Button, Shift, X, Y); });
            });
    platform::bind(QBarBtn, &platform::SpeedButton::captureLost, this,
                   &TQuixbarForm::QBarBtnCaptureLost);

    // The splash lasts six seconds from here, not from its appearance.
    Timer1->start();
}

namespace {

// Left and Top of a form are its window's position on the desktop.
void SetLeft(QWidget *Form, int Left)
{
    Form->move(Left, Form->y());
}

void SetTop(QWidget *Form, int Top)
{
    Form->move(Form->x(), Top);
}

// Places the buttons of the bar or of its ghost at the cursor, in their fixed order. A product's
// button takes a place, and is shown, only when the product is installed; Help, About and Exit
// always take one.
template<class TBar>
void PlaceButtons(TBar *Form, platform::SpeedButton *TBar::*TBarButton::*Member)
{
    for (const TBarButton *Entry : PlacementOrder) {
        platform::SpeedButton *Button = Form->*(Entry->*Member);
        if (Entry->Functions) {
            if (*Entry->Functions == NotInstalled)
                continue;
            Button->setVisible(true);
        }
        Button->move(NextLeft, NextTop);
        NextLeft += StepLeft;
        NextTop += StepTop;
    }
}

// The first place after the move handle.
void StartCursor(bool Row)
{
    NextLeft = Row ? BarEdge + BarButtonWidth : BarEdge;
    NextTop = Row ? BarEdge : BarEdge + BarButtonHeight;
}

void SizeForm(platform::Form *Form, bool Row)
{
    if (Row)
        Form->setClientSize(NextLeft, RowHeight);
    else
        Form->setClientSize(ColumnWidth, NextTop);
}

} // namespace

void TQuixbarForm::ArrangeButtons()
{
    const bool Row = BarAxis == QLatin1String("H");
    StepLeft = Row ? BarButtonWidth : 0;
    StepTop = Row ? 0 : BarButtonHeight;
    StartCursor(Row);
    PlaceButtons(QuixbarForm, &TBarButton::InBar);
    SizeForm(QuixbarForm, Row);
    StartCursor(Row);
    PlaceButtons(PositionForm, &TBarButton::InGhost);
    SizeForm(PositionForm, Row);
}

void TQuixbarForm::DvButtonClick()
{
    platform::shellExecute(QStringLiteral("Dv32.Exe"), CopierPath,
                           ProductFeedback(DVButton, BarIcon));
}

void TQuixbarForm::ConfigButtonClick()
{
    platform::shellExecute(QStringLiteral("DvConf32.Exe"), CopierPath,
                           ProductFeedback(ConfigButton, ConfigIcon));
}

void TQuixbarForm::OCRButtonClick()
{
    platform::shellExecute(QStringLiteral("Qx32.Exe"), OCRPath,
                           ProductFeedback(OCRButton, BarIcon));
}

void TQuixbarForm::CabinetButtonClick()
{
    platform::shellExecute(QStringLiteral("Kv32.Exe"), CabinetPath,
                           ProductFeedback(CabinetButton, BarIcon));
}

void TQuixbarForm::PhoneButtonClick()
{
    platform::shellExecute(QStringLiteral("Tz32.Exe"), PhonePath,
                           ProductFeedback(PhoneButton, BarIcon));
}

void TQuixbarForm::HelpButtonClick()
{
    auto *App = platform::Application::instance();
    App->setHelpFile(App->exeFolder() + QStringLiteral("QX.HLP"));
    App->helpCommand(platform::Application::HelpContents, 0);
}

void TQuixbarForm::AboutButtonClick()
{
    // Centred each time: the screens may have changed since the box was made.
    AboutBox->centerOnScreen();
    platform::Application::instance()->showModal(AboutBox, QuixbarForm);
}

void TQuixbarForm::ExitButtonClick()
{
    // Each write reaches the file before the next; a failed one ends the handler there, so the
    // program stays and a second Exit starts again with Row.
    TIniFile WinIni(QStringLiteral("Win.Ini"));
    WinIni.WriteInteger(QStringLiteral("Quixbar"), QStringLiteral("Row"), y());
    WinIni.WriteInteger(QStringLiteral("Quixbar"), QStringLiteral("Col"), x());
    WinIni.WriteString(QStringLiteral("Quixbar"), QStringLiteral("Axis"), BarAxis);
    platform::Application::instance()->terminate();
}

void TQuixbarForm::Timer1Timer()
{
    Timer1->stop();
    QBarForm->hide();
    platform::Application::instance()->processMessages();
    QuixbarForm->setVisible(true);
}

void TQuixbarForm::QBarBtnMouseDown(Qt::MouseButton /*Button*/, Qt::KeyboardModifiers /*Shift*/,
                                    int X, int Y)
{
    Dragging = true;
    // The ghost's height already matches: every placement sizes it like the bar.
    DragTarget = QuixbarForm->pos();
    SetTop(PositionForm, DragTarget.y());
    SetLeft(PositionForm, DragTarget.x());
    PositionForm->setFixedWidth(QuixbarForm->width());
    DragStartY = Y;
    DragStartX = X;
}

void TQuixbarForm::QBarBtnMouseMove(Qt::KeyboardModifiers /*Shift*/, int X, int Y)
{
    if (!Dragging)
        return;
    if (!PositionForm->isVisible()) {
        PositionForm->show();
        PositionForm->raise();
    }
    // The bar stays put during the drag, so its position is a fixed origin for the offsets.
    DragTarget = QuixbarForm->pos() + QPoint(X - DragStartX, Y - DragStartY);
    SetTop(PositionForm, DragTarget.y());
    SetLeft(PositionForm, DragTarget.x());
}

void TQuixbarForm::QBarBtnMouseUp(Qt::MouseButton /*Button*/, Qt::KeyboardModifiers /*Shift*/,
                                  int X, int Y)
{
    Dragging = false;
    DropBar(DragTarget, QBarBtn->mapToGlobal(QPoint(X, Y)));
}

void DropBar(QPoint Target, QPoint LetGo)
{
    // The edges that dock are those of the screen the mouse let go on (on one screen, 0), and
    // only where they are edges of the whole desktop: a bar carried from one screen to the next
    // is moved, never docked.
    const QList<QRect> Screens = ScreenLayout();
    const QRect Screen = ScreenGeometryAt(LetGo);
    SetTop(QuixbarForm, Target.y());
    SetLeft(QuixbarForm, Target.x());
    PositionForm->close();
    if (QuixbarForm->y() < Screen.top() && TopEdgeIsOuter(Screen, Screens)) {
        if (BarAxis == QLatin1String("V")) {
            BarAxis = QStringLiteral("H");
            SetTop(QuixbarForm, Screen.top());
            QuixbarForm->ArrangeButtons();
        } else {
            SetTop(QuixbarForm, Screen.top());
        }
    } else if (QuixbarForm->x() < Screen.left() && LeftEdgeIsOuter(Screen, Screens)) {
        if (BarAxis == QLatin1String("H")) {
            BarAxis = QStringLiteral("V");
            SetLeft(QuixbarForm, Screen.left());
            QuixbarForm->ArrangeButtons();
        } else {
            SetLeft(QuixbarForm, Screen.left());
        }
    }
}

void TQuixbarForm::QBarBtnCaptureLost()
{
    // Without its release the drop point is a guess; a bar left where it was is no surprise,
    // while a ghost left on the screen, or a drag that a plain move would carry on, would be.
    Dragging = false;
    PositionForm->close();
}

} // namespace launcher
