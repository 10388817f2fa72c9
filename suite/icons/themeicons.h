#pragma once

// The programs' icons in the desktop's icon theme ("hicolor"), for menus, task bars and software
// centres: drawn by each program's artwork generator with the same painting as its own icon, at
// every size the menus ask for and at twice that for high-density screens.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>

#include <functional>

namespace themeicons {

inline constexpr int Sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Writes hicolor/NxN/apps/<name>.png and hicolor/NxN@2/apps/<name>.png for every size; draw
// paints the icon into the square of the given side at 0,0 on a transparent, antialiased canvas.
// False when a file could not be written.
inline bool write(const QString &hicolor, const QString &name,
                  const std::function<void(QPainter &, qreal side)> &draw)
{
    bool ok = true;
    for (int size : Sizes) {
        for (int scale : {1, 2}) {
            QImage image(size * scale, size * scale, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            draw(p, size * scale);
            p.end();
            const QString folder = QStringLiteral("%1/%2x%2%3/apps")
                                       .arg(hicolor)
                                       .arg(size)
                                       .arg(scale == 1 ? QString() : QStringLiteral("@2"));
            ok = QDir().mkpath(folder) && image.save(folder + QLatin1Char('/') + name + ".png")
                && ok;
        }
    }
    return ok;
}

} // namespace themeicons
