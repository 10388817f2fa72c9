#include "platform/widgets/controls.h"

#include "platform/widgets/form.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

namespace {
// The faces with Arial's metrics, best first; DejaVu Sans, wider, only when none is installed.
const QStringList &designCandidates()
{
    static const QStringList candidates {
        QStringLiteral("Arial"),         QStringLiteral("Liberation Sans"),
        QStringLiteral("Arimo"),         QStringLiteral("Nimbus Sans"),
        QStringLiteral("Nimbus Sans L"), QStringLiteral("DejaVu Sans")};
    return candidates;
}

// The installed family once the font database has been asked, else empty.
QString &knownFamily()
{
    static QString family;
    return family;
}

QFont designFont(int pixels)
{
    QFont font;
    if (knownFamily().isEmpty())
        font.setFamilies(designCandidates());
    else
        font.setFamilies({knownFamily()});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

bool listsCandidates(const QFont &font)
{
    return font.families() == designCandidates();
}
} // namespace

QFont arialFont(int pixels, bool bold)
{
    QFont font = designFont(pixels);
    font.setBold(bold);
    return font;
}

QFont sansSerifFont(int pixels)
{
    return designFont(pixels);
}

QString designFamily()
{
    QString &family = knownFamily();
    if (family.isEmpty()) {
        // The installed families by name: asking for each candidate in turn would have fontconfig
        // work out the substitutes of every missing one (Arial, mostly), which is most of the
        // font work a dialog does at start-up.
        const QStringList installed = QFontDatabase::families();
        const QStringList &candidates = designCandidates();
        const auto found
            = std::find_if(candidates.begin(), candidates.end(), [&installed](const QString &name) {
                  return installed.contains(name, Qt::CaseInsensitive);
              });
        family = found != candidates.end() ? *found : candidates.back();
    }
    return family;
}

void useDesignFontForApplication()
{
    // Setting the application's font drops every class font, the platform theme's too: the
    // windows Qt makes by itself get theirs back. A class font reaches the windows of its class
    // and, through them, their controls.
    static const char *const qtsOwn[] = {"QDialog", "QMessageBox", "QMenu", "QTipLabel"};
    std::vector<std::pair<const char *, QFont>> platformFonts;
    for (const char *own : qtsOwn)
        platformFonts.emplace_back(own, QApplication::font(own));
    designFamily();
    QApplication::setFont(sansSerifFont(Pt8));
    for (const auto &[own, font] : platformFonts)
        QApplication::setFont(font, own);
}

void applyDesignFonts(QWidget *window)
{
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : std::as_const(widgets)) {
        // Only a font set on the control itself; its children inherit the change.
        if (!widget->testAttribute(Qt::WA_SetFont) || !listsCandidates(widget->font()))
            continue;
        QFont font = widget->font();
        font.setFamilies({designFamily()});
        widget->setFont(font);
    }
}

QFont narrowedToFit(const QFont &font, const QString &text, int room)
{
    // Stretch factors from the face's own width down to a condensed one; Qt takes a condensed
    // face of the family where one is installed and narrows the glyphs itself otherwise.
    static const int stretches[]
        = {QFont::Unstretched, 97, 94, 90, QFont::SemiCondensed, 84, 80, QFont::Condensed};
    QFont narrowed = font;
    for (const int stretch : stretches) {
        narrowed.setStretch(stretch);
        if (QFontMetrics(narrowed).horizontalAdvance(text) <= room)
            break;
    }
    return narrowed.stretch() == QFont::Unstretched ? font : narrowed;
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

Panel::Panel(QWidget *parent)
    : QFrame(parent)
{ }

void Panel::setBevelOuter(Bevel bevel)
{
    m_bevelOuter = bevel;
    update();
}

void Panel::setBevelInner(Bevel bevel)
{
    m_bevelInner = bevel;
    update();
}

void Panel::setSingleBorder(bool on)
{
    m_singleBorder = on;
    update();
}

void Panel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    QRect edge = rect();
    const QPalette &colours = palette();
    if (m_singleBorder) {
        painter.setPen(colours.color(QPalette::WindowText));
        painter.drawRect(edge.adjusted(0, 0, -1, -1));
        edge.adjust(1, 1, -1, -1);
    }
    const auto drawBevel = [&](Bevel bevel) {
        if (bevel == None)
            return;
        const QColor shadow = colours.color(QPalette::Shadow);
        const QColor highlight = colours.color(QPalette::Light);
        const QColor topLeft = bevel == Lowered ? shadow : highlight;
        const QColor bottomRight = bevel == Lowered ? highlight : shadow;
        painter.setPen(topLeft);
        painter.drawLine(edge.topLeft(), edge.topRight());
        painter.drawLine(edge.topLeft(), edge.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(edge.bottomLeft() + QPoint(1, 0), edge.bottomRight());
        painter.drawLine(edge.topRight() + QPoint(0, 1), edge.bottomRight());
        edge.adjust(1, 1, -1, -1);
    };
    drawBevel(m_bevelOuter);
    drawBevel(m_bevelInner);
}

namespace {
// The caption's distance from the box's left edge, and the blank kept on each side of it.
constexpr int CaptionLeft = 8;
constexpr int CaptionPad = 2;
} // namespace

GroupBox::GroupBox(QWidget *parent)
    : QGroupBox(parent)
{ }

int GroupBox::frameTop() const
{
    return fontMetrics().height() / 2;
}

QFont GroupBox::captionFont() const
{
    const int room = width() - CaptionLeft - 2 * CaptionPad - 2;
    return narrowedToFit(font(), stripAccessKeys(title()), room);
}

QRect GroupBox::captionRect() const
{
    if (title().isEmpty())
        return {};
    const QFontMetrics metrics(captionFont());
    return {CaptionLeft, 0, metrics.horizontalAdvance(stripAccessKeys(title())),
            fontMetrics().height()};
}

void GroupBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &colours = palette();
    const QRect frame = rect().adjusted(0, frameTop(), 0, 0);
    // Etched: a highlight line below and right of a shadow line.
    painter.setPen(colours.color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, -1, -1));
    painter.setPen(colours.color(QPalette::Shadow));
    painter.drawRect(frame.adjusted(0, 0, -2, -2));
    const QRect caption = captionRect();
    if (caption.isNull())
        return;
    painter.fillRect(caption.adjusted(-CaptionPad, 0, CaptionPad, 0),
                     colours.brush(backgroundRole()));
    painter.setFont(captionFont());
    style()->drawItemText(&painter, caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic,
                          colours, isEnabled(), title(), QPalette::WindowText);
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

QPixmap errorSign(int logicalSize, qreal screenRatio)
{
    const QSize deviceSize = QSize(logicalSize, logicalSize) * screenRatio;
    const QIcon themed = QIcon::fromTheme(QStringLiteral("dialog-error"));
    QPixmap sign;
    if (!themed.isNull() && themed.actualSize(deviceSize).width() >= deviceSize.width())
        sign = themed.pixmap(deviceSize);
    if (sign.isNull() || sign.size() != deviceSize) {
        sign = QPixmap(deviceSize);
        sign.fill(Qt::transparent);
        QPainter painter(&sign);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal size = deviceSize.width();
        const qreal margin = size / 16;
        painter.setPen(QPen(QColor(0x80, 0, 0), size / 32));
        painter.setBrush(QColor(0xe0, 0x1b, 0x24));
        painter.drawEllipse(QRectF(margin, margin, size - 2 * margin, size - 2 * margin));
        painter.setPen(QPen(Qt::white, size / 9, Qt::SolidLine, Qt::RoundCap));
        const qreal arm = size * 0.3;
        const QPointF centre(size / 2, size / 2);
        painter.drawLine(centre + QPointF(-arm, -arm) / 1.4, centre + QPointF(arm, arm) / 1.4);
        painter.drawLine(centre + QPointF(arm, -arm) / 1.4, centre + QPointF(-arm, arm) / 1.4);
    }
    sign.setDevicePixelRatio(screenRatio);
    return sign;
}

void setErrorSign(QMessageBox *box)
{
    // The label QMessageBox shows its icon in.
    auto *sign = box->findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
    if (!sign)
        return;
    const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
    sign->setPixmap(errorSign(size, box->devicePixelRatio()));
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
