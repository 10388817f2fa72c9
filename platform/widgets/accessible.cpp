#include "platform/widgets/accessible.h"

#include "platform/widgets/controls.h"
#include "platform/widgets/form.h"
#include "platform/widgets/spinedit.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QWindow>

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
    if (className == QLatin1String("platform::Form")) {
        auto *form = static_cast<Form *>(object);
        const bool titled = form->borderStyle() != BorderStyle::None;
        return new QAccessibleWidget(form, titled ? QAccessible::Dialog : QAccessible::Window);
    }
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

} // namespace platform
