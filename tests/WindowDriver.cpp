/*
 * Finds a window's controls by object name and sends them simulated clicks and timer events.
 * Captions are first turned into control names through the window's definition, so an unknown
 * caption throws before any click is sent.
 */
#include "WindowDriver.h"

#include "Calculators.h"
#include "Scenario.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

namespace WindowDriver {

QCheckBox* BoxCaptioned(CalculatorWindow& window, const QString& caption)
{
    const FlagSpec& flag = FlagCaptioned(window.Definition(), caption);
    return window.findChild<QCheckBox*>(ToQString(flag.ControlName));
}

QRadioButton* OptionCaptioned(CalculatorWindow& window, const QString& caption)
{
    const LevelOption& option = LevelCaptioned(window.Definition(), caption);
    return window.findChild<QRadioButton*>(ToQString(option.ControlName));
}

QLineEdit* Output(CalculatorWindow& window)
{
    return window.findChild<QLineEdit*>(QStringLiteral("Text1"));
}

void ClickBox(QCheckBox* box)
{
    // On the indicator, where every user's click lands whatever the caption.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

void ClickLabel(CalculatorWindow& window, const char* name, QPoint at)
{
    auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
    QTest::mouseClick(label, Qt::LeftButton, {}, at == QPoint(-1, -1) ? label->rect().center() : at);
}

void RunStep(CalculatorWindow& window, const QString& text)
{
    const Step step = ParseStep(text);
    switch (step.kind) {
    case Step::Kind::Reset:
        return ClickLabel(window, "Label1");
    case Step::Kind::All:
        return ClickLabel(window, "Label6");
    case Step::Kind::Level: {
        QRadioButton* option = OptionCaptioned(window, step.caption);
        return QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }
    case Step::Kind::Box:
        return ClickBox(BoxCaptioned(window, step.caption));
    }
}

void Tick(CalculatorWindow& window)
{
    auto* timer = window.findChild<QTimer*>(QStringLiteral("Timer1"));
    // QTimer emits timeout only for an event with its own id, so the id is read from the timer.
    // sendEvent delivers the event before it returns, with no wait for the event loop.
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

void ClickAt(CalculatorWindow& window, QPoint at)
{
    QWidget* target = window.childAt(at);
    // childAt gives null where no child lies; the window itself then takes the click.
    if (!target)
        target = &window;
    // mouseClick wants the target's own coordinates: for a direct child at (100, 40), window point
    // (110, 45) becomes (10, 5).
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, at));
}

QString TickedSum(CalculatorWindow& window)
{
    // Object names are gathered, not captions, because ExpectedTotal reads the bit from the name:
    // numbers 4 and 6 give 8 + 32 = 40.
    QStringList ticked;
    for (QCheckBox* box : window.findChildren<QCheckBox*>())
        if (box->isChecked())
            ticked << box->objectName();
    return ExpectedTotal(ticked);
}

}  // namespace WindowDriver
