/*
 * Grabs the shown window at a device pixel ratio of 2 and probes single pixels on both sides of
 * each rule and of the Reset frame, so that a line of the wrong thickness or position fails.
 */
#include "Calculators.h"
#include "CalculatorWindow.h"
#include "Twips.h"

#include <QLabel>
#include <QTest>

// Run with QT_SCALE_FACTOR=2: the whole layout doubles in device pixels,
// the 3-pixel frames and rules with it.
class HiDpiTest : public QObject {
    Q_OBJECT
private slots:
    void layoutScalesUniformly_data() { AddProgramRows(); }
    void layoutScalesUniformly()
    {
        QFETCH(QString, program);
        const CalculatorDefinition& definition = DefinitionNamed(program);
        CalculatorWindow window(definition);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.devicePixelRatio(), 2.0);
        const QImage shot = window.grab().toImage();
        QCOMPARE(shot.size(), QSize(940, TwipsToPixels(definition.ClientHeight) * 2));

        for (int top : definition.RuleTops) {
            // A rule covers the logical rows y - 1 to y + 1, which become six device rows. For a
            // rule at 100 these are 198 to 203, so 197 and 204 must be black again.
            const int y = TwipsToPixels(top) * 2;
            for (int dy = -2; dy <= 3; ++dy)
                QCOMPARE(RgbAt(shot, 939, y + dy), 0xFFFFFFu);
            QCOMPARE(RgbAt(shot, 939, y - 3), 0x000000u);
            QCOMPARE(RgbAt(shot, 939, y + 4), 0x000000u);
        }
        const QRect reset = QRectOf(definition.ResetRect);
        // The frame straddles the left edge in the same way, with the label's grey face starting
        // at x + 4.
        const int x = reset.left() * 2;
        const int y = reset.center().y() * 2;
        QCOMPARE(RgbAt(shot, x - 3, y), 0x000000u);
        for (int dx = -2; dx <= 3; ++dx)
            QCOMPARE(RgbAt(shot, x + dx, y), 0xFFFFFFu);
        QCOMPARE(RgbAt(shot, x + 4, y), 0x404040u);
        QCOMPARE(FaceOf(window.findChild<QLabel*>("Label1")), reset);
    }
};

QTEST_MAIN(HiDpiTest)
#include "tst_hidpi.moc"
