// Draws the suite's pictures, 1x and @2x, into the programs' artwork folders.
//
//   draw-artwork LAUNCHER-ARTWORK-FOLDER CONFIG-ARTWORK-FOLDER [--preview SHEET.png]
#include "artwork.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && !(args.size() == 5 && args.at(3) == QLatin1String("--preview"))) {
        std::fprintf(stderr,
                     "usage: draw-artwork LAUNCHER-ARTWORK-FOLDER CONFIG-ARTWORK-FOLDER "
                     "[--preview SHEET.png]\n");
        return 2;
    }
    const bool launcher
        = drawLauncherArtwork(args.at(1), args.size() == 5 ? args.at(4) : QString());
    const bool config = drawConfigArtwork(args.at(2));
    return launcher && config ? 0 : 1;
}
