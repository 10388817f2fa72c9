/*
 * Puts a line edit and two arrow buttons side by side, and steers the edit through an event filter
 * on it. Up and Down step the value. Keys and input-method commits that acceptsKey refuses are
 * swallowed with a beep, and leaving the field limits an out-of-range whole number. value() reads
 * the text with wholeNumber and clamps it; setValue and stepBy write the clamped number back as
 * text, which reaches changed() through the edit's textChanged.
 */
#include "platform/widgets/spinedit.h"

#include "platform/base/testreset.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace platform {

std::function<void()> beepHook;
const TestReset beepHookReset(beepHook);

namespace {

void beep()
{
    if (beepHook)
        beepHook();
    else
        QApplication::beep();
}

// Width of the arrow column at the right of the field.
constexpr int ArrowWidth = 15;

// The text as a whole number: optional blanks around an optional sign and decimal digits. A
// number too long for an int saturates, so that it is limited like any other out-of-range
// number instead of counting as no number at all.
std::optional<qint64> wholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    if (i == t.size())
        return std::nullopt;
    qint64 number = 0;
    // 2^40 lies far outside int, so a saturated number always ends up clamped to a limit, yet
    // number * 10 + 9 stays well inside qint64. For example, "99999999999" gives 2^40 and value()
    // returns the maximum.
    constexpr qint64 saturation = qint64(1) << 40;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        number = std::min(saturation, number * 10 + (c.unicode() - u'0'));
    }
    return negative ? -number : number;
}

} // namespace

SpinEdit::SpinEdit(QWidget *parent)
    : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The filter sees the edit's key presses, input-method events and focus loss before the edit
    // does.
    m_edit->installEventFilter(this);
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    for (QToolButton *button : {m_up, m_down}) {
        button->setArrowType(button == m_up ? Qt::UpArrow : Qt::DownArrow);
        button->setAutoRepeat(true);
        // Clicking an arrow moves no focus, so it does not end the edit's focus and set off
        // limitText.
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(QSize(7, 5));
    }
    setFocusPolicy(m_edit->focusPolicy());
    setFocusProxy(m_edit);
    setAttribute(Qt::WA_InputMethodEnabled);

    connect(m_up, &QToolButton::clicked, this, [this] {
        m_edit->setFocus(Qt::MouseFocusReason);
        stepBy(1);
    });
    connect(m_down, &QToolButton::clicked, this, [this] {
        m_edit->setFocus(Qt::MouseFocusReason);
        stepBy(-1);
    });
    connect(m_edit, &QLineEdit::textChanged, this, &SpinEdit::changed);
    connect(this, &QObject::objectNameChanged, m_edit,
            [this](const QString &name) { m_edit->setObjectName(name); });
    layoutParts();
}

void SpinEdit::setRange(int min, int max)
{
    m_min = min;
    // setRange(10, 5) yields 10..10, and setMinimum(200) with the maximum at 100 raises the
    // maximum to 200 as well.
    m_max = std::max(min, max);
}

int SpinEdit::value() const
{
    const std::optional<qint64> number = wholeNumber(m_edit->text());
    if (!number)
        return m_min;
    // With the range 0..100, "150" reads as 100, "-7" as 0, and "12a" or blank text as the
    // minimum, 0.
    return int(std::clamp<qint64>(*number, m_min, m_max));
}

void SpinEdit::setValue(int value)
{
    m_edit->setText(QString::number(std::clamp(value, m_min, m_max)));
}

QString SpinEdit::text() const
{
    return m_edit->text();
}

void SpinEdit::setText(const QString &text)
{
    m_edit->setText(text);
}

void SpinEdit::stepBy(int steps)
{
    // Going through value() means text outside the range, or no number at all, steps from its
    // clamped reading. With 0..100, "250" gives "100" on Up and "abc" gives "1". The qint64 sum
    // keeps INT_MAX + 1 from overflowing.
    setValue(int(std::clamp<qint64>(qint64(value()) + steps, m_min, m_max)));
}

bool SpinEdit::acceptsKey(const QKeyEvent *event) const
{
    const QString text = event->text();
    // Keys without a character (arrows, Home, End, Delete, function keys) edit or move.
    if (text.isEmpty())
        return true;
    // Return and Enter carry a control character, so they must be refused before the
    // control-character rule below lets them through.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return false;
    // Ctrl combinations are the clipboard, selection and undo shortcuts.
    if (event->modifiers() & Qt::ControlModifier)
        return true;
    // Other control characters: Backspace, Tab, Escape.
    if (text.size() == 1 && text[0] < u' ')
        return true;
    // Every character is checked, so key text of several characters passes only if all of it is
    // allowed. A misplaced sign, as in "1-2", passes here and is later read as no number.
    const QString decimal = locale().decimalPoint();
    return std::all_of(text.begin(), text.end(), [&](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || decimal.contains(c);
    });
}

bool SpinEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            stepBy(key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
        if (!acceptsKey(key)) {
            beep();
            return true;
        }
        break;
    }
    case QEvent::InputMethod: {
        // Text composed by an input method is typed text too.
        auto *im = static_cast<QInputMethodEvent *>(event);
        const QString committed = im->commitString();
        if (!committed.isEmpty()) {
            // Builds a key event with no key code and the committed text, so acceptsKey applies
            // the typed-character rules. A commit of "4a" is refused whole.
            QKeyEvent asKey(QEvent::KeyPress, 0, Qt::NoModifier, committed);
            if (!acceptsKey(&asKey)) {
                beep();
                return true;
            }
        }
        break;
    }
    case QEvent::FocusOut:
        // A context menu or other pop-up of the field itself is no leaving.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            limitText();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SpinEdit::limitText()
{
    const std::optional<qint64> number = wholeNumber(m_edit->text());
    // Only whole numbers outside the range are rewritten: with 0..100, "150" becomes "100", while
    // "+50", "12a" and blank text stay as they are.
    if (number && (*number < m_min || *number > m_max))
        setValue(int(std::clamp<qint64>(*number, m_min, m_max)));
}

void SpinEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void SpinEdit::layoutParts()
{
    // The arrow column takes at most half the width, so a 20-pixel field gets 10-pixel arrows. An
    // odd height gives its extra pixel to the down arrow: 21 splits as 10 and 11.
    const int arrows = std::min(ArrowWidth, width() / 2);
    const int upHeight = height() / 2;
    m_edit->setGeometry(0, 0, width() - arrows, height());
    m_up->setGeometry(width() - arrows, 0, arrows, upHeight);
    m_down->setGeometry(width() - arrows, upHeight, arrows, height() - upHeight);
}

} // namespace platform
