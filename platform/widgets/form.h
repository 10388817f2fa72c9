#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace platform {

// Results a modal form can end with. mrOk is QDialog::Accepted, so an accepted dialog ends with
// mrOk.
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// How a form's frame looks.
enum class BorderStyle {
    None, // no frame and no title bar
    Dialog, // a fixed-size dialog frame with a title bar
    Single // a single fixed frame with a title bar
};

// The base of every window of the suite: a top-level widget whose show event is a signal, so
// that the system's forms bind their show handler like any other event instead of overriding.
class Form : public QWidget
{
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);

    void setBorderStyle(BorderStyle style);
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setStayOnTop(bool on);

    // Whether the window has an entry of its own in the desktop's task bar and pager; it has by
    // default. Without one it still shows, stacks and takes clicks like any window of its kind.
    // Desktops read this from X11; under Wayland the window keeps its entry.
    void setInTaskBar(bool on) { m_inTaskBar = on; }
    bool inTaskBar() const { return m_inTaskBar; }

    // Gives the form a fixed client area.
    void setClientSize(int width, int height);
    // Places the form in the middle of the primary screen's available area, with the frame the
    // window manager gives it; an odd pixel to spare goes right of and below the form
    // (QStyle::alignedRect puts it left and above). A frame is known only once the window is on
    // screen, so a form centred before it shows is centred again when its frame arrives.
    void centerOnScreen();

    // Whether a request to close the form (the window manager's close box, Alt+F4, close())
    // closes it. A form that holds the program's only way out refuses, and stays open.
    void setCloseRequestsAccepted(bool accepted) { m_closeRequestsAccepted = accepted; }

    // The result the form was last ended with (see setModalResult()); mrNone while it is up.
    int modalResult() const { return m_modalResult; }
    // Sets the result; any result but mrNone closes the form.
    void setModalResult(int result);

Q_SIGNALS:
    // Emitted each time the form becomes visible, before it is first painted.
    void shown();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Centres the form again once its window has a frame, when centerOnScreen() came before it.
    void centreIfFramed();
    // Moves the form so that a frame of that size around it is centred.
    void centreFrame(QSize outer);

    BorderStyle m_borderStyle = BorderStyle::Dialog;
    bool m_closeRequestsAccepted = true;
    bool m_inTaskBar = true;
    bool m_centreWhenFramed = false;
    int m_modalResult = mrNone;
};

// A label that shows its caption literally, except that "&" marks the next letter as its access
// key (underlined; "&&" is one "&"), the way a caption of a label or button does. text() holds
// the caption as shown, without the markers. (QLabel underlines an access key only in rich text
// or with a buddy, and would take markup in a caption from a file as markup.)
class Label : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
public:
    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QString &caption, QWidget *parent = nullptr);

    // Sets the caption; a buddy control takes it as its name for screen readers.
    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }

    // An auto-size label takes the size of its caption, in its font, each time either changes.
    // Measuring text loads the font database, the costliest step of a start-up, so a label that
    // has never been shown takes its size when it first is, before its window is on screen.
    void setAutoSize(bool on);
    bool autoSize() const { return m_autoSize; }

    // What an auto-size label does with a caption that would run past the control beside it or
    // its parent's edge: draw it in a narrower font, or cut it short with "…" and show it whole
    // as the label's hint.
    enum class Overflow { Narrow, Elide };
    // Keeps the label left of right, a position in its parent, whatever its caption; -1 lets it
    // grow freely.
    void setRightLimit(int right, Overflow overflow = Overflow::Narrow);
    // The font the caption is drawn in: the label's own, or narrower where it has to be.
    QFont shownFont() const;
    // Whether the caption is drawn cut short.
    bool isElided() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void fitCaption();

    bool overflows() const;

    QString m_caption;
    bool m_autoSize = false;
    bool m_everShown = false;
    int m_rightLimit = -1;
    Overflow m_overflow = Overflow::Narrow;
};

// A multi-line text with a vertical scroll bar, wrapped at its width, as a box of notes shows it.
// The editor that shows the text is made when the memo is first shown: making one lays out text,
// which loads the font database, and a memo on a form that is not on screen yet needs neither.
class Memo : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString plainText READ toPlainText WRITE setPlainText)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit Memo(QWidget *parent = nullptr);

    QString toPlainText() const;
    void setPlainText(const QString &text);
    bool isReadOnly() const;
    void setReadOnly(bool on);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPlainTextEdit *makeEditor();

    QPlainTextEdit *m_editor = nullptr;
    QString m_text;
    bool m_readOnly = false;
};

// Sets the hint (tooltip) of a widget, shown as plain text whatever it holds. The plain text
// stays readable as hint(widget).
void setHint(QWidget *widget, const QString &hint);
QString hint(const QWidget *widget);

// Sets a window title shown literally: Qt's "[*]" placeholder gets no special meaning.
void setCaption(QWidget *window, const QString &caption);
// The title as set by setCaption() and shown; windowTitle() holds it escaped for Qt.
QString caption(const QWidget *window);

// A caption as it shows on a control: each "&" that marks an access key removed, "&&" as "&",
// and a lone "&" at the end dropped, as Qt's own labels and buttons show it. Screen readers get
// the same text as a control's name.
QString stripAccessKeys(const QString &caption);
// The caption that shows text exactly as it is, every "&" included ("&" doubled).
QString escapeAccessKeys(const QString &text);

} // namespace platform
