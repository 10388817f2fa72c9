/*
 * Draws a flat toolbar-style button with an optional glyph, and reports every mouse press, move
 * and release with its button, modifiers and local position through signals. The glyph is either
 * one image or a strip of equal-width images, and currentImage() picks the one that fits the
 * enabled state. paintEvent() draws a bevel only while the button is hovered, pressed or checked;
 * enterEvent() and leaveEvent() keep the hover flag that it reads. Only the left button reaches
 * QAbstractButton's press and click handling.
 */
#include "speedbutton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace platform {

SpeedButton::SpeedButton(QWidget *parent)
    : QAbstractButton(parent)
{
    // Moves without a button held are reported too, as a handler may want to track hovering.
    setMouseTracking(true);
    // The button never takes keyboard focus, whether from a click or from Tab.
    setFocusPolicy(Qt::NoFocus);
}

void SpeedButton::setGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    update();
}

void SpeedButton::setNumGlyphs(int count)
{
    // A count below 1 becomes 1, so currentImage() never divides by zero.
    m_numGlyphs = qMax(1, count);
    update();
}

QPixmap SpeedButton::currentImage() const
{
    if (m_glyph.isNull())
        return {};
    if (m_numGlyphs == 1) {
        if (isEnabled())
            return m_glyph;
        // A single glyph has no disabled image of its own, so the style generates one.
        QStyleOption option;
        option.initFrom(this);
        return style()->generatedIconPixmap(QIcon::Disabled, m_glyph, &option);
    }
    // Images side by side, in device pixels; the first is the enabled one, the second the
    // disabled one.
    const int width = m_glyph.width() / m_numGlyphs;
    const int index = isEnabled() ? 0 : 1;
    // Example: a 46-pixel strip with 2 glyphs gives a width of 23, and the disabled image is
    // copied from x = 23.
    QPixmap image = m_glyph.copy(index * width, 0, width, m_glyph.height());
    image.setDevicePixelRatio(m_glyph.devicePixelRatio());
    return image;
}

QSize SpeedButton::sizeHint() const
{
    return {23, 22};
}

void SpeedButton::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, palette().button());
    const bool sunken = isDown() || isChecked();
    // Pressed or checked shows dark top-left edges, which reads as sunken; a hovered enabled
    // button shows light ones, which reads as raised.
    if (sunken || (m_hovered && isEnabled())) {
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Dark);
        const QColor topLeft = sunken ? dark : light;
        const QColor bottomRight = sunken ? light : dark;
        painter.setPen(topLeft);
        painter.drawLine(area.topLeft(), area.topRight());
        painter.drawLine(area.topLeft(), area.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        painter.drawLine(area.topRight(), area.bottomRight());
    }
    const QPixmap image = currentImage();
    if (image.isNull())
        return;
    const QSize size = image.deviceIndependentSize().toSize();
    // Centred in logical pixels: a 16×16 glyph in the 23×22 default gives (3, 3).
    QPoint at((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    if (sunken)
        at += QPoint(1, 1);
    painter.drawPixmap(at, image);
}

void SpeedButton::mousePressEvent(QMouseEvent *event)
{
    // Only the left button presses the button down and can click it; every button is reported.
    if (event->button() == Qt::LeftButton)
        QAbstractButton::mousePressEvent(event);
    // The event is accepted even for other buttons, so it does not propagate to the parent.
    event->accept();
    const QPoint at = event->position().toPoint();
    Q_EMIT mouseDown(event->button(), event->modifiers(), at.x(), at.y());
}

void SpeedButton::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        QAbstractButton::mouseMoveEvent(event);
    event->accept();
    const QPoint at = event->position().toPoint();
    Q_EMIT mouseMove(event->modifiers(), at.x(), at.y());
}

void SpeedButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        QAbstractButton::mouseReleaseEvent(event);
    event->accept();
    const QPoint at = event->position().toPoint();
    Q_EMIT mouseUp(event->button(), event->modifiers(), at.x(), at.y());
}

void SpeedButton::enterEvent(QEnterEvent *event)
{
    // paintEvent() reads this flag to draw the raised bevel.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SpeedButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace platform
