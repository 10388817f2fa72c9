#include "platform/widgets/accessible.h"

#include "platform/widgets/controls.h"
#include "platform/widgets/form.h"
#include "platform/widgets/speedbutton.h"
#include "platform/widgets/spinedit.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <tuple>

namespace platform {
namespace {

// A spin field as a spin box: its value, its limits and its steps of one.
class SpinEditAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit SpinEditAccessible(SpinEdit *edit)
        : QAccessibleWidget(edit, QAccessible::SpinBox)
    { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return spin()->value(); }
    void setCurrentValue(const QVariant &value) override { spin()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return spin()->maximum(); }
    QVariant minimumValue() const override { return spin()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return QString::number(spin()->value());
        return QAccessibleWidget::text(t);
    }

private:
    SpinEdit *spin() const { return static_cast<SpinEdit *>(widget()); }
};

constexpr const char *HiddenProperty = "hiddenFromScreenReaders";
constexpr const char *ToolBarProperty = "screenReaderToolBar";

bool isToolBarWindow(const QWidget *window)
{
    return window && window->property(ToolBarProperty).isValid();
}

// The controls on a window's tool bar, along the bar: the shown ones left to right, then top to
// bottom (a row or a column alike), then the hidden ones.
QWidgetList toolBarControls(const QWidget *window)
{
    QWidgetList controls;
    for (QObject *child : window->children()) {
        auto *control = qobject_cast<QWidget *>(child);
        // A menu or another pop-up of the window is a window of its own.
        if (control && !control->isWindow())
            controls.append(control);
    }
    const auto place = [window](const QWidget *control) {
        return std::tuple(!control->isVisibleTo(window), control->x(), control->y());
    };
    std::stable_sort(controls.begin(), controls.end(),
                     [&](const QWidget *a, const QWidget *b) { return place(a) < place(b); });
    return controls;
}

// The tool bar between a window and its controls. No widget of its own stands behind it: it is
// the window's client area, seen as a tool bar.
class ToolBarAccessible : public QAccessibleInterface
{
public:
    explicit ToolBarAccessible(QWidget *window)
        : m_window(window)
    { }

    bool isValid() const override { return !m_window.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_window->window()->windowHandle(); }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_window);
    }
    int childCount() const override { return int(toolBarControls(m_window).size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QWidgetList controls = toolBarControls(m_window);
        if (index < 0 || index >= controls.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(controls.at(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return int(toolBarControls(m_window).indexOf(static_cast<QWidget *>(child->object())));
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface *control = child(i);
            if (control && control->isValid() && control->rect().contains(x, y))
                return control;
        }
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        QWidget *focused = m_window->focusWidget();
        return focused && toolBarControls(m_window).contains(focused)
            ? QAccessible::queryAccessibleInterface(focused)
            : nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? m_window->property(ToolBarProperty).toString() : QString();
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        return QRect(m_window->mapToGlobal(QPoint(0, 0)), m_window->size());
    }
    QAccessible::Role role() const override { return QAccessible::ToolBar; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !m_window->isVisible();
        state.disabled = !m_window->isEnabled();
        return state;
    }

private:
    QPointer<QWidget> m_window;
};

// A form: a dialog, or a window when it has no title bar. A form presented as a tool bar holds
// its controls through that tool bar.
class FormAccessible : public QAccessibleWidget
{
public:
    explicit FormAccessible(Form *form)
        : QAccessibleWidget(form,
                            form->borderStyle() != BorderStyle::None ? QAccessible::Dialog
                                                                     : QAccessible::Window)
    { }
    ~FormAccessible() override
    {
        if (m_toolBar != 0)
            QAccessible::deleteAccessibleInterface(m_toolBar);
    }
    FormAccessible(const FormAccessible &) = delete;
    FormAccessible &operator=(const FormAccessible &) = delete;

    int childCount() const override
    {
        return isToolBarWindow(widget()) ? 1 : QAccessibleWidget::childCount();
    }
    QAccessibleInterface *child(int index) const override
    {
        if (!isToolBarWindow(widget()))
            return QAccessibleWidget::child(index);
        return index == 0 ? toolBar() : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!isToolBarWindow(widget()))
            return QAccessibleWidget::indexOfChild(child);
        QAccessibleInterface *bar = toolBar();
        return child && (child == bar || bar->indexOfChild(child) >= 0) ? 0 : -1;
    }

    // The tool bar, made when a screen reader first asks for it and gone with the form.
    QAccessibleInterface *toolBar() const
    {
        if (m_toolBar == 0)
            m_toolBar = QAccessible::registerAccessibleInterface(new ToolBarAccessible(widget()));
        return QAccessible::accessibleInterface(m_toolBar);
    }

private:
    mutable QAccessible::Id m_toolBar = 0;
};

// A speed button is a push button that a press clicks; on a form presented as a tool bar, its
// parent is that tool bar.
class SpeedButtonAccessible : public QAccessibleWidget
{
public:
    explicit SpeedButtonAccessible(SpeedButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    { }

    QAccessibleInterface *parent() const override
    {
        QWidget *holder = widget()->parentWidget();
        if (auto *form = qobject_cast<Form *>(holder); form && isToolBarWindow(form))
            if (QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form))
                return window->child(0);
        return QAccessibleWidget::parent();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (!widget()->isEnabled())
            return;
        if (action == pressAction())
            button()->animateClick();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    SpeedButton *button() const { return static_cast<SpeedButton *>(widget()); }
};

// The program as Qt describes it, less the windows left out for screen readers.
class ApplicationAccessible : public QAccessibleApplication
{
public:
    int childCount() const override { return int(windows().size()); }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(windows().indexOf(child->object())) : -1;
    }

    QAccessibleInterface *child(int index) const override
    {
        const QObjectList list = windows();
        if (index < 0 || index >= list.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(list.at(index));
    }

private:
    // Qt's own list: the top-level windows but pop-ups, each by its root object.
    static QObjectList windows()
    {
        QObjectList list;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->type() == Qt::Popup || window->type() == Qt::Desktop)
                continue;
            QAccessibleInterface *root = window->accessibleRoot();
            QObject *object = root ? root->object() : nullptr;
            if (object && !object->property(HiddenProperty).toBool())
                list.append(object);
        }
        return list;
    }
};

QAccessibleInterface *suiteAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("platform::Application"))
        return new ApplicationAccessible;
    if (className == QLatin1String("platform::SpinEdit"))
        return new SpinEditAccessible(static_cast<SpinEdit *>(object));
    // A picture is an image to a screen reader, as a label showing one is.
    if (className == QLatin1String("platform::Picture"))
        return new QAccessibleWidget(static_cast<Picture *>(object), QAccessible::Graphic);
    if (className == QLatin1String("platform::Form"))
        return new FormAccessible(static_cast<Form *>(object));
    if (className == QLatin1String("platform::SpeedButton"))
        return new SpeedButtonAccessible(static_cast<SpeedButton *>(object));
    return nullptr;
}

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(suiteAccessible);
}

void setAccessibleLabel(QWidget *control, const QString &caption)
{
    const QString name = stripAccessKeys(caption);
    control->setAccessibleName(name);
    if (auto *spin = qobject_cast<SpinEdit *>(control)) {
        spin->lineEdit()->setAccessibleName(name);
        spin->upButton()->setAccessibleName(QStringLiteral("More"));
        spin->downButton()->setAccessibleName(QStringLiteral("Less"));
    }
}

void hideFromScreenReaders(QWidget *window)
{
    window->setProperty(HiddenProperty, true);
}

void presentAsToolBar(Form *form, const QString &name)
{
    form->setProperty(ToolBarProperty, name);
}

} // namespace platform
