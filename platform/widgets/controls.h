#pragma once

#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

// What the forms that place every control at a fixed position share beyond their form files: the
// fonts and colours they were drawn with, and their pictures. Each control built here gets its
// name as objectName.
namespace platform {

// Pixel sizes of the point sizes the forms use, at the 96 dots per inch they were drawn for.
inline constexpr int Pt8 = 11;
inline constexpr int Pt10 = 13;

// "Arial" at a pixel size, asked for by name first so that the font configuration can pick its
// metric-compatible stand-in, then the common stand-ins themselves.
QFont arialFont(int pixels, bool bold = false);
// "MS Sans Serif" at a pixel size, or the nearest sans-serif stand-in.
QFont sansSerifFont(int pixels);

// Fills the widget's background with the application work space colour (the darker grey behind
// documents), or with the button face.
void setWorkSpaceColour(QWidget *widget);
void setButtonFaceColour(QWidget *widget);
// Makes every text of the widget and its children black.
void setBlackText(QWidget *widget);

// A panel: a frame of the given shape and shadow; by default a thin single line.
QFrame *createPanel(QWidget *parent, const QString &name, const QRect &geometry,
                    QFrame::Shape shape = QFrame::Box, QFrame::Shadow shadow = QFrame::Plain);
// A picture file drawn at its natural size (device-independent pixels) from the top-left corner
// of the control. The file is decoded when the picture is first painted or asked for, not when
// the control is made: a form made at start-up but shown after another window (the splash behind
// the bar) pays for its pictures only once that window is up.
class Picture : public QWidget
{
    Q_OBJECT
public:
    explicit Picture(QWidget *parent = nullptr);

    // The file and the size it shows at; nothing is read yet.
    void setPicture(const QString &file, const QSize &naturalSize);
    // The picture, decoded now if it was not yet; null when the file cannot be read.
    QPixmap pixmap() const;
    // Whether the file has been read yet.
    bool isDecoded() const { return m_decoded; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_file;
    QSize m_naturalSize;
    mutable QPixmap m_pixmap;
    mutable bool m_decoded = false;
};

// A Picture named name at geometry showing file.
Picture *createPicture(QWidget *parent, const QString &name, const QRect &geometry,
                       const QString &file, const QSize &naturalSize);

// Loads a picture that must show at logicalSize (in device-independent pixels) whatever the
// file holds. (QIcon picks an "@2x" file only for the ratio the application had when the icon was
// made, and never scales a picture up to the size asked for.) On a high-resolution screen the
// file's "@2x" companion ("exit@2x.png" beside "exit.png") is used when it exists, for sharpness. A
// missing or unreadable file gives a null pixmap. screenRatio is the device pixel ratio to draw
// for; the first form takes the application's (the highest of its screens).
QPixmap loadPicture(const QString &path, const QSize &logicalSize);
QPixmap loadPicture(const QString &path, const QSize &logicalSize, qreal screenRatio);

// A window icon from a picture file, as QIcon(path) makes it (the "@2x" companion added on a
// high-resolution screen), read the way loadPicture() reads.
QIcon loadIcon(const QString &path);

} // namespace platform
