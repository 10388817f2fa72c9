#pragma once

#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QMessageBox;

// What the forms that place every control at a fixed position share beyond their form files: the
// fonts and colours they were drawn with, and their pictures. Each control built here gets its
// name as objectName.
namespace platform {

// Pixel sizes of the point sizes the forms use, at the 96 dots per inch they were drawn for.
inline constexpr int Pt8 = 11;
inline constexpr int Pt10 = 13;

// The fonts the forms were drawn with, at a pixel size. Their places were chosen for these fonts'
// widths, so each is the installed face closest in metrics: Arial itself, else a face made to
// Arial's metrics (Liberation Sans, Arimo, Nimbus Sans), else DejaVu Sans. "MS Sans Serif" and
// "System" at the sizes the forms use are close to Arial, and take the same face.
//
// Which faces are installed is known only from the font database, which a window that shows no
// text never needs to load. So a font made before the first text form is shown lists every
// candidate, and each form puts the installed one in its place when it is shown with text to
// measure (applyDesignFonts()); once known, the fonts are made with it alone. Asking Qt for a
// family that is not installed would have it sort every font on the machine for a fallback.
QFont arialFont(int pixels, bool bold = false);
QFont sansSerifFont(int pixels);

// The installed family the design's fonts resolve to; loads the font database.
QString designFamily();
// Makes the design's 8-point face the application's font, for a program whose windows all show
// text in the design's faces. Every text field lays out an empty line in the application's font
// as it is made; left in the platform's face, that alone loads a font the program never shows.
// What Qt makes and shows by itself (dialogs and message boxes, menus, tooltips) keeps the
// platform's face. Loads the font database.
void useDesignFontForApplication();
// Gives every control of the window whose own font still lists the design's candidates the
// installed family instead, keeping size, weight and width; the window's children follow.
// Loads the font database the first time.
void applyDesignFonts(QWidget *window);

// The font narrowed just enough (to a condensed face of its family where one is installed) that
// text fits in room pixels, or the font itself when it fits already. A text that does not fit even
// at the narrowest width gets the narrowest font.
QFont narrowedToFit(const QFont &font, const QString &text, int room);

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

// A panel as the forms were drawn: an optional single border, a one-pixel line in the window-frame
// colour around the control, and inside it an outer and an inner bevel, each lowered or raised,
// in the system's shadow and highlight colours. (QFrame draws one bevel, no border around it, and
// its shadow in the palette's dark colour, which is the work-space colour the forms are filled
// with.) The children keep their places.
class Panel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(Bevel bevelOuter READ bevelOuter WRITE setBevelOuter)
    Q_PROPERTY(Bevel bevelInner READ bevelInner WRITE setBevelInner)
    Q_PROPERTY(bool singleBorder READ singleBorder WRITE setSingleBorder)
public:
    enum Bevel { None, Lowered, Raised };
    Q_ENUM(Bevel)

    explicit Panel(QWidget *parent = nullptr);

    Bevel bevelOuter() const { return m_bevelOuter; }
    void setBevelOuter(Bevel bevel);
    Bevel bevelInner() const { return m_bevelInner; }
    void setBevelInner(Bevel bevel);
    bool singleBorder() const { return m_singleBorder; }
    void setSingleBorder(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Bevel m_bevelOuter = None;
    Bevel m_bevelInner = None;
    bool m_singleBorder = false;
};

// A group box as the forms were drawn: an etched frame whose top line runs through the middle of
// the caption's line, and the caption on it, a few pixels in from the corner, narrowed rather than
// cut where the box is too narrow for it. (The style puts the caption above the frame, which
// moves the frame line down under controls placed for the design's.) "&" in the caption marks
// its access key, as in QGroupBox.
class GroupBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit GroupBox(QWidget *parent = nullptr);

    // Where the caption is drawn, and the font it is drawn in.
    QRect captionRect() const;
    QFont captionFont() const;
    // The height of the frame's top line from the box's top.
    int frameTop() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Loads a picture that must show at logicalSize (in device-independent pixels) whatever the
// file holds. (QIcon picks an "@2x" file only for the ratio the application had when the icon was
// made, and never scales a picture up to the size asked for.) On a high-resolution screen the
// file's "@2x" companion ("exit@2x.png" beside "exit.png") is used when it exists, for sharpness. A
// missing or unreadable file gives a null pixmap. screenRatio is the device pixel ratio to draw
// for; the first form takes the application's (the highest of its screens).
QPixmap loadPicture(const QString &path, const QSize &logicalSize);
QPixmap loadPicture(const QString &path, const QSize &logicalSize, qreal screenRatio);

// The error sign of an error report at logicalSize, sharp at the device pixel ratio: the icon
// theme's "dialog-error" where the theme has one, else drawn (a white cross on a red disc).
QPixmap errorSign(int logicalSize, qreal screenRatio);
// Gives an error box the error sign drawn for its screen, in place of the style's, which is a
// small bitmap scaled up on a high-resolution screen. The box keeps its Critical icon setting.
void setErrorSign(QMessageBox *box);
// A window icon from a picture file, as QIcon(path) makes it (the "@2x" companion added on a
// high-resolution screen), read the way loadPicture() reads.
QIcon loadIcon(const QString &path);

} // namespace platform
