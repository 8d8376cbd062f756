// Renders each calculator window, as it looks after its first refresh, to
// a PNG: render-windows OUTPUT_DIR   (run with QT_QPA_PLATFORM=offscreen).

#include "AllCalculators.h"
#include "CalculatorWindow.h"
#include "QtText.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTest>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // A fixed style keeps the images from depending on the style the platform would pick.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QDir output(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    for (const NamedCalculator& calculator : AllCalculators()) {
        CalculatorWindow window(calculator.Definition);
        window.show();
        auto* line = window.findChild<QLineEdit*>(QStringLiteral("Text1"));
        // Grabbing before the first refresh would save an empty output box. A wait that times out
        // ends the whole run with 1, leaving the images already written.
        if (!QTest::qWaitFor([line] { return !line->text().isEmpty(); }))
            return 1;
        const QString path = output.filePath(QStringLiteral("%1.png").arg(ToQString(calculator.Program)));
        // The output directory is not created here, so a missing one makes save() fail and the
        // program return 1.
        if (!window.grab().save(path))
            return 1;
        std::printf("%s\n", qPrintable(path));
    }
    return 0;
}
