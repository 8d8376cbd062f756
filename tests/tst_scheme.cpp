/*
 * Checks that a dark desktop palette leaves a calculator window's buttons pixel for pixel as they
 * were, and that their unchecked indicators keep enough contrast with black. For each row's
 * program one window is grabbed under the original application palette and a second under the dark
 * one, and each button's rectangle is compared between the two images. The contrast is then worked
 * out from the pixel in the middle of the indicator.
 */
#include "Calculators.h"
#include "CalculatorWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <cmath>

namespace {

QImage Shot(CalculatorWindow& window)
{
    window.show();
    auto* line = window.findChild<QLineEdit*>("Text1");
    // The output box stays empty until the first refresh, so a grab taken sooner could differ from
    // another merely by timing.
    if (!QTest::qWaitFor([line] { return !line->text().isEmpty(); }))
        return {};
    return window.grab().toImage();
}

// A dark desktop scheme, as a dark GTK or Plasma theme hands it to Qt.
QPalette DarkScheme()
{
    QPalette dark(QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Base, QColor(0x2D, 0x2D, 0x2D));
    dark.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9E));
    return dark;
}

// WCAG relative luminance and contrast ratio.
double Luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double ContrastOnBlack(QRgb rgb)
{
    // Black has luminance 0, which leaves 0.05 as the lower term: white gives 1.05 / 0.05 = 21,
    // and a ratio of 3 needs a luminance of 0.1.
    return (Luminance(rgb) + 0.05) / 0.05;
}

}  // namespace

// The window's look is its own: the desktop's scheme reaches only the
// heading and instruction boxes, which follow their system colour roles.
class SchemeTest : public QObject {
    Q_OBJECT
private slots:
    void indicatorsKeepTheirLookUnderADarkScheme_data() { AddProgramRows(); }
    void indicatorsKeepTheirLookUnderADarkScheme()
    {
        QFETCH(QString, program);
        const CalculatorDefinition& definition = DefinitionNamed(program);
        CalculatorWindow lightWindow(definition);
        const QImage light = Shot(lightWindow);
        const QPalette original = QApplication::palette();
        QApplication::setPalette(DarkScheme());
        CalculatorWindow window(definition);
        const QImage dark = Shot(window);
        // Put back before the checks, since a failing QVERIFY2 returns at once and would leave the
        // dark palette to the rows that follow.
        QApplication::setPalette(original);

        for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            const QRect area = button->geometry();
            QVERIFY2(dark.copy(area) == light.copy(area), qPrintable(button->objectName()));
            if (button->isChecked())
                continue;
            QStyleOptionButton option;
            option.initFrom(button);
            const auto element = qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonIndicator
                                                                      : QStyle::SE_CheckBoxIndicator;
            // The style answers in the button's own coordinates; adding the button's corner turns
            // them into a position in the grabbed image.
            const QPoint centre = button->style()->subElementRect(element, &option, button).center() + area.topLeft();
            const double contrast = ContrastOnBlack(RgbAt(dark, centre.x(), centre.y()));
            QVERIFY2(contrast >= 3.0, qPrintable(QStringLiteral("%1: %2:1").arg(button->objectName()).arg(contrast)));
        }
    }
};

QTEST_MAIN(SchemeTest)
#include "tst_scheme.moc"
