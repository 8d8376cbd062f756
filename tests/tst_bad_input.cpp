/*
 * Pastes and types junk into one text box of a shown window, then sends refresh ticks and checks
 * that the output line and the total are what they were before. The data function pairs the
 * calculators with their boxes and three payloads, and each row gets a new window.
 */
#include "Calculators.h"
#include "CalculatorWindow.h"
#include "WindowDriver.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>

using namespace WindowDriver;

namespace {

// Key presses carrying any text, control characters included, as an input
// method would deliver them.
void TypeText(QWidget* target, const QString& text)
{
    // Goes by UTF-16 unit, so a character outside the basic plane, such as the emoji in one
    // payload, arrives as two key presses.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}

}  // namespace

// Hostile text pasted or typed into every text box never reaches the total,
// and the next tick restores the line.
class BadInputTest : public QObject {
    Q_OBJECT
private slots:
    void pastedJunkNeverSticks_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("junk");
        const QString payloads[] = {QString(1 << 20, QLatin1Char('7')),
                                    QStringLiteral("\t\r\n\x01\x1b[2J\x7f\"; quit"),
                                    QStringLiteral("Ünïcødé € 漢字 😀 \u202e")};
        const char* names[] = {"1 MB", "control characters", "non-ASCII"};
        for (const QString& program : CalculatorNames())
            for (const char* box : {"Text1", "Text2", "Text3"})
                for (int i = 0; i < 3; ++i)
                    if (program == QLatin1String("tolvane") ? box == QByteArray("Text1") : true)
                        QTest::addRow("%s %s %s", qPrintable(program), box, names[i]) << program << box << payloads[i];
    }
    void pastedJunkNeverSticks()
    {
        QFETCH(QString, program);
        QFETCH(QString, box);
        QFETCH(QString, junk);
        CalculatorWindow window(DefinitionNamed(program));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // ALL makes the total non-zero, so a total lost to the junk would show. The tick then
        // brings the output box up to date before its line is saved for comparison.
        ClickLabel(window, "Label6");
        Tick(window);
        const QString line = Output(window)->text();
        const std::string total = window.Tally().State().Total;
        auto* target = window.findChild<QLineEdit*>(box);
        const QString before = target->text();

        QApplication::clipboard()->setText(junk);
        // The click gives the box focus, and Ctrl+A selects what is there so that the paste would
        // replace it. Only the first 64 characters are typed as well, one event each.
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        TypeText(target, junk.left(64));
        QCOMPARE(window.Tally().State().Total, total);
        // Shows that the junk really landed in the output box; otherwise the later check that the
        // line came back would prove nothing.
        if (box == QLatin1String("Text1"))
            QVERIFY(Output(window)->text() != line);

        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 1000; ++i)
            Tick(window);
        // The time covers all 1000 ticks together and is only logged, so a slow machine does not
        // fail the test.
        qInfo("1000 ticks after the junk: %lld us", clock.nsecsElapsed() / 1000);
        QCOMPARE(Output(window)->text(), line);
        QCOMPARE(window.Tally().State().Total, total);
        if (box != QLatin1String("Text1"))
            QCOMPARE(target->text(), before);
    }
};

QTEST_MAIN(BadInputTest)
#include "tst_bad_input.moc"
