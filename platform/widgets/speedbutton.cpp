#include "platform/widgets/speedbutton.h"

#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPen>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace platform {

SpeedButton::SpeedButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    // The face is filled even where the raised look is off, as on any tool bar of the suite.
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    // Moves without a button held are reported too, as a handler may want to track hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    // Another program that takes the pointer mid-press (a desktop's menu or task switcher, a
    // pop-up of its own) takes the input focus with it; the program becomes inactive. The state
    // of the program rather than of this button's window: the program's own windows passing the
    // focus among them (a splash, a ghost that a window manager activates anyway) take nothing.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (m_held != Qt::NoButton && state != Qt::ApplicationActive)
                    loseCapture();
            });
}

void SpeedButton::setGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    updateIcon();
}

void SpeedButton::setNumGlyphs(int count)
{
    m_numGlyphs = qMax(1, count);
    updateIcon();
}

void SpeedButton::updateIcon()
{
    if (m_glyph.isNull()) {
        setIcon(QIcon());
        return;
    }
    // Images side by side, in device pixels.
    const int width = m_glyph.width() / m_numGlyphs;
    const auto image = [&](int index) {
        QPixmap part = m_glyph.copy(index * width, 0, width, m_glyph.height());
        part.setDevicePixelRatio(m_glyph.devicePixelRatio());
        return part;
    };
    const QPixmap normal = image(0);
    QIcon icon(normal);
    if (m_numGlyphs > 1)
        icon.addPixmap(image(1), QIcon::Disabled);
    setIcon(icon);
    setIconSize(normal.deviceIndependentSize().toSize());
}

QPixmap SpeedButton::currentImage() const
{
    return icon().pixmap(iconSize(), devicePixelRatio(),
                         isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

bool SpeedButton::showsFocusFrame() const
{
    return hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void SpeedButton::paintEvent(QPaintEvent * /*event*/)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The style's own focus marker is a faint dotted line inside a 29 x 21 button, over its
    // picture; the frame below goes round the button's edge instead, where it is plain to see.
    option.state &= ~QStyle::State_HasFocus;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    if (!showsFocusFrame())
        return;
    QPen frame(palette().color(QPalette::Highlight), 2);
    frame.setJoinStyle(Qt::MiterJoin);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void SpeedButton::loseCapture()
{
    m_held = Qt::NoButton;
    // Not left looking pressed. The button's own press handling hears no more of this press
    // (see below), so a late release over the button is no click either.
    setDown(false);
    Q_EMIT captureLost();
}

void SpeedButton::mousePressEvent(QMouseEvent *event)
{
    // The mouse is working the window now: the keyboard's focus frame goes, wherever it is.
    if (window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        window()->setAttribute(Qt::WA_KeyboardFocusChange, false);
        if (QWidget *focused = window()->focusWidget())
            focused->update();
    }
    // Only the left button presses the button down and can click it; every button is reported.
    if (event->button() == Qt::LeftButton)
        QToolButton::mousePressEvent(event);
    event->accept();
    m_held |= event->button();
    const QPoint at = event->position().toPoint();
    Q_EMIT mouseDown(event->button(), event->modifiers(), at.x(), at.y());
}

void SpeedButton::mouseMoveEvent(QMouseEvent *event)
{
    // A move with no button held while a press is in progress: the release went elsewhere.
    if (m_held != Qt::NoButton && event->buttons() == Qt::NoButton)
        loseCapture();
    if (event->buttons() & m_held & Qt::LeftButton)
        QToolButton::mouseMoveEvent(event);
    event->accept();
    const QPoint at = event->position().toPoint();
    Q_EMIT mouseMove(event->modifiers(), at.x(), at.y());
}

void SpeedButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // The release of a press that was lost, or of one this button never saw.
    if (!(m_held & event->button()))
        return;
    if (event->button() == Qt::LeftButton)
        QToolButton::mouseReleaseEvent(event);
    m_held &= ~event->button();
    const QPoint at = event->position().toPoint();
    Q_EMIT mouseUp(event->button(), event->modifiers(), at.x(), at.y());
}

} // namespace platform
