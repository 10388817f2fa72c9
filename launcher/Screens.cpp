#include "Screens.h"

#include "Qx01.h"

#include "platform/application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace launcher {

bool ReserveSpace = true;

namespace {

bool SpansOverlap(int FirstStart, int FirstEnd, int SecondStart, int SecondEnd)
{
    return FirstStart <= SecondEnd && SecondStart <= FirstEnd;
}

// The nearest Left (or Top) that puts a bar of the given extent inside [Start, End]; a bar
// larger than the screen starts at Start.
int Reach(int Position, int Extent, int Start, int End)
{
    return std::max(Start, std::min(Position, End + 1 - Extent));
}

} // namespace

bool TopEdgeIsOuter(const QRect &Screen, const QList<QRect> &Screens)
{
    return std::none_of(Screens.begin(), Screens.end(), [&](const QRect &Other) {
        return Other.top() < Screen.top()
            && SpansOverlap(Other.left(), Other.right(), Screen.left(), Screen.right());
    });
}

bool LeftEdgeIsOuter(const QRect &Screen, const QList<QRect> &Screens)
{
    return std::none_of(Screens.begin(), Screens.end(), [&](const QRect &Other) {
        return Other.left() < Screen.left()
            && SpansOverlap(Other.top(), Other.bottom(), Screen.top(), Screen.bottom());
    });
}

QPoint ReachablePlace(const QRect &Bar, const QList<QRect> &Screens)
{
    if (Screens.isEmpty() || std::any_of(Screens.begin(), Screens.end(), [&](const QRect &Screen) {
            return Screen.intersects(Bar);
        }))
        return Bar.topLeft();
    // Ties go to the screen listed first, the primary one.
    std::optional<QPoint> Best;
    std::int64_t BestDistance = 0;
    for (const QRect &Screen : Screens) {
        const QPoint Place(Reach(Bar.left(), Bar.width(), Screen.left(), Screen.right()),
                           Reach(Bar.top(), Bar.height(), Screen.top(), Screen.bottom()));
        const std::int64_t Dx = Place.x() - Bar.left();
        const std::int64_t Dy = Place.y() - Bar.top();
        const std::int64_t Distance = Dx * Dx + Dy * Dy;
        if (!Best || Distance < BestDistance) {
            Best = Place;
            BestDistance = Distance;
        }
    }
    return *Best;
}

std::optional<platform::Strut> BarStrut(const QRect &Bar, const QString &Axis,
                                        const QList<QRect> &Screens, bool Reserve)
{
    if (!Reserve || Screens.isEmpty())
        return std::nullopt;
    QRect Desktop;
    for (const QRect &Screen : Screens)
        Desktop |= Screen;
    const bool Row = Axis == QLatin1String("H");
    for (const QRect &Screen : Screens) {
        if (!Screen.intersects(Bar))
            continue;
        platform::Strut Strut;
        if (Row && Bar.top() == Screen.top() && TopEdgeIsOuter(Screen, Screens)) {
            Strut.top = Bar.bottom() + 1 - Desktop.top();
            Strut.topStartX = std::max(Bar.left(), Screen.left()) - Desktop.left();
            Strut.topEndX = std::min(Bar.right(), Screen.right()) - Desktop.left();
            return Strut;
        }
        if (!Row && Bar.left() == Screen.left() && LeftEdgeIsOuter(Screen, Screens)) {
            Strut.left = Bar.right() + 1 - Desktop.left();
            Strut.leftStartY = std::max(Bar.top(), Screen.top()) - Desktop.top();
            Strut.leftEndY = std::min(Bar.bottom(), Screen.bottom()) - Desktop.top();
            return Strut;
        }
    }
    return std::nullopt;
}

namespace {

// Asks again whenever the bar may have come to or left an edge: every drop, placement and
// start-up change goes through a move or a resize of the bar. Only the program's own moves count.
// A window manager that moves the bar out of the strip the bar itself asked for (KWin moves every
// window but a panel out of the strips kept free, this one's own included) would otherwise start a
// loop: the strut goes with the bar, the window manager moves the bar back, and so on. Under such a
// window manager the bar stops asking and goes back to its own place, which nothing keeps it from
// any more (mutter leaves it below the strip; KWin happens to move it back itself): the place the
// user sees and Exit stores is the one the bar was put at, as on a desktop that keeps its strip.
class TSpaceKeeper : public QObject
{
public:
    explicit TSpaceKeeper(QWidget *Form)
        : QObject(Form)
        , Bar(Form)
    {
        Bar->installEventFilter(this);
        platform::bind(qApp, &QCoreApplication::aboutToQuit, this, &TSpaceKeeper::Withdraw);
        Update();
    }

    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == Bar
            && (Event->type() == QEvent::Move || Event->type() == QEvent::Resize
                || Event->type() == QEvent::Show)) {
            platform::guarded([&] {
                if (!Event->spontaneous())
                    Update();
                else if (PushedOutOfItsStrip(Bar->geometry()))
                    GiveUp();
            });
        }
        return false;
    }

private:
    void Update()
    {
        if (GaveUp)
            return;
        Asked = BarStrut(Bar->geometry(), BarAxis, ScreenLayout(), ReserveSpace);
        AskedAt = Bar->geometry();
        platform::setStrut(Bar, Asked);
    }
    // Just below (right of) the strip it asked for, where the window manager has put it.
    bool PushedOutOfItsStrip(const QRect &Now) const
    {
        return Asked
            && ((Asked->top > 0 && Now.left() == AskedAt.left()
                 && Now.top() == AskedAt.bottom() + 1)
                || (Asked->left > 0 && Now.top() == AskedAt.top()
                    && Now.left() == AskedAt.right() + 1));
    }
    void GiveUp()
    {
        GaveUp = true;
        Withdraw();
        Bar->move(AskedAt.topLeft());
    }
    void Withdraw()
    {
        Asked.reset();
        platform::setStrut(Bar, std::nullopt);
    }

    QWidget *Bar;
    std::optional<platform::Strut> Asked; // what the bar asks for now
    QRect AskedAt; // where the bar was when it asked
    bool GaveUp = false;
};

} // namespace

void KeepSpaceFree(QWidget *Bar)
{
    new TSpaceKeeper(Bar);
}

} // namespace launcher
