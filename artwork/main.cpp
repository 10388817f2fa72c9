// Draws the suite's pictures, 1x and @2x, into the programs' artwork folders, and the programs'
// icons into an icon theme folder.
//
//   draw-artwork LAUNCHER-ARTWORK-FOLDER CONFIG-ARTWORK-FOLDER [--hicolor THEME-FOLDER]
//                [--preview SHEET.png]
#include "artwork.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    auto option = [&args](const char *name) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        if (at < 3 || at + 1 >= args.size())
            return QString();
        const QString value = args.at(at + 1);
        args.remove(at, 2);
        return value;
    };
    const QString hicolor = option("--hicolor");
    const QString preview = option("--preview");
    if (args.size() != 3) {
        std::fprintf(stderr,
                     "usage: draw-artwork LAUNCHER-ARTWORK-FOLDER CONFIG-ARTWORK-FOLDER "
                     "[--hicolor THEME-FOLDER] [--preview SHEET.png]\n");
        return 2;
    }
    const bool launcher = drawLauncherArtwork(args.at(1), preview, hicolor);
    const bool config = drawConfigArtwork(args.at(2), hicolor);
    return launcher && config ? 0 : 1;
}
