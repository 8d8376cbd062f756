#include "Calculators.h"

#include "DunmerleDefinition.h"
#include "PallowenDefinition.h"
#include "SkerrinDefinition.h"
#include "TolvaneDefinition.h"

#include <QTest>

#include <cstdint>
#include <stdexcept>

const CalculatorDefinition& DefinitionNamed(const QString& program)
{
    if (program == QLatin1String("tolvane"))
        return TolvaneDefinition;
    if (program == QLatin1String("skerrin"))
        return SkerrinDefinition;
    if (program == QLatin1String("pallowen"))
        return PallowenDefinition;
    if (program == QLatin1String("dunmerle"))
        return DunmerleDefinition;
    throw std::invalid_argument("unknown calculator");
}

QStringList CalculatorNames()
{
    return {QStringLiteral("tolvane"), QStringLiteral("skerrin"), QStringLiteral("pallowen"), QStringLiteral("dunmerle")};
}

QString ToQString(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QRgb RgbAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

void AddProgramRows()
{
    QTest::addColumn<QString>("program");
    for (const QString& name : CalculatorNames())
        QTest::newRow(qPrintable(name)) << name;
}

QString ExpectedTotal(const QStringList& tickedNames)
{
    std::uint64_t sum = 0;
    for (const QString& name : tickedNames)
        sum += std::uint64_t{1} << (name.mid(5).toInt() - 1);
    return QString::number(sum);
}
