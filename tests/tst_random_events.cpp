/*
 * Sends random clicks, keys, pasted and typed text and ticks to a calculator window and checks
 * after each event that its state and its widgets still agree. The test slot builds a window for
 * each data row and lends it, with the random generator, to two helpers through member pointers.
 * RandomEvent performs an event and returns a short description; BrokenInvariant then returns the
 * first rule that fails, or nothing. The description also steers the check, since the word "tick"
 * demands that the output match the state. Failures are gathered first and raised at the end, so
 * one run can report several.
 */
#include "Calculators.h"
#include "CalculatorWindow.h"
#include "WindowDriver.h"

#include <QClipboard>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace WindowDriver;

// Random user events on every window, from a printed seed that replays the
// run: RANDOM_SEED=N. RANDOM_EVENTS sets the count per window.
class RandomEventsTest : public QObject {
    Q_OBJECT
private slots:
    void randomEventsKeepEveryInvariant_data() { AddProgramRows(); }
    void randomEventsKeepEveryInvariant()
    {
        QFETCH(QString, program);
        const int events = qEnvironmentVariableIsSet("RANDOM_EVENTS") ? qEnvironmentVariableIntValue("RANDOM_EVENTS") : 3000;
        const quint32 seed = qEnvironmentVariableIsSet("RANDOM_SEED")
                                 ? qgetenv("RANDOM_SEED").toUInt()
                                 : QRandomGenerator::global()->generate();
        // All choices of a run are drawn from this one generator, so adding, dropping or
        // reordering a draw in RandomEvent changes what an older seed replays.
        QRandomGenerator random(seed);
        CalculatorWindow window(DefinitionNamed(program));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Both pointers refer to locals of this slot, so the helpers may be called only while it
        // runs.
        window_ = &window;
        random_ = &random;
        // The same test object serves all data rows, so the failures of the row before must go.
        failures_.clear();

        // A broken state tends to stay broken and would be reported again at each event; ten
        // failures are enough to show the first cause.
        for (int event = 0; event < events && failures_.size() < 10; ++event) {
            const QString what = RandomEvent();
            const QString broken = BrokenInvariant(what == QLatin1String("tick"));
            if (!broken.isEmpty())
                failures_ << QStringLiteral("event %1 (%2): %3").arg(event).arg(what, broken);
        }
        // The seed is printed before the check, because QVERIFY2 leaves the function when it
        // fails.
        qInfo("%s: %d events, %lld failures, seed %u", qPrintable(program), events, failures_.size(), seed);
        QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join(QLatin1Char('\n'))));
    }

private:
    QString RandomEvent()
    {
        QRandomGenerator& r = *random_;
        // The ranges below split 0 to 99 into 35% clicks, 10% edge clicks, 25% keys, 10% text
        // entry and 20% ticks.
        const int kind = r.bounded(100);
        // With no widget in focus the window itself takes the key.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window_;
        if (kind < 35) {
            const QPoint at(r.bounded(window_->width()), r.bounded(window_->height()));
            ClickAt(*window_, at);
            return QStringLiteral("click %1,%2").arg(at.x()).arg(at.y());
        }
        if (kind < 45) {
            // On a control's very edge, where frames and neighbours meet.
            const auto children = window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            // Direct children have their geometry in the window's own coordinates, so the point
            // needs no mapping. QRect's right() is the last column inside: left 10 and width 20
            // give 10 or 29.
            const QRect g = children.at(r.bounded(children.size()))->geometry();
            const QPoint at(r.bounded(2) ? g.left() : g.right(), g.top() + r.bounded(g.height()));
            // A child may reach past the window; then no click is sent, but the event still counts
            // and is still checked.
            if (window_->rect().contains(at))
                ClickAt(*window_, at);
            return QStringLiteral("edge click %1,%2").arg(at.x()).arg(at.y());
        }
        if (kind < 70) {
            static const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
                {Qt::Key_Tab, {}},   {Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Space, {}},
                {Qt::Key_Left, {}},  {Qt::Key_Right, {}},  {Qt::Key_Up, {}},   {Qt::Key_Down, {}},
                {Qt::Key_A, {}},     {Qt::Key_Q, {}},      {Qt::Key_A, Qt::ControlModifier},
                {Qt::Key_C, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier}, {Qt::Key_X, Qt::ControlModifier},
                {Qt::Key_Backspace, {}}, {Qt::Key_Return, {}}, {Qt::Key_Home, Qt::ShiftModifier}};
            const auto& [key, modifiers] = keys[r.bounded(int(std::size(keys)))];
            QTest::keyClick(focus, key, modifiers);
            return QStringLiteral("key %1 on %2").arg(key).arg(focus->objectName());
        }
        if (kind < 80) {
            const auto boxes = window_->findChildren<QLineEdit*>();
            QLineEdit* box = boxes.at(r.bounded(boxes.size()));
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(r.bounded(box->width()), box->height() / 2));
            if (r.bounded(2)) {
                // A tab, a quote, letters outside ASCII and a fresh number: text that must change
                // neither the total nor the prefix.
                QApplication::clipboard()->setText(QStringLiteral("12\t\"é漢 %1").arg(r.generate()));
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                return QStringLiteral("paste into %1").arg(box->objectName());
            }
            QTest::keyClicks(box, QStringLiteral("set 99 \"x\""));
            return QStringLiteral("typing into %1").arg(box->objectName());
        }
        Tick(*window_);
        return QStringLiteral("tick");
    }

    // Returns the first broken rule in words, or an empty string when all hold.
    QString BrokenInvariant(bool afterTick)
    {
        const TallyState& state = window_->Tally().State();
        const QString total = QString::fromStdString(state.Total);
        // Accepts "0" or up to ten digits without a leading zero, so "", "-1" and "007" fail; the
        // largest 32-bit value, 4294967295, still fits.
        static const QRegularExpression plainDigits(QStringLiteral("^(0|[1-9][0-9]{0,9})$"));
        if (!plainDigits.match(total).hasMatch())
            return QStringLiteral("total is not plain digits: ") + total;
        if (total != TickedSum(*window_))
            return QStringLiteral("total %1, ticked boxes sum to %2").arg(total, TickedSum(*window_));
        const QString prefix = QString::fromStdString(state.Prefix);
        const auto options = window_->findChildren<QRadioButton*>();
        if (options.isEmpty()) {
            if (prefix.toStdString() != window_->Definition().InitialPrefix)
                return QStringLiteral("prefix changed to ") + prefix;
        } else {
            QStringList selected;
            for (QRadioButton* option : options)
                if (option->isChecked())
                    selected << option->text();
            // Exactly one must be checked; this also makes selected.first() below valid.
            if (selected.size() != 1)
                return QStringLiteral("%1 levels selected").arg(selected.size());
            // The last character of the label picks the variable: a label ending in 3 gives "set
            // vk_adminControl3".
            const QString variable = QStringLiteral("set vk_adminControl") + selected.first().right(1);
            // The prefix ends in a blank; for the variable ending in 1 it is also accepted without
            // one.
            if (prefix != variable + QLatin1Char(' ') && !(prefix == variable && variable.endsWith(QLatin1Char('1'))))
                return QStringLiteral("prefix '%1' with %2 selected").arg(prefix, selected.first());
        }
        const QString line = Output(*window_)->text();
        // Between ticks the output may lag behind the state, so it is compared only right after
        // one.
        if (afterTick && line.toStdString() != window_->Tally().ComposeCommandLine())
            return QStringLiteral("output '%1' after a tick").arg(line);
        return {};
    }

    CalculatorWindow* window_ = nullptr;
    QRandomGenerator* random_ = nullptr;
    QStringList failures_;
};

QTEST_MAIN(RandomEventsTest)
#include "tst_random_events.moc"
