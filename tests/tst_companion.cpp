#include "Bitmask.h"
#include "Catalog.h"
#include "ConfigScanner.h"
#include "HeadlessCalculator.h"
#include "LineReader.h"

#include <QRandomGenerator>
#include <QTest>

#include <sstream>

namespace {

QString Joined(const std::vector<Assignment>& assignments)
{
    QStringList parts;
    for (const Assignment& a : assignments)
        parts << QString::fromStdString(std::string(a.Variable)) + "=" +
                     (a.Value ? QString::fromStdString(std::string(*a.Value)) : QStringLiteral("(none)"));
    return parts.join('|');
}

}  // namespace

// The command-line companion's reading and writing of values, on the real
// definitions.
class CompanionTest : public QObject {
    Q_OBJECT
private slots:
    void valuesArePlainDigitsInRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");  // -1: not a value
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("largest") << "2147483647" << qint64(2147483647);
        QTest::newRow("leading zeros") << "0040" << qint64(40);
        QTest::newRow("one too many") << "2147483648" << qint64(-1);
        QTest::newRow("far too many") << "99999999999999999999" << qint64(-1);
        QTest::newRow("negative") << "-1" << qint64(-1);
        QTest::newRow("plus sign") << "+1" << qint64(-1);
        QTest::newRow("fraction") << "1.0" << qint64(-1);
        QTest::newRow("exponent") << "1e3" << qint64(-1);
        QTest::newRow("blank") << " 1" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
    }
    void valuesArePlainDigitsInRange()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        const auto parsed = ParseValue(text.toStdString());
        QCOMPARE(parsed ? qint64(*parsed) : qint64(-1), value);
    }

    void tolvaneLevelsNameTheirVariables()
    {
        const CatalogEntry* tolvane = FindCalculator("tolvane");
        QVERIFY(tolvane);
        QCOMPARE(tolvane->Variables, (std::vector<std::string>{"vk_adminControl1", "vk_adminControl2", "vk_adminControl3",
                                                                "vk_adminControl4", "vk_adminControl5"}));
        QCOMPARE(FindCalculator("skerrin")->Variables, std::vector<std::string>{"g_weaponDisable"});
        const auto match = FindVariable("VK_ADMINCONTROL4");
        QVERIFY(match);
        QCOMPARE(match->Calculator, tolvane);
        QCOMPARE(match->Name(), std::string("vk_adminControl4"));
        QVERIFY(!FindVariable("vk_adminControl6"));
    }

    // Encoding any set of boxes and decoding the line gives the same boxes,
    // and the line is the one a window shows for them at level 1.
    void encodeAndDecodeRoundTrip()
    {
        QRandomGenerator random(20261216);
        for (const CatalogEntry& calculator : Catalog()) {
            const auto flags = calculator.Definition->Flags;
            for (int round = 0; round < 200; ++round) {
                std::vector<const FlagSpec*> picked;
                HeadlessCalculator window(*calculator.Definition);
                for (const FlagSpec& flag : flags) {
                    if (round == 1 || (round > 1 && random.bounded(2))) {
                        picked.push_back(&flag);
                        window.Click(flag.ControlName);
                    }
                }
                const std::string line = AssignmentLine(calculator.Variables.front(), TotalOf(*calculator.Definition, picked));
                window.Tick();
                QCOMPARE(line, window.Output());

                ConfigScanner scanner;
                const auto& assignments = scanner.Scan(line);
                QCOMPARE(assignments.size(), std::size_t{1});
                QCOMPARE(FindVariable(assignments[0].Variable)->Calculator, &calculator);
                const auto value = ParseValue(*assignments[0].Value);
                QVERIFY(value);
                const Decoded decoded = Decode(*calculator.Definition, *value);
                QCOMPARE(decoded.Flags, picked);
                QVERIFY(decoded.UnknownBits.empty());
            }
        }
    }

    void bitsWithoutABoxAreNamed_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<quint32>>("unknown");
        QTest::newRow("skerrin 1") << "skerrin" << 1u << QStringList{} << QList<quint32>{1};
        QTest::newRow("skerrin odd") << "skerrin" << 49u << QStringList{"Bryar Pistol", "Blaster"} << QList<quint32>{1};
        QTest::newRow("dunmerle gaps") << "dunmerle" << 135u << QStringList{} << QList<quint32>{1, 2, 4, 128};
        QTest::newRow("dunmerle above") << "dunmerle" << 8200u << QStringList{"No Fall Damage"} << QList<quint32>{8192};
        QTest::newRow("pallowen just above") << "pallowen" << 262145u << QStringList{"Heal"} << QList<quint32>{262144};
        QTest::newRow("tolvane all known") << "tolvane" << 8193u << QStringList{"AdminTele", "Slay"} << QList<quint32>{};
    }
    void bitsWithoutABoxAreNamed()
    {
        QFETCH(QString, program);
        QFETCH(quint32, value);
        QFETCH(QStringList, captions);
        QFETCH(QList<quint32>, unknown);
        const CalculatorDefinition& definition = *FindCalculator(program.toStdString())->Definition;
        const Decoded decoded = Decode(definition, value);
        QCOMPARE(decoded.UnknownBits, std::vector<std::uint32_t>(unknown.begin(), unknown.end()));
        QStringList got;
        for (const FlagSpec* flag : decoded.Flags)
            got << QString::fromStdString(std::string(flag->Caption));
        QCOMPARE(got, captions);
    }

    void captionsMatchWholeInAnyCase()
    {
        const CalculatorDefinition& skerrin = *FindCalculator("skerrin")->Definition;
        QCOMPARE(FlagCaptioned(skerrin, "bryar pistol")->Caption, std::string_view("Bryar Pistol"));
        QCOMPARE(FlagCaptioned(skerrin, "BRYAR PISTOL")->Caption, std::string_view("Bryar Pistol"));
        QVERIFY(!FlagCaptioned(skerrin, "bryar"));
        QVERIFY(!FlagCaptioned(skerrin, "bryar pistol "));
    }

    void configurationLinesSplitAsTheConsoleDoes_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("assignments");
        QTest::newRow("set") << "set dmflags 8" << "dmflags=8";
        QTest::newRow("seta quoted") << "seta g_weaponDisable \"40\"" << "g_weaponDisable=40";
        QTest::newRow("sets setu any case") << "SETS a 1;SetU b 2" << "a=1|b=2";
        QTest::newRow("bare") << "dmflags 8" << "dmflags=8";
        QTest::newRow("bare without value reads only") << "dmflags" << "";
        QTest::newRow("set without value") << "set dmflags" << "dmflags=(none)";
        QTest::newRow("tabs and blanks") << " \tset\t dmflags \t 8 \t" << "dmflags=8";
        QTest::newRow("commands joined") << "set a 1; set b \"2\" ;set c 3" << "a=1|b=2|c=3";
        QTest::newRow("comment") << "set a 1 // set b 2" << "a=1";
        QTest::newRow("comment glued") << "set a 1// set b 2" << "a=1";
        QTest::newRow("comment line") << "// set a 1" << "";
        QTest::newRow("quotes keep ; and //") << "set name \"a;b//c\"; set d 4" << "name=a;b//c|d=4";
        QTest::newRow("unclosed quote") << "set a \"12; set b 3" << "a=12; set b 3";
        QTest::newRow("empty quotes") << "set a \"\"" << "a=";
        QTest::newRow("empty commands") << ";;  ; " << "";
        QTest::newRow("single slash") << "set a 1/2" << "a=1/2";
    }
    void configurationLinesSplitAsTheConsoleDoes()
    {
        QFETCH(QString, line);
        QFETCH(QString, assignments);
        ConfigScanner scanner;
        const std::string text = line.toStdString();
        QCOMPARE(Joined(scanner.Scan(text)), assignments);
    }

    void linesAreReadInFixedMemory()
    {
        const std::string overlong(LineReader::MaxLength + 10, 'x');
        std::istringstream in("one\r\n\ntwo\n" + overlong + "\nthree\r\n" + overlong + "\nlast");
        LineReader reader(in);
        LineReader::Line line;
        QStringList seen;
        while (reader.Next(line))
            seen << QStringLiteral("%1:%2%3")
                        .arg(line.Number)
                        .arg(QString::fromStdString(std::string(line.Text)))
                        .arg(line.TooLong ? " (too long)" : "");
        QCOMPARE(seen, (QStringList{"1:one", "2:", "3:two", "4: (too long)", "5:three", "6: (too long)", "7:last"}));
    }

    void anOverlongLastLineIsReported()
    {
        std::istringstream in("a\n" + std::string(3 * LineReader::MaxLength, 'y'));
        LineReader reader(in);
        LineReader::Line line;
        QVERIFY(reader.Next(line));
        QVERIFY(reader.Next(line));
        QCOMPARE(line.Number, std::size_t{2});
        QVERIFY(line.TooLong);
        QVERIFY(!reader.Next(line));
    }
};

QTEST_MAIN(CompanionTest)
#include "tst_companion.moc"
