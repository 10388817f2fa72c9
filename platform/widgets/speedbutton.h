#pragma once

#include <QPixmap>
#include <QToolButton>

namespace platform {

// A tool-bar button that shows a picture and no text, drawn flat on the button face until the
// mouse is over it.
//
// The glyph may hold several images of equal width side by side (numGlyphs): the first is
// drawn while the button is enabled, the second while it is disabled. With one image, the
// disabled look is made from it.
//
// Besides clicked(), the button reports the raw mouse events of any mouse button, with the
// modifier keys held and the position relative to the button's top-left corner. While a mouse
// button is held, moves keep arriving here even when the mouse leaves the button or its window,
// and the release arrives here too.
//
// That holds only while the window system keeps the mouse with the program, and it may take it
// away: another program or the desktop grabs the pointer, or the button goes up where the
// program never hears of it. Each press therefore ends in exactly one of two ways: mouseUp() when
// the release arrives, or captureLost() when the button learns that it never will, which is when
// a move arrives with no mouse button held or when the program stops being the active one. A
// release that comes after captureLost() is not reported.
//
// A button takes no focus unless its owner gives it a focus policy. One that has the focus shows
// a focus frame only while its window is worked from the keyboard (Qt::WA_KeyboardFocusChange on
// the window); a mouse press on the button ends that, so a click never leaves a frame behind.
class SpeedButton : public QToolButton
{
    Q_OBJECT
public:
    explicit SpeedButton(QWidget *parent = nullptr);

    void setGlyph(const QPixmap &glyph);
    QPixmap glyph() const { return m_glyph; }
    void setNumGlyphs(int count);
    int numGlyphs() const { return m_numGlyphs; }

    // The image the button draws in its present state (enabled or disabled).
    QPixmap currentImage() const;
    // Whether the button draws its focus frame now (see above).
    bool showsFocusFrame() const;

Q_SIGNALS:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void mouseMove(Qt::KeyboardModifiers modifiers, int x, int y);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void captureLost();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Makes the icon of the glyph: its first image for the normal mode, its second, when there
    // is one, for the disabled mode.
    void updateIcon();
    // Ends the presses in progress without their releases, and says so.
    void loseCapture();

    QPixmap m_glyph;
    int m_numGlyphs = 1;
    Qt::MouseButtons m_held; // pressed here, not yet released or lost
};

} // namespace platform
