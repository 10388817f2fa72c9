#include "platform/widgets/form.h"

#include "platform/widgets/accessible.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/x11.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace platform {

namespace {
constexpr const char *HintProperty = "hint";
// The widest a hint's line runs before it wraps, in device-independent pixels (about sixty
// characters of the tooltip's font).
constexpr int HintLineWidth = 400;

// Asks the window manager to leave a window that is about to be mapped out of the task bar and
// the pager. Qt adds the states it sets itself to this property when it maps the window.
void leaveTaskBar(QWidget *window)
{
    xcb_connection_t *connection = x11::connection();
    if (!connection)
        return;
    const auto atom
        = [connection](std::string_view name) { return x11::internAtom(connection, name); };
    const xcb_atom_t state = atom("_NET_WM_STATE");
    const xcb_atom_t skip[]
        = {atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_ATOM_NONE || skip[0] == XCB_ATOM_NONE || skip[1] == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window->winId()), state, XCB_ATOM_ATOM, 32, 2,
                        skip);
}
// The hint as its tooltip shows it: the hint's own lines, each wrapped at blanks where it would
// run wider than HintLineWidth in the tooltip's font. Rich text that keeps every blank and
// breaks only where told, so that no markup in the hint is taken as markup and Qt's own word
// wrap, which squeezes a short hint into a narrow box, never starts.
QString hintTip(const QString &hint)
{
    const QFontMetrics metrics(QToolTip::font());
    QStringList lines;
    for (const QString &paragraph : hint.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '))) {
            const QString longer = line.isNull() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && !word.isEmpty()
                && metrics.horizontalAdvance(longer) > HintLineWidth) {
                lines.append(line);
                line = word;
            } else {
                line = longer;
            }
        }
        lines.append(line);
    }
    return QStringLiteral("<p style=\"white-space:pre; margin:0\">")
        + lines.join(QLatin1Char('\n')).toHtmlEscaped() + QStringLiteral("</p>");
}

// Shows the hints of the widgets it watches as their tooltips (see hintTip()).
class HintTips : public QObject
{
public:
    using QObject::QObject;

    static HintTips *instance()
    {
        static QPointer<HintTips> tips;
        if (!tips)
            tips = new HintTips(QCoreApplication::instance());
        return tips;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() != QEvent::ToolTip || !widget || widget->toolTip().isEmpty())
            return false;
        const QString text = hint(widget);
        if (text.isEmpty())
            return false;
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), hintTip(text), widget,
                           QRect(), widget->toolTipDuration());
        return true;
    }
};

// Whether a window shows any text of its own in its controls (its title is the window manager's).
bool showsText(const QWidget *window)
{
    const auto hasText = [](const QWidget *widget) {
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            return !label->text().isEmpty();
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            return !button->text().isEmpty();
        if (const auto *box = qobject_cast<const QGroupBox *>(widget))
            return !box->title().isEmpty();
        return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QLineEdit *>(widget)
            || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const Memo *>(widget);
    };
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    return std::any_of(widgets.begin(), widgets.end(), hasText);
}
} // namespace

Form::Form(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setBorderStyle(BorderStyle::Dialog);
}

void Form::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    const bool stayOnTop = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    Qt::WindowFlags flags = Qt::Window;
    switch (style) {
    case BorderStyle::None:
        flags |= Qt::FramelessWindowHint;
        break;
    case BorderStyle::Dialog:
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        break;
    case BorderStyle::Single:
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;
        break;
    }
    if (stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
}

void Form::setStayOnTop(bool on)
{
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

void Form::setClientSize(int width, int height)
{
    setFixedSize(width, height);
}

void Form::centerOnScreen()
{
    // Moving a window places its frame; before it has one, its frame is the window itself.
    centreFrame(frameGeometry().size());
    m_centreWhenFramed = !isVisible();
}

void Form::centreFrame(QSize outer)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

void Form::centreIfFramed()
{
    const QWindow *window = windowHandle();
    if (!m_centreWhenFramed || !isVisible() || !window)
        return;
    // The window's own margins: the widget learns them only at the window's next move.
    const QMargins frame = window->frameMargins();
    if (frame.isNull())
        return;
    centreFrame(size().grownBy(frame));
    m_centreWhenFramed = false;
}

void Form::setModalResult(int result)
{
    m_modalResult = result;
    if (result != mrNone)
        close();
}

bool Form::event(QEvent *event)
{
    // A form polishes as it is about to show, before any of its texts is measured: the moment to
    // give its controls the installed face of the design's fonts. A form without text (the bar,
    // the splash) leaves the font database unloaded.
    if (event->type() == QEvent::Polish && showsText(this))
        applyDesignFonts(this);
    // Qt polishes every new window from the event loop, shown or not. A form kept hidden for
    // later (an About box) is polished when it is first shown or measured instead, so that the
    // font database is not loaded at start-up for a window nobody may open.
    if (event->type() == QEvent::PolishRequest && !isVisible())
        return true;
    return QWidget::event(event);
}

void Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from being minimised is shown by the window system (spontaneous);
    // the form's show handler is for becoming visible, as show() makes it.
    if (!event->spontaneous()) {
        // The window is made but not mapped yet: the moment to set the states it maps with.
        if (!m_inTaskBar)
            leaveTaskBar(this);
        Q_EMIT shown();
    }
    // A window manager frames the window as it maps it, and the window then moves by the frame
    // or is exposed; with none it is never framed, and stays where centerOnScreen() put it.
    if (m_centreWhenFramed && windowHandle())
        windowHandle()->installEventFilter(this);
    centreIfFramed();
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle()
        && (event->type() == QEvent::Expose || event->type() == QEvent::Move)) {
        centreIfFramed();
        if (!m_centreWhenFramed)
            windowHandle()->removeEventFilter(this);
    }
    return QWidget::eventFilter(watched, event);
}

void Form::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A modal form cannot be minimised away from the window it blocks: some window managers
    // offer it anyway (openbox does for every dialog), and the program would then wait for a
    // form nobody can see. It comes straight back.
    if (event->type() == QEvent::WindowStateChange && isModal()
        && windowState().testFlag(Qt::WindowMinimized))
        QTimer::singleShot(0, this, [this] {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            raise();
            activateWindow();
        });
}

void Form::closeEvent(QCloseEvent *event)
{
    if (!m_closeRequestsAccepted)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

Label::Label(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

Label::Label(const QString &caption, QWidget *parent)
    : Label(parent)
{
    setCaption(caption);
}

void Label::setCaption(const QString &caption)
{
    m_caption = caption;
    setText(stripAccessKeys(caption));
    fitCaption();
    // The control the label goes with is known by the label's caption, in every language.
    if (buddy())
        setAccessibleLabel(buddy(), caption);
}

void Label::setAutoSize(bool on)
{
    m_autoSize = on;
    fitCaption();
}

void Label::setRightLimit(int right, Overflow overflow)
{
    m_rightLimit = right;
    m_overflow = overflow;
    fitCaption();
}

void Label::fitCaption()
{
    if (!m_autoSize || !m_everShown)
        return;
    adjustSize();
    if (m_rightLimit >= 0 && x() + width() > m_rightLimit)
        resize(std::max(0, m_rightLimit - x()), height());
    if (m_overflow == Overflow::Elide && m_rightLimit >= 0)
        setHint(this, overflows() ? text() : QString());
}

bool Label::overflows() const
{
    const int m = margin();
    return !wordWrap() && fontMetrics().horizontalAdvance(text()) > contentsRect().width() - 2 * m;
}

QFont Label::shownFont() const
{
    if (m_overflow != Overflow::Narrow || !overflows())
        return font();
    return narrowedToFit(font(), text(), contentsRect().width() - 2 * margin());
}

bool Label::isElided() const
{
    return m_overflow == Overflow::Elide && overflows();
}

bool Label::event(QEvent *event)
{
    if (event->type() == QEvent::Show && !m_everShown) {
        m_everShown = true;
        fitCaption();
    } else if (event->type() == QEvent::Move && m_rightLimit >= 0) {
        fitCaption();
    }
    return QLabel::event(event);
}

void Label::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitCaption();
}

void Label::paintEvent(QPaintEvent *event)
{
    // Text set through QLabel::setText() rather than setCaption() has no access key: QLabel
    // draws it as the plain text it is.
    if (text() != stripAccessKeys(m_caption)) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    QStyleOption option;
    option.initFrom(this);
    int flags = int(QStyle::visualAlignment(layoutDirection(), alignment()));
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    const int m = margin();
    const QRect area = contentsRect().adjusted(m, m, -m, -m);
    if (isElided()) {
        // Drawn without access-key markers: "&" in the shortened text is itself.
        style()->drawItemText(&painter, area, flags, option.palette, isEnabled(),
                              fontMetrics().elidedText(text(), Qt::ElideRight, area.width()),
                              foregroundRole());
        return;
    }
    painter.setFont(shownFont());
    style()->drawItemText(&painter, area, flags | Qt::TextShowMnemonic, option.palette, isEnabled(),
                          m_caption, foregroundRole());
}

Memo::Memo(QWidget *parent)
    : QWidget(parent)
{
    // The memo keeps its place in the form's tab order; its editor, once made, takes the focus.
    setFocusPolicy(Qt::StrongFocus);
}

QString Memo::toPlainText() const
{
    return m_editor ? m_editor->toPlainText() : m_text;
}

void Memo::setPlainText(const QString &text)
{
    if (m_editor)
        m_editor->setPlainText(text);
    else
        m_text = text;
}

bool Memo::isReadOnly() const
{
    return m_editor ? m_editor->isReadOnly() : m_readOnly;
}

void Memo::setReadOnly(bool on)
{
    if (m_editor)
        m_editor->setReadOnly(on);
    else
        m_readOnly = on;
}

QPlainTextEdit *Memo::makeEditor()
{
    if (!m_editor) {
        m_editor = new QPlainTextEdit(this);
        m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_editor->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        m_editor->setPlainText(m_text);
        m_editor->setReadOnly(m_readOnly);
        m_editor->setGeometry(rect());
        m_text.clear();
        setFocusProxy(m_editor);
        if (isVisible())
            m_editor->show();
    }
    return m_editor;
}

bool Memo::event(QEvent *event)
{
    if (event->type() == QEvent::Show)
        makeEditor();
    return QWidget::event(event);
}

void Memo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_editor)
        m_editor->setGeometry(rect());
}

void setHint(QWidget *widget, const QString &hint)
{
    widget->setProperty(HintProperty, hint);
    // The tooltip property holds rich text that says the plain text (a tooltip that merely looked
    // like markup would otherwise be taken as markup), with blanks and line breaks as the hint's
    // file has them. The tip that comes up is laid out from the hint itself (HintTips).
    widget->setToolTip(hint.isEmpty() ? QString()
                                      : QStringLiteral("<p style=\"white-space:pre-wrap\">")
                               + hint.toHtmlEscaped() + QStringLiteral("</p>"));
    // What the tooltip shows is laid out when it comes up, in the tooltip's font.
    if (!hint.isEmpty())
        widget->installEventFilter(HintTips::instance());
    // A screen reader says the hint itself, not the tooltip's markup; a button that shows only a
    // picture is known by its hint.
    widget->setAccessibleDescription(hint);
    if (const auto *button = qobject_cast<QAbstractButton *>(widget);
        button && button->text().isEmpty())
        widget->setAccessibleName(hint);
}

QString hint(const QWidget *widget)
{
    return widget->property(HintProperty).toString();
}

void setCaption(QWidget *window, const QString &caption)
{
    // "[*]" is where Qt would put its modified marker; doubled, it shows as itself.
    QString title = caption;
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    window->setWindowTitle(title);
}

QString caption(const QWidget *window)
{
    QString title = window->windowTitle();
    title.replace(QStringLiteral("[*][*]"), QStringLiteral("[*]"));
    return title;
}

QString stripAccessKeys(const QString &caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A lone "&" at the end marks nothing, so it is shown as it stands.
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        shown.append(caption.at(i));
    }
    return shown;
}

QString escapeAccessKeys(const QString &text)
{
    QString caption = text;
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    return caption;
}

} // namespace platform
