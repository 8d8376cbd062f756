#include "RunCalculator.h"

#include "CalculatorWindow.h"
#include "Version.h"

#include <QApplication>
#include <QStyleFactory>

int RunCalculator(int argc, char* argv[], const CalculatorDefinition& definition)
{
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QString::fromLatin1(VersionText));
    // One style everywhere, so the captions fit the same on every desktop.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    CalculatorWindow window(definition);
    window.show();
    return app.exec();
}
