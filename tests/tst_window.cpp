/*
 * Drives real calculator windows with clicks and keys, and checks that the boxes, the tally and
 * the output line agree. The tally's total follows a box at once, while the output line is
 * rewritten only when the window's timer ticks; so totals are compared directly and output lines
 * are mostly polled with the QTRY macros, which keep the event loop running. A fresh window is
 * made before each test function or data row and destroyed after it, and tests that need another
 * program build their own.
 */
#include "Calculators.h"
#include "CalculatorWindow.h"
#include "Examples.h"
#include "WindowDriver.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace WindowDriver;

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void init() { window_ = std::make_unique<CalculatorWindow>(DefinitionNamed(QStringLiteral("tolvane"))); }
    void cleanup() { window_.reset(); }

    void userClicksReproduceEveryExample_data() { AddExampleRows(); }
    void userClicksReproduceEveryExample()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, steps);
        QFETCH(QString, line);
        CalculatorWindow window(DefinitionNamed(program));
        window.show();
        for (const QString& step : steps)
            RunStep(window, step);
        QTRY_COMPARE(Output(window)->text(), line);
    }

    void outputIsEmptyBeforeTheFirstTick()
    {
        // Nothing has run the event loop since the window was built, so no tick can have come yet.
        // This comparison has to stay ahead of the QTRY one, which lets the timer run.
        QCOMPARE(Output(*window_)->text(), QString());
        QTRY_COMPARE(Output(*window_)->text(), QStringLiteral("set vk_adminControl1 \"0\""));
    }

    void spaceTogglesTheFocusedBox()
    {
        window_->show();
        // Key focus belongs to the active window; until this one is active, focusWidget() would
        // not report the box.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QCheckBox* first = BoxCaptioned(*window_, QStringLiteral("AdminTele"));
        QCOMPARE(QApplication::focusWidget(), first);
        QTest::keyClick(first, Qt::Key_Space);
        QVERIFY(first->isChecked());
        QCOMPARE(window_->Tally().State().Total, "1");
    }

    void settingTheSameStateRunsNothing()
    {
        // The flag at index 13 has the value 2^13 = 8192, the total expected below.
        const FlagSpec& slay = window_->Definition().Flags[13];
        QSignalSpy toggled(BoxCaptioned(*window_, QStringLiteral("Slay")), &QCheckBox::toggled);
        window_->SetFlagState(slay, FlagState::Unticked);
        QCOMPARE(window_->Tally().State().Total, "0");
        window_->SetFlagState(slay, FlagState::Ticked);
        QCOMPARE(window_->Tally().State().Total, "8192");
        window_->SetFlagState(slay, FlagState::Ticked);
        QCOMPARE(window_->Tally().State().Total, "8192");
        // The box itself must have toggled just once: setting Unticked at the start and Ticked a
        // second time are not changes.
        QCOMPARE(toggled.count(), 1);
    }

    void labelButtonsAnswerOnTheirFrameEdge_data()
    {
        QTest::addColumn<QPoint>("corner");
        QTest::newRow("top left") << QPoint(0, 0);
        // The face is 855 by 255 twips, which at 96 dpi is 57 by 17 pixels (855 * 96 / 1440 = 57),
        // so 56 and 16 are its last column and row.
        QTest::newRow("bottom right") << QPoint(56, 16);
        QTest::newRow("bottom left") << QPoint(0, 16);
    }
    void labelButtonsAnswerOnTheirFrameEdge()
    {
        QFETCH(QPoint, corner);
        window_->show();
        ClickLabel(*window_, "Label6", corner);
        // 2147483647 is 2^31 - 1, the sum of 31 boxes. All comes first so that the reset after it
        // has something to clear.
        QCOMPARE(window_->Tally().State().Total, "2147483647");
        ClickLabel(*window_, "Label1", corner);
        QCOMPARE(window_->Tally().State().Total, "0");
        QVERIFY(!BoxCaptioned(*window_, QStringLiteral("Who IP"))->isChecked());
    }

    void labelButtonsNeverTakeFocus()
    {
        for (const char* name : {"Label1", "Label6"})
            QCOMPARE(window_->findChild<QLabel*>(QString::fromLatin1(name))->focusPolicy(), Qt::NoFocus);
    }

    void typedTextIsReplacedAtTheNextTick()
    {
        window_->show();
        QLineEdit* output = Output(*window_);
        QTRY_VERIFY(!output->text().isEmpty());
        const QString line = output->text();
        output->setFocus();
        QTest::keyClicks(output, QStringLiteral("999"));
        // Compared straight after typing, because the next tick wipes the digits out again. They
        // land at the end of the line, where the cursor stands.
        QCOMPARE(output->text(), line + QStringLiteral("999"));
        QTRY_COMPARE(output->text(), line);
        QCOMPARE(window_->Tally().State().Total, "0");
    }

    void typingIntoHeadingOrInstructionChangesNothing_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("box");
        // Three programs by two boxes make six rows. A program listed here must have both Text2
        // and Text3, as the test uses the box it finds without checking for null.
        for (const char* program : {"skerrin", "pallowen", "dunmerle"})
            for (const char* box : {"Text2", "Text3"})
                QTest::addRow("%s %s", program, box) << QString::fromLatin1(program) << QString::fromLatin1(box);
    }
    void typingIntoHeadingOrInstructionChangesNothing()
    {
        QFETCH(QString, program);
        QFETCH(QString, box);
        CalculatorWindow window(DefinitionNamed(program));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* text = window.findChild<QLineEdit*>(box);
        const QString caption = text->text();
        QTRY_VERIFY(!Output(window)->text().isEmpty());
        const QString line = Output(window)->text();
        QTest::mouseClick(text, Qt::LeftButton);
        QTest::keyClicks(text, QStringLiteral("123"));
        QTest::keyClick(text, Qt::Key_Backspace);
        // Nothing is expected to change, so polling would succeed at once and prove little. A
        // fixed wait gives the event loop time to show a late reaction to the keys.
        QTest::qWait(20);
        QCOMPARE(text->text(), caption);
        QCOMPARE(Output(window)->text(), line);
        QCOMPARE(window.Tally().State().Total, "0");
    }

private:
    std::unique_ptr<CalculatorWindow> window_;
};

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
