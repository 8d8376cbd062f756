/*
 * Asks Qt's accessibility interfaces for the names, roles and actions of a window's controls, once
 * per calculator, and then works the two label-buttons through those interfaces alone. The windows
 * are never shown, as the queries need only the widgets.
 */
#include "Calculators.h"
#include "CalculatorWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// What a screen reader is told about each element, and that the
// label-buttons can be pressed through accessibility.
class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlHasASpokenName_data() { AddProgramRows(); }
    void everyControlHasASpokenName()
    {
        QFETCH(QString, program);
        CalculatorWindow window(DefinitionNamed(program));
        QCOMPARE(QAccessible::queryAccessibleInterface(&window)->role(), QAccessible::Window);
        // Covers buttons at any depth in the window. The spoken name must equal the caption, and a
        // button that is neither a check box nor a radio button fails the test.
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
            QVERIFY(face);
            QCOMPARE(face->text(QAccessible::Name), button->text());
            QVERIFY(face->role() == QAccessible::CheckBox || face->role() == QAccessible::RadioButton);
        }
        for (const char* name : {"Label1", "Label6"}) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window.findChild<QLabel*>(name));
            QCOMPARE(face->role(), QAccessible::Button);
            QCOMPARE(face->text(QAccessible::Name), window.findChild<QLabel*>(name)->text());
            // Checked before the next line uses it: QVERIFY leaves the test on failure, so a null
            // action interface is never followed.
            QVERIFY(face->actionInterface());
            QCOMPARE(face->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        }
        QAccessibleInterface* output = QAccessible::queryAccessibleInterface(window.findChild<QLineEdit*>("Text1"));
        QCOMPARE(output->text(QAccessible::Name), QStringLiteral("Command line"));
        QCOMPARE(output->role(), QAccessible::EditableText);
    }

    void pressingTheLabelButtonsRunsThem()
    {
        CalculatorWindow window(DefinitionNamed(QStringLiteral("pallowen")));
        const auto press = [&](const char* name) {
            QAccessible::queryAccessibleInterface(window.findChild<QLabel*>(name))
                ->actionInterface()
                ->doAction(QAccessibleActionInterface::pressAction());
        };
        // Label6 is ALL, and pallowen's 18 bits give 2^18 - 1 = 262143. The total is compared
        // straight away, so a press must take effect before doAction returns.
        press("Label6");
        QCOMPARE(window.Tally().State().Total, "262143");
        press("Label1");
        QCOMPARE(window.Tally().State().Total, "0");
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
