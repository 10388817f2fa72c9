// HalvaneHelp --contents FILE: shows the contents of an HTML help file.
#include "helpviewer.h"

#include "platform/settings/paths.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("HalvaneHelp"));
    // The file's name as the bytes given (Qt's arguments() would lose those that are not UTF-8);
    // QApplication has taken its own options out of argv by now.
    if (argc != 3 || std::strcmp(argv[1], "--contents") != 0) {
        std::fputs("usage: HalvaneHelp --contents FILE\n", stderr);
        return 2;
    }
    help::HelpViewer viewer;
    viewer.openContents(platform::pathText(argv[2]));
    viewer.show();
    return QApplication::exec();
}
