// Prints the screens Qt sees on the display, one line each, the primary one first:
// "<name> <x> <y> <width> <height>". A test checks with it that its X server gives Qt the screens
// it was set up with.
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QList<QScreen *> screens = QGuiApplication::screens();
    screens.removeOne(QGuiApplication::primaryScreen());
    screens.prepend(QGuiApplication::primaryScreen());
    for (const QScreen *screen : screens) {
        const QRect g = screen->geometry();
        std::printf("%s %d %d %d %d\n", qPrintable(screen->name()), g.x(), g.y(), g.width(),
                    g.height());
    }
    return 0;
}
