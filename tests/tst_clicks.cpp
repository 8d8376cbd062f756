#include "Calculators.h"
#include "CalculatorWindow.h"
#include "Twips.h"
#include "WindowDriver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace WindowDriver;

namespace {

// Points of a rectangle where users click besides the caption: the right
// end 3 px inside, the left end, and two far corners. The outermost rows
// and the right column are left out: there some neighbouring rectangles of
// the layout overlap by one pixel, and the later box is on top.
QList<QPoint> PointsAcross(const QRect& r)
{
    return {{r.right() - 3, r.center().y()}, {r.left(), r.center().y()}, {r.right() - 1, r.top() + 1},
            {r.left(), r.bottom() - 1}};
}

QString Where(const QWidget* widget, QPoint at)
{
    return QStringLiteral("%1 at %2,%3").arg(widget->objectName()).arg(at.x()).arg(at.y());
}

}  // namespace

// A click anywhere a box, an option or a label-button's frame is drawn does
// what a click on its caption does.
class ClicksTest : public QObject {
    Q_OBJECT
private slots:
    void wholeBoxTakesTheClick_data() { AddProgramRows(); }
    void wholeBoxTakesTheClick()
    {
        QFETCH(QString, program);
        const CalculatorDefinition& definition = DefinitionNamed(program);
        CalculatorWindow window(definition);
        window.show();
        for (const FlagSpec& flag : definition.Flags) {
            auto* box = window.findChild<QCheckBox*>(ToQString(flag.ControlName));
            QSignalSpy toggled(box, &QCheckBox::toggled);
            const QList<QPoint> points = PointsAcross(QRectOf(flag.Rect()));
            for (int i = 0; i < points.size(); ++i) {
                ClickAt(window, points[i]);
                const bool ticked = i % 2 == 0;
                QVERIFY2(box->isChecked() == ticked, qPrintable(Where(box, points[i])));
                QCOMPARE(window.Tally().State().Total, ticked ? FormatTotal(flag.Value) : "0");
            }
            QCOMPARE(toggled.count(), points.size());
        }
    }

    void wholeOptionTakesTheClick()
    {
        const CalculatorDefinition& definition = DefinitionNamed(QStringLiteral("tolvane"));
        CalculatorWindow window(definition);
        window.show();
        // Backwards, so that each click picks a level that is not yet selected
        // and every pass ends on level 1, where the window starts.
        for (int point = 0; point < 4; ++point) {
            for (auto option = definition.LevelOptions.rbegin(); option != definition.LevelOptions.rend(); ++option) {
                auto* button = window.findChild<QRadioButton*>(ToQString(option->ControlName));
                const QPoint at = PointsAcross(QRectOf(option->Rect())).at(point);
                ClickAt(window, at);
                QVERIFY2(button->isChecked(), qPrintable(Where(button, at)));
                QCOMPARE(window.Tally().State().Prefix, std::string(option->Prefix));
            }
        }
    }

    void everyFramePixelPressesItsButton_data() { AddProgramRows(); }
    void everyFramePixelPressesItsButton()
    {
        QFETCH(QString, program);
        const CalculatorDefinition& definition = DefinitionNamed(program);
        CalculatorWindow window(definition);
        window.show();
        QTRY_VERIFY(!Output(window)->text().isEmpty());
        const QImage shot = window.grab().toImage();
        double full = 0;
        for (const FlagSpec& flag : definition.Flags)
            full += flag.Value;
        const QRect all = FaceOf(window.findChild<QLabel*>("Label6"));
        const QRect reset = FaceOf(window.findChild<QLabel*>("Label1"));
        const QRect drawn = all.adjusted(-1, -1, 1, 1);
        const QRect inside = all.adjusted(2, 2, -2, -2);
        int pixels = 0;
        for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
            for (int x = drawn.left(); x <= drawn.right(); ++x) {
                const QPoint onAll(x, y);
                if (inside.contains(onAll))
                    continue;
                const QPoint onReset = onAll - all.topLeft() + reset.topLeft();
                QCOMPARE(RgbAt(shot, onAll.x(), onAll.y()), 0xFFFFFFu);
                QCOMPARE(RgbAt(shot, onReset.x(), onReset.y()), 0xFFFFFFu);
                ClickAt(window, onAll);
                QVERIFY2(window.Tally().State().Total == FormatTotal(full),
                         qPrintable(QStringLiteral("ALL frame at %1,%2").arg(x).arg(y)));
                ClickAt(window, onReset);
                QVERIFY2(window.Tally().State().Total == "0", qPrintable(QStringLiteral("Reset frame at %1,%2").arg(x).arg(y)));
                ++pixels;
            }
        }
        QCOMPARE(pixels, drawn.width() * drawn.height() - inside.width() * inside.height());
    }
};

QTEST_MAIN(ClicksTest)
#include "tst_clicks.moc"
