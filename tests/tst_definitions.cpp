/*
 * Checks the constant tables behind the calculators without opening a window. One test goes
 * through each program's boxes, options, tab positions and rectangles, comparing box count and
 * total with its data row; the other checks that tolvane's level options agree with their captions
 * and the initial prefix.
 */
#include "Calculators.h"

#include <QSet>
#include <QTest>

#include <cstdint>

namespace {

// Fifteen twips make one pixel here, so a remainder would put an edge between pixels. A height of
// 255 is 17 pixels.
bool OnPixelGrid(const TwipRect& rect)
{
    return rect.Left % 15 == 0 && rect.Top % 15 == 0 && rect.Width % 15 == 0 && rect.Height % 15 == 0;
}

}  // namespace

// The constant definitions hold together: values follow the control numbers,
// names are unique, everything lands on whole pixels.
class DefinitionsTest : public QObject {
    Q_OBJECT
private slots:
    void definitionsAreConsistent_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<qulonglong>("fullTotal");
        QTest::newRow("tolvane") << "tolvane" << 31 << 2147483647ull;
        // 524286 is 2 + 4 + ... + 262144, the 18 powers of two without 1, while pallowen's 18
        // boxes start at 1.
        QTest::newRow("skerrin") << "skerrin" << 18 << 524286ull;
        QTest::newRow("pallowen") << "pallowen" << 18 << 262143ull;
        QTest::newRow("dunmerle") << "dunmerle" << 9 << 8056ull;
    }
    void definitionsAreConsistent()
    {
        QFETCH(QString, program);
        QFETCH(int, boxes);
        QFETCH(qulonglong, fullTotal);
        const CalculatorDefinition& definition = DefinitionNamed(program);
        QCOMPARE(static_cast<int>(definition.Flags.size()), boxes);
        // Exactly one form is allowed: a banner, or a heading together with an instruction.
        QVERIFY(definition.Banner.has_value() != (definition.Heading.has_value() && definition.Instruction.has_value()));

        QSet<QString> names;
        int previousNumber = 0;
        std::uint64_t sum = 0;
        for (const FlagSpec& flag : definition.Flags) {
            // The digits after the first five characters are the control's number. A name without
            // digits there gives 0 and fails the next check.
            const int number = ToQString(flag.ControlName).mid(5).toInt();
            QVERIFY2(number > previousNumber, qPrintable(ToQString(flag.ControlName)));
            previousNumber = number;
            // Control 14 must be worth 2^13, which is 8192.
            QCOMPARE(flag.Value, static_cast<double>(std::uint64_t{1} << (number - 1)));
            QCOMPARE(flag.Height, 255);
            QVERIFY(OnPixelGrid(flag.Rect()));
            sum += static_cast<std::uint64_t>(flag.Value);
            names << ToQString(flag.ControlName);
        }
        QCOMPARE(sum, fullTotal);
        for (const LevelOption& option : definition.LevelOptions) {
            QVERIFY(OnPixelGrid(option.Rect()));
            names << ToQString(option.ControlName);
        }
        // The set drops duplicates, so its size matches only if no name is shared among boxes and
        // options.
        QCOMPARE(names.size(), static_cast<int>(definition.Flags.size() + definition.LevelOptions.size()));

        QSet<QString> tabNames;
        QSet<int> positions;
        for (const TabPosition& tab : definition.TabPositions) {
            tabNames << ToQString(tab.ControlName);
            positions << tab.Position;
        }
        QCOMPARE(positions.size(), static_cast<int>(definition.TabPositions.size()));
        // Every box and option needs a tab position, but other controls may have one too.
        QVERIFY(tabNames.contains(names));
        QVERIFY(tabNames.contains(QStringLiteral("Text1")));
        for (const TwipRect& rect : {definition.ResetRect, definition.AllRect, definition.OutputRect})
            QVERIFY(OnPixelGrid(rect));
        QVERIFY(!definition.InitialPrefix.ends_with(' '));
    }

    void tolvaneLevelsNameTheirOwnVariable()
    {
        const CalculatorDefinition& tolvane = DefinitionNamed(QStringLiteral("tolvane"));
        int selected = 0;
        for (const LevelOption& option : tolvane.LevelOptions) {
            const QString caption = ToQString(option.Caption);
            // The level comes from the caption's last character and not from the option's place:
            // the fourth option is level 5.
            QCOMPARE(ToQString(option.Prefix), QStringLiteral("set vk_adminControl%1 ").arg(caption.right(1)));
            QCOMPARE(option.Prefix.size(), 21u);
            selected += option.InitiallySelected;
        }
        QCOMPARE(selected, 1);
        QVERIFY(tolvane.LevelOptions.front().InitiallySelected);
        QCOMPARE(ToQString(tolvane.LevelOptions[3].Caption), QStringLiteral("Admin level5"));
        // The initial prefix lacks the trailing blank that the options' prefixes carry, so that
        // blank is trimmed before comparing.
        QCOMPARE(ToQString(tolvane.LevelOptions.front().Prefix).trimmed(), ToQString(tolvane.InitialPrefix));
    }
};

QTEST_APPLESS_MAIN(DefinitionsTest)
#include "tst_definitions.moc"
