#include "platform/widgets/controls.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPalette>
#include <QPixmap>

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

QLabel *createPicture(QWidget *parent, const QString &name, const QRect &geometry,
                      const QString &file, const QSize &naturalSize)
{
    auto *picture = new QLabel(parent);
    picture->setObjectName(name);
    picture->setGeometry(geometry);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPixmap(loadPicture(file, naturalSize));
    return picture;
}

QPixmap loadPicture(const QString &path, const QSize &logicalSize)
{
    return loadPicture(path, logicalSize, qApp ? qApp->devicePixelRatio() : 1.0);
}

QPixmap loadPicture(const QString &path, const QSize &logicalSize, qreal screenRatio)
{
    QPixmap picture;
    qreal ratio = 1.0;
    if (screenRatio > 1.0) {
        const QFileInfo info(path);
        const QString sharp = info.path() + QLatin1Char('/') + info.completeBaseName()
            + QStringLiteral("@2x.") + info.suffix();
        if (picture.load(sharp))
            ratio = 2.0;
    }
    if (picture.isNull() && !picture.load(path))
        return {};
    const QSize deviceSize = logicalSize * ratio;
    if (picture.size() != deviceSize)
        picture = picture.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

} // namespace platform
