/*
 * Checks a window laid out at fixed coordinates for texts that do not fit, controls that run past
 * their parent's edge and controls that overlap, returning one readable line per fault.
 * placedControls first collects the named, visible controls; layoutFaults then checks each one
 * alone through textExcess and its geometry, and compares every pair through inWindow, which moves
 * each control's drawnRect into window coordinates. isHiddenName, isAncestor, isFrame and
 * insideFrame decide which pairs may share space. Nothing is kept between calls.
 */
#include "support/layout.h"

#include "platform/widgets/controls.h"
#include "platform/widgets/form.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <functional>

namespace testsupport {

namespace {

// The controls of the window that the layout places: named, visible, not inside a control made
// of parts.
QList<const QWidget *> placedControls(const QWidget *window)
{
    QList<const QWidget *> controls;
    // Depth first: each control is recorded before anything inside it, and a skipped widget takes
    // its whole subtree with it.
    const std::function<void(const QWidget *)> visit = [&](const QWidget *parent) {
        for (const QObject *child : parent->children()) {
            const auto *widget = qobject_cast<const QWidget *>(child);
            // Skips separate windows parented here, widgets hidden in this window, unnamed ones
            // and Qt's own internal qt_ children.
            if (!widget || widget->isWindow() || !widget->isVisibleTo(window)
                || widget->objectName().isEmpty() || widget->objectName().startsWith("qt_"))
                continue;
            controls.append(widget);
            // Only QFrame-derived containers other than scroll areas and combo boxes, plus group
            // boxes (which are not QFrames), are searched further, so a spin box's editor or a
            // list's viewport is never counted.
            const bool hasParts = widget->inherits("QAbstractScrollArea")
                || widget->inherits("QComboBox") || !widget->inherits("QFrame");
            if (!hasParts || qobject_cast<const QGroupBox *>(widget))
                visit(widget);
        }
    };
    visit(window);
    return controls;
}

QString name(const QWidget *widget)
{
    return widget->objectName();
}

// A label that names another control for screen readers and lies under it.
bool isHiddenName(const QWidget *widget)
{
    const auto *label = qobject_cast<const QLabel *>(widget);
    // The label must share its buddy's parent, so that both geometries are in the same
    // coordinates, and must lie wholly within the buddy's rectangle.
    return label && label->buddy() && label->buddy()->parentWidget() == label->parentWidget()
        && label->buddy()->geometry().contains(label->geometry());
}

// How much wider the text is than the control gives it room for, or 0 when it fits.
int textExcess(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const platform::Label *>(widget)) {
        // Elided and empty texts count as fitting; wrapped text is measured as the extra height it
        // needs at the label's width, e.g. 40 needed in 32 gives 8.
        if (label->text().isEmpty() || label->isElided() || label->wordWrap())
            return label->wordWrap()
                ? std::max(0, label->heightForWidth(label->width()) - label->height())
                : 0;
        // The room is the contents width less the margin on both sides, measured against the font
        // the label actually draws in.
        const int room = label->contentsRect().width() - 2 * label->margin();
        return std::max(0,
                        QFontMetrics(label->shownFont()).horizontalAdvance(label->text()) - room);
    }
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        // Rich text is not measured, since horizontalAdvance would count its markup as text.
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return 0;
        if (label->wordWrap())
            return std::max(0, label->heightForWidth(label->width()) - label->height());
        return std::max(0,
                        label->fontMetrics().horizontalAdvance(label->text())
                            - label->contentsRect().width());
    }
    if (const auto *box = qobject_cast<const platform::GroupBox *>(widget)) {
        if (box->title().isEmpty())
            return 0;
        const QRect caption = box->captionRect();
        // Access-key markers are stripped first because they are not drawn; e.g. a 200-wide box
        // whose caption ends at x 198 gives 198 + 4 - 200 = 2 from the corner term.
        const int drawn = QFontMetrics(box->captionFont())
                              .horizontalAdvance(platform::stripAccessKeys(box->title()));
        // The caption leaves the frame's corner on the right free.
        return std::max({0, drawn - caption.width(), caption.right() + 4 - box->width()});
    }
    if (const auto *item = qobject_cast<const QRadioButton *>(widget))
        return std::max(0, item->sizeHint().width() - item->width());
    // E.g. a 100-wide button has room 92, so a 95-pixel text gives 3.
    if (const auto *button = qobject_cast<const QPushButton *>(widget)) {
        // The style's frame and a few pixels of air on each side.
        const int room = button->width() - 8;
        return std::max(
            0,
            button->fontMetrics().horizontalAdvance(platform::stripAccessKeys(button->text()))
                - room);
    }
    return 0;
}

// What the control draws on, in its own coordinates: a picture its picture, a radio item its
// indicator and text; anything else its whole rectangle.
QRect drawnRect(const QWidget *widget)
{
    // A label showing only a pixmap anchored top-left draws just the pixmap's logical size,
    // clipped to the label; other alignments fall through to the whole rectangle.
    if (const auto *label = qobject_cast<const QLabel *>(widget); label && label->text().isEmpty()
        && !label->pixmap().isNull() && label->alignment() == (Qt::AlignLeft | Qt::AlignTop))
        return QRect(QPoint(0, 0), label->pixmap().deviceIndependentSize().toSize())
            .intersected(label->rect());
    if (const auto *picture = qobject_cast<const platform::Picture *>(widget)) {
        return QRect(QPoint(0, 0), picture->pixmap().deviceIndependentSize().toSize())
            .intersected(picture->rect());
    }
    if (const auto *item = qobject_cast<const QRadioButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(item);
        option.text = item->text();
        const QStyle *style = item->style();
        // The style's indicator rectangle joined with its focus rectangle, both computed with the
        // item's own text and state.
        return style->subElementRect(QStyle::SE_RadioButtonIndicator, &option, item)
            .united(style->subElementRect(QStyle::SE_RadioButtonFocusRect, &option, item));
    }
    return widget->rect();
}

QRect inWindow(const QWidget *widget, const QWidget *window)
{
    return drawnRect(widget).translated(widget->mapTo(window, QPoint(0, 0)));
}

bool isAncestor(const QWidget *ancestor, const QWidget *widget)
{
    for (const QWidget *up = widget->parentWidget(); up; up = up->parentWidget())
        if (up == ancestor)
            return true;
    return false;
}

// Whether frame is a group box or a panel, which frames the controls placed inside it.
bool isFrame(const QWidget *frame)
{
    // Only a plain QFrame counts, not its subclasses such as QLabel, so a label never exempts what
    // it overlaps; platform::Panel counts by its type.
    return qobject_cast<const QGroupBox *>(frame)
        || (frame->metaObject() == &QFrame::staticMetaObject
            || qobject_cast<const platform::Panel *>(frame));
}

// Whether widget lies inside the frame of the group box or panel (not on its frame line or
// caption).
bool insideFrame(const QWidget *frame, const QWidget *widget, const QWidget *window)
{
    const auto *group = qobject_cast<const platform::GroupBox *>(frame);
    // The inner area is the drawn rectangle less 2 px on each side; a group box also drops the
    // band above its frame line, e.g. frameTop 8 starts it 10 px down.
    const int top = group ? group->frameTop() + 2 : 2;
    return inWindow(frame, window).adjusted(2, top, -2, -2).contains(inWindow(widget, window));
}

} // namespace

QStringList layoutFaults(const QWidget *window)
{
    QStringList faults;
    const QList<const QWidget *> controls = placedControls(window);
    for (const QWidget *control : controls) {
        if (isHiddenName(control))
            continue;
        if (const int excess = textExcess(control))
            faults.append(QStringLiteral("%1: its text runs %2 px past its room")
                              .arg(name(control))
                              .arg(excess));
        const QWidget *parent = control->parentWidget();
        // geometry() is in the parent's coordinates, as is the parent's rect(), so this checks
        // that the control stays within the parent's area; every collected control has a parent
        // because it sits under window.
        if (!parent->rect().contains(control->geometry()))
            faults.append(
                QStringLiteral("%1: runs past the edge of %2").arg(name(control), name(parent)));
    }
    // Each unordered pair is compared once, and a control is not compared with its own ancestor.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QWidget *a = controls[i];
            const QWidget *b = controls[j];
            if (isHiddenName(a) || isHiddenName(b) || isAncestor(a, b) || isAncestor(b, a))
                continue;
            // Drawn rectangles are compared, so a picture's empty surroundings or a radio item's
            // unused width may overlap others freely.
            if (!inWindow(a, window).intersects(inWindow(b, window)))
                continue;
            if ((isFrame(a) && insideFrame(a, b, window))
                || (isFrame(b) && insideFrame(b, a, window)))
                continue;
            faults.append(QStringLiteral("%1 and %2 overlap").arg(name(a), name(b)));
        }
    }
    return faults;
}

} // namespace testsupport
