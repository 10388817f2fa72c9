// A product that completes its startup notification the way every Qt program does: it shows a
// window ("Stand-in product"), and Qt tells the desktop that the start is over. Before that it
// writes the DESKTOP_STARTUP_ID it was given to "startup-id", and its process id to "pid", in its
// working folder. It runs until it is ended.
#include <QFile>
#include <QGuiApplication>
#include <QRasterWindow>

#include <unistd.h>

namespace {

void writeFile(const char *name, const QByteArray &bytes)
{
    QFile file(QString::fromLatin1(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt takes the variable out of the environment as it starts.
    writeFile("startup-id", qgetenv("DESKTOP_STARTUP_ID"));
    writeFile("pid", QByteArray::number(::getpid()));
    QGuiApplication app(argc, argv);
    QRasterWindow window;
    window.setTitle(QStringLiteral("Stand-in product"));
    window.resize(120, 80);
    window.show();
    return app.exec();
}
