/*
 * Builds the window from each calculator's definition and checks it at three levels: the geometry,
 * text and palettes of its widgets, the pixels of a grabbed image, and the way focus moves under
 * Tab. Widgets are found by object name, so those names are part of what the tests rely on. Each
 * test makes its own window, but the application palette is shared by all of them, and the test
 * that changes it puts it back at the end.
 */
#include "Calculators.h"
#include "CalculatorLook.h"
#include "CalculatorWindow.h"
#include "Twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// Where everything sits and what colour it shows, against each definition.
class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void elementsSitOnTheirRectangles_data() { AddProgramRows(); }
    void elementsSitOnTheirRectangles()
    {
        QFETCH(QString, program);
        const CalculatorDefinition& definition = DefinitionNamed(program);
        CalculatorWindow window(definition);
        QCOMPARE(window.windowTitle(), ToQString(definition.Title));
        // The definition measures in twips, fifteen to a pixel, so a client height of 6000 would
        // give 400 pixels. The width is 470 for every calculator.
        QCOMPARE(window.size(), QSize(470, definition.ClientHeight / 15));
        QVERIFY(!window.windowIcon().isNull());
        for (const FlagSpec& flag : definition.Flags) {
            auto* box = window.findChild<QAbstractButton*>(ToQString(flag.ControlName));
            QVERIFY(box);
            QCOMPARE(box->text(), ToQString(flag.Caption));
            QCOMPARE(box->geometry(), QRectOf(flag.Rect()));
        }
        for (const LevelOption& option : definition.LevelOptions) {
            auto* button = window.findChild<QAbstractButton*>(ToQString(option.ControlName));
            QCOMPARE(button->text(), ToQString(option.Caption));
            QCOMPARE(button->geometry(), QRectOf(option.Rect()));
        }
        // The two labels are compared through FaceOf instead of geometry(), since the rectangle in
        // the definition is the label's face.
        QCOMPARE(FaceOf(window.findChild<QLabel*>("Label1")), QRectOf(definition.ResetRect));
        QCOMPARE(FaceOf(window.findChild<QLabel*>("Label6")), QRectOf(definition.AllRect));
        QCOMPARE(window.findChild<QLineEdit*>("Text1")->geometry(), QRectOf(definition.OutputRect));
        if (definition.Banner)
            QCOMPARE(window.findChild<QLabel*>("Picture1")->geometry(), QRectOf(definition.Banner->Rect));
        const QPalette system = QApplication::palette();
        for (const auto& [spec, name] : {std::pair{definition.Heading, "Text3"}, std::pair{definition.Instruction, "Text2"}}) {
            auto* box = window.findChild<QLineEdit*>(name);
            // The heading and the instruction are optional: the box has to exist exactly when the
            // definition has one, so a stray empty box fails as well as a missing one.
            QCOMPARE(box != nullptr, spec.has_value());
            if (!box)
                continue;
            QCOMPARE(box->text(), ToQString(spec->Text));
            QCOMPARE(box->geometry(), QRectOf(spec->Rect));
            QCOMPARE(box->palette().color(QPalette::Text), CalculatorLook::Resolve(spec->TextColour, system));
            // The background of these boxes takes the desktop's text colour, not its base colour.
            QCOMPARE(box->palette().color(QPalette::Base), system.color(QPalette::WindowText));
        }
    }

    void systemColoursFollowTheDesktopScheme()
    {
        const QPalette original = QApplication::palette();
        // The window is built before the scheme changes, so this checks that an open window
        // follows, not merely that a new one reads the palette correctly.
        CalculatorWindow window(DefinitionNamed(QStringLiteral("skerrin")));
        QPalette scheme = original;
        scheme.setColor(QPalette::WindowText, QColor(0x12, 0x34, 0x56));  // menu text
        scheme.setColor(QPalette::Window, QColor(0xAB, 0xCD, 0xEF));      // menu background
        QApplication::setPalette(scheme);
        auto* instruction = window.findChild<QLineEdit*>("Text2");
        QCOMPARE(instruction->palette().color(QPalette::Base), QColor(0x12, 0x34, 0x56));
        QCOMPARE(instruction->palette().color(QPalette::Text), QColor(0xAB, 0xCD, 0xEF));
        // The heading's red is a fixed colour, so the new scheme must leave it alone.
        QCOMPARE(window.findChild<QLineEdit*>("Text3")->palette().color(QPalette::Text), QColor(0xFF, 0x00, 0x00));
        // The palette belongs to the whole application, and elementsSitOnTheirRectangles reads it
        // too.
        QApplication::setPalette(original);
    }

    // Also run under a font configuration that holds the DejaVu family only,
    // with CAPTION_FAMILY naming the face the captions must then be drawn in
    // and CAPTION_FAMILY_PACKAGE the package that provides it.
    void captionsFitTheirBoxes_data() { AddProgramRows(); }
    void captionsFitTheirBoxes()
    {
        QFETCH(QString, program);
        CalculatorWindow window(DefinitionNamed(program));
        const QString family = qEnvironmentVariable("CAPTION_FAMILY");
        // Without CAPTION_FAMILY only the widths are checked, in whatever font the machine gives.
        if (!family.isEmpty()) {
            if (!QFontDatabase::families().contains(family))
                QFAIL(qPrintable(QStringLiteral("this machine has no \"%1\" face: install %2")
                                     .arg(family, qEnvironmentVariable("CAPTION_FAMILY_PACKAGE"))));
            // QFontInfo reports the font really in use after substitution, where the QFont itself
            // would only repeat the family that was asked for.
            QCOMPARE(QFontInfo(window.font()).family(), family);
        }
        const auto overflow = [](const QWidget* widget, const QString& text, int needs, int has) {
            return QStringLiteral("%1 \"%2\" needs %3 px, has %4").arg(widget->objectName(), text).arg(needs).arg(has);
        };
        // A button's size hint counts its mark and spacing along with the caption, so it can be
        // compared with the full width. The labels and line edits below are measured from their
        // text alone.
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            if (button->sizeHint().width() > button->width())
                QFAIL(qPrintable(overflow(button, button->text(), button->sizeHint().width(), button->width())));
        }
        for (QLabel* label : {window.findChild<QLabel*>("Label1"), window.findChild<QLabel*>("Label6")}) {
            const int needs = label->fontMetrics().horizontalAdvance(label->text());
            if (needs > label->contentsRect().width())
                QFAIL(qPrintable(overflow(label, label->text(), needs, label->contentsRect().width())));
        }
        for (const char* name : {"Text2", "Text3"}) {
            auto* box = window.findChild<QLineEdit*>(name);
            if (!box)
                continue;
            // QLineEdit keeps two pixels free on each side of its text.
            const int needs = box->fontMetrics().horizontalAdvance(box->text()) + 4;
            if (needs > box->width())
                QFAIL(qPrintable(overflow(box, box->text(), needs, box->width())));
        }
    }

    void windowShowsTheCommonLook_data() { AddProgramRows(); }
    void windowShowsTheCommonLook()
    {
        QFETCH(QString, program);
        const CalculatorDefinition& definition = DefinitionNamed(program);
        CalculatorWindow window(definition);
        window.show();
        // The output box may still be empty just after show(), so this runs the event loop until
        // it has text; the image is grabbed only then.
        QTRY_VERIFY(!window.findChild<QLineEdit*>("Text1")->text().isEmpty());
        const QImage shot = window.grab().toImage();
        const QRect reset = QRectOf(definition.ResetRect);
        const QRect output = QRectOf(definition.OutputRect);
        QCOMPARE(RgbAt(shot, 2, output.top() - 4), 0x000000u);  // background, above the output box
        QCOMPARE(RgbAt(shot, reset.left(), reset.center().y()), 0xFFFFFFu);  // frame, left edge
        QCOMPARE(RgbAt(shot, reset.right(), reset.top() + 1), 0xFFFFFFu);  // frame, top right
        QCOMPARE(RgbAt(shot, reset.left() + 4, reset.top() + 4), 0x404040u);  // label face
        QCOMPARE(RgbAt(shot, output.left() + 4, output.center().y()), 0x404040u);
        if (definition.Heading) {
            const QRect heading = QRectOf(definition.Heading->Rect);
            const QRgb colour = definition.Heading->TextColour.Rgb;
            bool shown = false;
            // Smoothed glyph edges blend with the background, so the scan looks for a single pixel
            // of the exact colour and stops at the first.
            for (int y = heading.top(); y <= heading.bottom() && !shown; ++y)
                for (int x = heading.left(); x <= heading.right() && !shown; ++x)
                    shown = RgbAt(shot, x, y) == colour;
            QVERIFY2(shown, "the heading's colour shows nowhere in its box");
        }
        if (definition.Banner) {
            const QRect banner = QRectOf(definition.Banner->Rect);
            int red = 0;
            // Each comparison adds 0 or 1, so this counts the pure red pixels, of which there must
            // be at least 501.
            for (int y = banner.top(); y <= banner.bottom(); ++y)
                for (int x = banner.left(); x <= banner.right(); ++x)
                    red += RgbAt(shot, x, y) == 0xFF0000u;
            QVERIFY2(red > 500, "the banner's red letters do not show");
        }
        for (int top : definition.RuleTops) {
            const int y = TwipsToPixels(top);
            // The columns are the first, the middle and the last of the 470, so the rule has to
            // span the whole window. The two checks after the loop cover the rows above and below,
            // which make it three pixels thick.
            for (int x : {0, 235, 469})
                QCOMPARE(RgbAt(shot, x, y), 0xFFFFFFu);
            QCOMPARE(RgbAt(shot, 469, y - 1), 0xFFFFFFu);
            QCOMPARE(RgbAt(shot, 469, y + 1), 0xFFFFFFu);
        }
    }

    void tabVisitsTheDefinitionOrder_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("order");
        QStringList tolvane;
        // The order is the definition's and not numeric: the levels and the output line come
        // between Check16 and Check17, and Check22 is the very last stop. Each level is a stop of
        // its own, which gives 37 in all.
        for (int n = 1; n <= 16; ++n)
            tolvane << QStringLiteral("Check%1").arg(n);
        tolvane << "Option1" << "Option2" << "Option3" << "Option4" << "Option5" << "Text1";
        for (int n : {17, 18, 19, 20, 21, 23, 24, 25, 26, 27, 28, 29, 30, 31, 22})
            tolvane << QStringLiteral("Check%1").arg(n);
        QTest::newRow("tolvane") << "tolvane" << tolvane;
        const auto checks = [](std::initializer_list<int> numbers) {
            QStringList names;
            for (int n : numbers)
                names << QStringLiteral("Check%1").arg(n);
            return names;
        };
        QTest::newRow("skerrin") << "skerrin"
                                 << checks({2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}) + QStringList{"Text1"} +
                                        checks({18, 19, 6});
        QTest::newRow("pallowen") << "pallowen"
                                  << checks({1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}) + QStringList{"Text1"} +
                                         checks({17, 18, 5});
        QTest::newRow("dunmerle") << "dunmerle"
                                  << checks({6, 7}) + QStringList{"Text1"} + checks({5, 10, 9, 4, 12, 11, 13});
    }
    void tabVisitsTheDefinitionOrder()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, order);
        CalculatorWindow window(DefinitionNamed(program));
        window.show();
        // QApplication::focusWidget() is null while no window of the application is active, and
        // the loop below dereferences it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QStringList visited;
        // One round more than there are controls, so that the last name recorded is the first
        // control again after the wrap.
        for (int i = 0; i <= order.size(); ++i) {
            visited << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, order + QStringList{order.first()});
        // The loop pressed Tab once more after recording the wrap, so focus is on the second
        // control and one step back reaches the first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), order.first());
        // Shift+Tab from the first control wraps round to the last.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), order.last());
    }
};

QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
