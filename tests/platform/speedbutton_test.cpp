// The speed button: which image it draws and the mouse events it reports.
#include "platform/widgets/speedbutton.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Two 16x16 images side by side: red then blue.
QPixmap TwoImages()
{
    QImage Image(32, 16, QImage::Format_RGB32);
    Image.fill(Qt::red);
    for (int Y = 0; Y < 16; ++Y)
        for (int X = 16; X < 32; ++X)
            Image.setPixelColor(X, Y, Qt::blue);
    return QPixmap::fromImage(Image);
}

void Send(QWidget *To, QEvent::Type Type, QPoint At, Qt::MouseButton Button, Qt::MouseButtons Held,
          Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    QMouseEvent Event(Type, QPointF(At), QPointF(To->mapToGlobal(At)), Button, Held, Modifiers);
    QApplication::sendEvent(To, &Event);
}

} // namespace

// With two images the first shows while enabled and the second while disabled; with one the
// disabled look is derived from it.
TEST(SpeedButton, ImageForState)
{
    platform::SpeedButton Button;
    Button.setGlyph(TwoImages());
    Button.setNumGlyphs(2);
    EXPECT_EQ(Button.currentImage().size(), QSize(16, 16));
    EXPECT_EQ(Button.currentImage().toImage().pixelColor(3, 3), QColor(Qt::red));
    Button.setEnabled(false);
    EXPECT_EQ(Button.currentImage().size(), QSize(16, 16));
    EXPECT_EQ(Button.currentImage().toImage().pixelColor(3, 3), QColor(Qt::blue));

    Button.setNumGlyphs(1);
    EXPECT_EQ(Button.currentImage().size(), QSize(32, 16));
    EXPECT_NE(Button.currentImage().toImage().pixelColor(3, 3), QColor(Qt::red));
    Button.setEnabled(true);
    EXPECT_EQ(Button.currentImage().toImage().pixelColor(3, 3), QColor(Qt::red));
}

// Every mouse button is reported with its modifiers and the position relative to the button,
// moves and the release too when they happen outside it; only a left press and release inside
// is a click.
TEST(SpeedButton, ReportsMouseEvents)
{
    platform::SpeedButton Button;
    Button.setGeometry(0, 0, 29, 21);
    QSignalSpy Downs(&Button, &platform::SpeedButton::mouseDown);
    QSignalSpy Moves(&Button, &platform::SpeedButton::mouseMove);
    QSignalSpy Ups(&Button, &platform::SpeedButton::mouseUp);
    QSignalSpy Clicks(&Button, &QAbstractButton::clicked);

    Send(&Button, QEvent::MouseButtonPress, {3, 4}, Qt::RightButton, Qt::RightButton,
         Qt::ShiftModifier);
    Send(&Button, QEvent::MouseMove, {-40, 300}, Qt::NoButton, Qt::RightButton);
    Send(&Button, QEvent::MouseButtonRelease, {-40, 300}, Qt::RightButton, Qt::NoButton);
    ASSERT_EQ(Downs.size(), 1);
    EXPECT_EQ(Downs[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(Downs[0][1].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    EXPECT_EQ(Downs[0][2].toInt(), 3);
    EXPECT_EQ(Downs[0][3].toInt(), 4);
    ASSERT_EQ(Moves.size(), 1);
    EXPECT_EQ(Moves[0][1].toInt(), -40);
    EXPECT_EQ(Moves[0][2].toInt(), 300);
    ASSERT_EQ(Ups.size(), 1);
    EXPECT_EQ(Ups[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(Clicks.size(), 0);

    Send(&Button, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    Send(&Button, QEvent::MouseButtonRelease, {100, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Clicks.size(), 0); // released outside
    Send(&Button, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    Send(&Button, QEvent::MouseButtonRelease, {6, 6}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Clicks.size(), 1);
    EXPECT_EQ(Downs.size(), 3);
    EXPECT_EQ(Ups.size(), 3);
}

// A press whose release will never arrive ends with captureLost() instead of mouseUp(): when a
// move comes with no button held, or when the program stops being the active one. The button
// then no longer looks pressed, and a release that still comes is neither reported nor a click.
TEST(SpeedButton, ReportsALostCapture)
{
    platform::SpeedButton Button;
    Button.setGeometry(0, 0, 29, 21);
    QSignalSpy Moves(&Button, &platform::SpeedButton::mouseMove);
    QSignalSpy Ups(&Button, &platform::SpeedButton::mouseUp);
    QSignalSpy Lost(&Button, &platform::SpeedButton::captureLost);
    QSignalSpy Clicks(&Button, &QAbstractButton::clicked);

    // Moves without a press, and a program going inactive without one, lose nothing.
    Send(&Button, QEvent::MouseMove, {3, 3}, Qt::NoButton, Qt::NoButton);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(Lost.size(), 0);

    Send(&Button, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    Send(&Button, QEvent::MouseMove, {8, 5}, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(Button.isDown());
    EXPECT_EQ(Lost.size(), 0);
    Send(&Button, QEvent::MouseMove, {9, 6}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(Lost.size(), 1);
    EXPECT_FALSE(Button.isDown());
    EXPECT_EQ(Moves.size(), 3); // the move itself is reported after the loss
    Send(&Button, QEvent::MouseMove, {10, 6}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(Lost.size(), 1);

    Send(&Button, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(Lost.size(), 2);
    EXPECT_FALSE(Button.isDown());
    Send(&Button, QEvent::MouseMove, {6, 6}, Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(Button.isDown());
    Send(&Button, QEvent::MouseButtonRelease, {6, 6}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Ups.size(), 0);
    EXPECT_EQ(Clicks.size(), 0);
    EXPECT_EQ(Lost.size(), 2);

    // The next press is an ordinary one again.
    Send(&Button, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    Send(&Button, QEvent::MouseButtonRelease, {6, 6}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Ups.size(), 1);
    EXPECT_EQ(Clicks.size(), 1);
    EXPECT_EQ(Lost.size(), 2);
}
