/*
 * Makes a QLabel act as a push button, for the mouse and for screen readers. A left press is
 * remembered in pressed_ and the release decides whether it becomes a click, while the accessible
 * press action goes straight to click(), so both routes end in the same call.
 */
#include "LabelButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>

namespace {

// Screen readers see a button named by its caption that can be pressed.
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
    // Qt asks this factory about objects of other classes too; null leaves those to the other
    // factories.
    if (className == QLatin1String("LabelButton") && object && object->isWidgetType())
        return new LabelButtonAccessible(static_cast<LabelButton*>(object));
    return nullptr;
}

}  // namespace

LabelButton::LabelButton(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    // A function-local static runs its initialiser once, so later buttons do not install the
    // factory again.
    static const bool accessible = [] {
        QAccessible::installFactory(AccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
}

void LabelButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QLabel::mousePressEvent(event);
    pressed_ = true;
    event->accept();
}

void LabelButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return QLabel::mouseReleaseEvent(event);
    // Cleared before click(), so whatever the click sets off already finds the button released.
    pressed_ = false;
    event->accept();
    // Like a push button: letting go outside cancels the click.
    if (rect().contains(event->position().toPoint()))
        click();
}
