#include "platform/widgets/controls.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>

namespace platform {

QFont arialFont(int pixels, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFont sansSerifFont(int pixels)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

namespace {
void setBackground(QWidget *widget, QPalette::ColorRole role)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, palette.color(role));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
} // namespace

void setWorkSpaceColour(QWidget *widget)
{
    setBackground(widget, QPalette::Dark);
}

void setButtonFaceColour(QWidget *widget)
{
    setBackground(widget, QPalette::Button);
}

void setBlackText(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    widget->setPalette(palette);
}

QFrame *createPanel(QWidget *parent, const QString &name, const QRect &geometry,
                    QFrame::Shape shape, QFrame::Shadow shadow)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(shape);
    panel->setFrameShadow(shadow);
    panel->setGeometry(geometry);
    return panel;
}

Picture::Picture(QWidget *parent)
    : QWidget(parent)
{ }

void Picture::setPicture(const QString &file, const QSize &naturalSize)
{
    m_file = file;
    m_naturalSize = naturalSize;
    m_pixmap = QPixmap();
    m_decoded = false;
    update();
}

QPixmap Picture::pixmap() const
{
    if (!m_decoded && !m_file.isEmpty()) {
        m_pixmap = loadPicture(m_file, m_naturalSize);
        m_decoded = true;
    }
    return m_pixmap;
}

void Picture::paintEvent(QPaintEvent * /*event*/)
{
    const QPixmap picture = pixmap();
    if (!picture.isNull())
        QPainter(this).drawPixmap(0, 0, picture);
}

Picture *createPicture(QWidget *parent, const QString &name, const QRect &geometry,
                       const QString &file, const QSize &naturalSize)
{
    auto *picture = new Picture(parent);
    picture->setObjectName(name);
    picture->setGeometry(geometry);
    picture->setPicture(file, naturalSize);
    return picture;
}

namespace {
// Reads a picture file with the decoder its suffix names and no other. (Left to guess, Qt asks
// every image plugin whether it reads the format first, which loads each of them with the
// libraries they need, before the first window, for pictures that are all of one built-in format.)
// Like QPixmap::load(), it keeps what it read in the pixmap cache, for the next form that shows
// the same picture.
bool readPicture(const QString &path, QPixmap *picture)
{
    const QFileInfo info(path);
    const QString key = QStringLiteral("platform::picture:") + path + QLatin1Char(':')
        + QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char(':')
        + QString::number(info.size());
    if (QPixmapCache::find(key, picture))
        return true;
    QImageReader reader(path, info.suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image))
        return false;
    *picture = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, *picture);
    return true;
}

// The file's "@2x" companion: "exit@2x.png" beside "exit.png".
QString sharpCompanion(const QString &path)
{
    const QFileInfo info(path);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("@2x.")
        + info.suffix();
}
} // namespace

QPixmap loadPicture(const QString &path, const QSize &logicalSize)
{
    return loadPicture(path, logicalSize, qApp ? qApp->devicePixelRatio() : 1.0);
}

QPixmap loadPicture(const QString &path, const QSize &logicalSize, qreal screenRatio)
{
    QPixmap picture;
    qreal ratio = 1.0;
    if (screenRatio > 1.0 && readPicture(sharpCompanion(path), &picture))
        ratio = 2.0;
    if (picture.isNull() && !readPicture(path, &picture))
        return {};
    const QSize deviceSize = logicalSize * ratio;
    if (picture.size() != deviceSize)
        picture = picture.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

QIcon loadIcon(const QString &path)
{
    // What QIcon makes of a file name, without asking every image plugin about it.
    QIcon icon;
    QPixmap picture;
    if (readPicture(path, &picture))
        icon.addPixmap(picture);
    if (qApp && qApp->devicePixelRatio() > 1.0 && readPicture(sharpCompanion(path), &picture))
        icon.addPixmap(picture);
    return icon;
}

} // namespace platform
