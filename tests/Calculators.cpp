/*
 * Gives the tests shared lookups over the calculators' definitions, plus helpers for pixels, label
 * faces and expected sums. An unknown program name throws, so a misspelt one fails at the lookup.
 */
#include "Calculators.h"

#include "AllCalculators.h"
#include "QtText.h"

#include <QLabel>
#include <QTest>

#include <cstdint>
#include <stdexcept>

const CalculatorDefinition& DefinitionNamed(const QString& program)
{
    for (const NamedCalculator& calculator : AllCalculators())
        if (ToQString(calculator.Program) == program)
            return calculator.Definition;
    throw std::invalid_argument("unknown calculator");
}

QStringList CalculatorNames()
{
    QStringList names;
    for (const NamedCalculator& calculator : AllCalculators())
        names << ToQString(calculator.Program);
    return names;
}

QRgb RgbAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

QRect FaceOf(const QLabel* label)
{
    return label->geometry().marginsRemoved(label->contentsMargins());
}

void AddProgramRows()
{
    QTest::addColumn<QString>("program");
    for (const QString& name : CalculatorNames())
        QTest::newRow(qPrintable(name)) << name;
}

QString ExpectedTotal(const QStringList& tickedNames)
{
    // The number after a name's first five characters picks the bit, counted from 1: number 14
    // adds 1 << 13 = 8192. Numbers must run from 1 to 64.
    std::uint64_t sum = 0;
    for (const QString& name : tickedNames)
        sum += std::uint64_t{1} << (name.mid(5).toInt() - 1);
    return QString::number(sum);
}
