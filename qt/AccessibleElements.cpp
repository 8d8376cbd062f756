/*
 * Supplies Qt with accessible interfaces for two widget classes, picked by class name. A press
 * asked for through doAction ends in LabelButton::click, so it emits the same clicked signal as
 * the mouse does.
 */
#include "AccessibleElements.h"

#include "LabelButton.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class LabelButtonAccessible final : public QAccessibleWidget {
public:
    explicit LabelButtonAccessible(LabelButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<LabelButton*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            static_cast<LabelButton*>(widget())->click();
    }
};

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("LabelButton"))
        return new LabelButtonAccessible(static_cast<LabelButton*>(widget));
    if (className == QLatin1String("CalculatorWindow"))
        return new QAccessibleWidget(widget, QAccessible::Window);
    // Null leaves the object to Qt's other factories, so ordinary widgets keep their usual
    // interfaces.
    return nullptr;
}

}  // namespace

void InstallAccessibleElements()
{
    // The static's initialiser runs on the first call only, so the factory is registered once
    // however many windows are constructed.
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
