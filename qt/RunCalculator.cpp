#include "RunCalculator.h"

#include "CalculatorWindow.h"
#include "QtText.h"
#include "Version.h"

#include <QApplication>
#include <QStyleFactory>

int RunCalculator(int argc, char* argv[], const CalculatorDefinition& definition, std::string_view desktopEntryId)
{
    // The programs take no arguments. Qt sees the program name only, so none
    // of its own options (-stylesheet FILE, -reverse, ...) reads a file or
    // changes the window.
    static char fallbackName[] = "calculator";
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationVersion(QString::fromLatin1(VersionText));
    QGuiApplication::setDesktopFileName(ToQString(desktopEntryId));
    // One style everywhere, so the captions fit the same on every desktop.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    CalculatorWindow window(definition);
    window.show();
    return app.exec();
}
