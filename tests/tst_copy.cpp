/*
 * Drives a real tolvane window with its timer running. Before each test init() builds a new
 * window, ticks one box and waits for the resulting line; the tests then select text, let ticks
 * pass and compare the clipboard or the output.
 */
#include "Calculators.h"
#include "CalculatorWindow.h"
#include "WindowDriver.h"

#include <QClipboard>
#include <QTest>

#include <memory>

using namespace WindowDriver;

// The output box is rewritten every millisecond; a selection the user makes
// must survive the ticks so the line can be copied.
class CopyTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        window_ = std::make_unique<CalculatorWindow>(DefinitionNamed(QStringLiteral("tolvane")));
        window_->show();
        // Key presses and focus need an active window, so nothing is sent before it is.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        ClickBox(BoxCaptioned(*window_, QStringLiteral("Slay")));
        QTRY_COMPARE(Output(*window_)->text(), Line);
        // Emptied so that a line copied by an earlier test cannot satisfy the clipboard check.
        QApplication::clipboard()->clear();
    }
    void cleanup() { window_.reset(); }

    void keyboardSelectionSurvivesTicksAndCopies()
    {
        QLineEdit* output = Output(*window_);
        output->setFocus();
        QTest::keyClick(output, Qt::Key_Home);
        QTest::keyClick(output, Qt::Key_End, Qt::ShiftModifier);
        QTest::qWait(100);
        QCOMPARE(output->selectedText(), Line);
        QTest::keyClick(output, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), Line);
    }

    void mouseSelectionSurvivesTicksAndCopies()
    {
        QLineEdit* output = Output(*window_);
        const int y = output->height() / 2;
        QTest::mouseDClick(output, Qt::LeftButton, {}, QPoint(output->width() / 2, y));
        QTest::mousePress(output, Qt::LeftButton, {}, QPoint(2, y));
        QTest::mouseMove(output, QPoint(output->width() / 2, y));
        // Waiting in the middle of the drag lets ticks arrive while the button is still down.
        QTest::qWait(50);
        QTest::mouseMove(output, QPoint(output->width() - 2, y));
        QTest::mouseRelease(output, Qt::LeftButton, {}, QPoint(output->width() - 2, y));
        QTest::qWait(100);
        QCOMPARE(output->selectedText(), Line);
        QTest::keyClick(output, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), Line);
    }

    void aChangedLineStillReplacesTheSelection()
    {
        QLineEdit* output = Output(*window_);
        output->selectAll();
        ClickBox(BoxCaptioned(*window_, QStringLiteral("Slay")));
        // Unticking takes the 8192 away again. The selection must not hold back a line that really
        // differs, so the new text has to appear at a later tick.
        QTRY_COMPARE(output->text(), QStringLiteral("set vk_adminControl1 \"0\""));
    }

private:
    const QString Line = QStringLiteral("set vk_adminControl1 \"8192\"");
    std::unique_ptr<CalculatorWindow> window_;
};

QTEST_MAIN(CopyTest)
#include "tst_copy.moc"
