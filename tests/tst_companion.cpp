/*
 * Runs the companion's functions on text held in memory and compares results with the catalogue's
 * real definitions. Values go through ParseValue and Decode, configuration text through LineReader
 * and ConfigScanner, and whole files through Explain or through PlanEdit followed by CopyEdited.
 * Scanner and reader carry state from one line to the next, so a test feeds each of them its lines
 * in file order, and calls Finish on the scanner when a command may still be open. Most tests take
 * their cases from a data table of the same name ending in _data.
 */
#include "Bitmask.h"
#include "Catalog.h"
#include "ConfigScanner.h"
#include "Editor.h"
#include "Explainer.h"
#include "HeadlessCalculator.h"
#include "LineReader.h"

#include <QRandomGenerator>
#include <QTest>

#include <sstream>

namespace {

// Flattens assignments to one comparable string, such as "a=1|b=2". A missing value is written as
// "(none)" so that it differs from an empty quoted one, which gives "a=". An empty list gives an
// empty string, which the caller uses to skip lines that assign nothing.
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
    // The limit is 2147483647, all 31 low bits set. Only digits are accepted: a sign, a blank, a
    // point or an exponent makes the whole text no value, and so does empty text.
    void valuesArePlainDigitsInRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");  // -1: not a value
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("largest") << "2147483647" << qint64(2147483647);
        QTest::newRow("leading zeros") << "0040" << qint64(40);
        QTest::newRow("one too many") << "2147483648" << qint64(-1);
        QTest::newRow("far too many") << "99999999999999999999" << qint64(-1);
        // Values that wrap round to a small number in 32 or 64 bits.
        QTest::newRow("2^32 + 40") << "4294967336" << qint64(-1);
        QTest::newRow("2^64 + 40") << "18446744073709551656" << qint64(-1);
        // Leading zeros do not count towards the size, so the length of the text cannot decide the
        // range: these 24 characters are too large, while the 22 of the row with the largest value
        // after many zeros are accepted.
        QTest::newRow("2^64 + 40, zeros first") << "000018446744073709551656" << qint64(-1);
        QTest::newRow("leading zeros, twelve digits") << "000000000048" << qint64(48);
        QTest::newRow("the largest after many zeros") << "0000000000002147483647" << qint64(2147483647);
        QTest::newRow("zeros only") << "0000000000000" << qint64(0);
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
        // Folding "no value" into -1 is unambiguous because a negative number is never accepted,
        // and qint64 holds the whole accepted range.
        const auto parsed = ParseValue(text.toStdString());
        QCOMPARE(parsed ? qint64(*parsed) : qint64(-1), value);
    }

    // Variables are found without regard to case, but the match reports the catalogue's own
    // spelling. It also points at the catalogue's entry itself, since the comparison with tolvane
    // is one of addresses. A sixth level must not be found, so a shared beginning of the name is
    // not enough.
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
        // A fixed seed gives the same sets of boxes on each run, so a failure can be repeated. The
        // one generator serves all calculators in turn, so changing the catalogue's order or a box
        // count changes the later sets.
        QRandomGenerator random(20261216);
        for (const CatalogEntry& calculator : Catalog()) {
            // The pointers collected below are compared with those Decode returns, so this must
            // refer to the definition's own specs and not to copies of them.
            const auto flags = calculator.Definition->Flags;
            for (int round = 0; round < 200; ++round) {
                std::vector<const FlagSpec*> picked;
                HeadlessCalculator window(*calculator.Definition);
                for (const FlagSpec& flag : flags) {
                    // Round 0 picks nothing and round 1 picks every box, so both extremes are
                    // covered for certain; the later rounds toss a coin for each box.
                    if (round == 1 || (round > 1 && random.bounded(2))) {
                        picked.push_back(&flag);
                        window.Click(flag.ControlName);
                    }
                }
                // The first variable is the one for level 1, where a new window starts, so no
                // level has to be chosen before the lines are compared.
                const std::string line = AssignmentLine(calculator.Variables.front(), TotalOf(*calculator.Definition, picked));
                // The tick stands in for the window's timer, which rewrites the output; the line
                // is read only after it.
                window.Tick();
                QCOMPARE(line, window.Output());

                ConfigScanner scanner;
                const auto& assignments = scanner.Scan(line);
                QCOMPARE(assignments.size(), std::size_t{1});
                QCOMPARE(FindVariable(assignments[0].Variable)->Calculator, &calculator);
                const auto value = ParseValue(*assignments[0].Value);
                QVERIFY(value);
                const Decoded decoded = Decode(*calculator.Definition, *value);
                // Both lists hold pointers in the definition's order, so this checks order and
                // identity as well as the set of boxes.
                QCOMPARE(decoded.Flags, picked);
                QVERIFY(decoded.UnknownBits.empty());
            }
        }
    }

    // Each value is split into powers of two; those with a box give captions, the rest are listed
    // one by one. For skerrin, 49 is 1 + 16 + 32: 16 and 32 have boxes and 1 has none.
    void bitsWithoutABoxAreNamed_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<quint32>>("unknown");
        QTest::newRow("skerrin 1") << "skerrin" << 1u << QStringList{} << QList<quint32>{1};
        QTest::newRow("skerrin odd") << "skerrin" << 49u << QStringList{"Bryar Pistol", "Blaster"} << QList<quint32>{1};
        // 135 is 1 + 2 + 4 + 128, exactly the four gaps below dunmerle's highest box, so no
        // caption is expected.
        QTest::newRow("dunmerle gaps") << "dunmerle" << 135u << QStringList{} << QList<quint32>{1, 2, 4, 128};
        QTest::newRow("dunmerle above") << "dunmerle" << 8200u << QStringList{"No Fall Damage"} << QList<quint32>{8192};
        // 262145 is 262144 + 1. Pallowen's boxes end at 131072, so the upper bit is one place past
        // the last box.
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
        // Unknown bits come lowest first, as separate powers of two and not as one remainder.
        QCOMPARE(decoded.UnknownBits, std::vector<std::uint32_t>(unknown.begin(), unknown.end()));
        QStringList got;
        for (const FlagSpec* flag : decoded.Flags)
            got << QString::fromStdString(std::string(flag->Caption));
        QCOMPARE(got, captions);
    }

    // A caption matches in any case but only as a whole: a first word alone or a trailing blank
    // finds nothing.
    void captionsMatchWholeInAnyCase()
    {
        const CalculatorDefinition& skerrin = *FindCalculator("skerrin")->Definition;
        QCOMPARE(FlagCaptioned(skerrin, "bryar pistol")->Caption, std::string_view("Bryar Pistol"));
        QCOMPARE(FlagCaptioned(skerrin, "BRYAR PISTOL")->Caption, std::string_view("Bryar Pistol"));
        QVERIFY(!FlagCaptioned(skerrin, "bryar"));
        QVERIFY(!FlagCaptioned(skerrin, "bryar pistol "));
    }

    // The expected text joins the assignments of all lines of a row with '|'. Rows with a line
    // break feed several lines to one scanner, to test commands that a trailing backslash carries
    // over.
    void configurationLinesSplitAsTheConsoleDoes_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("assignments");
        QTest::newRow("set") << "set dmflags 8" << "dmflags=8";
        QTest::newRow("seta quoted") << "seta g_weaponDisable \"40\"" << "g_weaponDisable=40";
        QTest::newRow("sets setu any case") << "SETS a 1;SetU b 2" << "a=1|b=2";
        QTest::newRow("bare") << "dmflags 8" << "dmflags=8";
        // A variable's name alone only asks for its value, so it yields no assignment, while "set"
        // with a name and no value yields one without a value.
        QTest::newRow("bare without value reads only") << "dmflags" << "";
        QTest::newRow("set without value") << "set dmflags" << "dmflags=(none)";
        QTest::newRow("tabs and blanks") << " \tset\t dmflags \t 8 \t" << "dmflags=8";
        QTest::newRow("commands joined") << "set a 1; set b \"2\" ;set c 3" << "a=1|b=2|c=3";
        QTest::newRow("comment") << "set a 1 // set b 2" << "a=1";
        QTest::newRow("comment glued") << "set a 1// set b 2" << "a=1";
        QTest::newRow("comment line") << "// set a 1" << "";
        QTest::newRow("quotes keep ; and //") << "set name \"a;b//c\"; set d 4" << "name=a;b//c|d=4";
        // An open quote runs to the end of the line, so the ';' and the second command belong to
        // the value.
        QTest::newRow("unclosed quote") << "set a \"12; set b 3" << "a=12; set b 3";
        QTest::newRow("empty quotes") << "set a \"\"" << "a=";
        QTest::newRow("empty commands") << ";;  ; " << "";
        QTest::newRow("single slash") << "set a 1/2" << "a=1/2";
        // Lines of start scripts: a server's command line holds a console
        // command after each '+'.
        QTest::newRow("server command line") << "./server +set dedicated 2 +set g_weaponDisable \"48\" \\"
                                             << "dedicated=2|g_weaponDisable=48";
        // What stands before the first '+' is the program's part of the line and is dropped;
        // otherwise this row would begin with "exec=/srv/server". Later commands such as +exec and
        // +map read like bare assignments.
        QTest::newRow("seta and exec") << "exec /srv/server +seta dmflags 8 +exec server.cfg +map ffa1"
                                       << "dmflags=8|exec=server.cfg|map=ffa1";
        QTest::newRow("continued line") << "    +set dmflags 8 \\" << "dmflags=8";
        // The command is still open when the input ends, so this assignment comes out only when
        // the scanner is finished.
        QTest::newRow("no value before the continuation") << "+set dmflags \\" << "dmflags=(none)";
        QTest::newRow("value after the continuation") << "./s +set dmflags \\\n  8 +map x" << "dmflags=8|map=x";
        QTest::newRow("cut after set") << "./s +set \\\n dmflags \\\n \"8\"" << "dmflags=8";
        // An empty line after the backslash ends the command without a value, and the line after
        // it starts afresh.
        QTest::newRow("continued with nothing") << "./s +set dmflags \\\n\n+set x 1" << "dmflags=(none)|x=1";
        // A '+' word on the continued line starts a new command and is not taken as the value of
        // dmflags, which is left a bare name and yields nothing.
        QTest::newRow("a \\ after a short command") << "./s +map x +dmflags \\\n +set a 1" << "map=x|a=1";
        QTest::newRow("a longer shell comment word") << "./s +set a 1 #was: +set b 2" << "a=1";
        // A backslash inside a comment does not continue the line, so the 8 below it is not taken
        // as the value.
        QTest::newRow("no continuation in a comment") << "./s +set a # \\\n8" << "a=(none)";
        QTest::newRow("program options first") << "server -v --x 1 +set a 1" << "a=1";
        QTest::newRow("shell comment") << "./server +set a 1 # +set b 2" << "a=1";
        QTest::newRow("commented out") << "# ./server +set a 1" << "";
        // A quoted "+set" does not start a command, so the line is read as a console line with
        // ./server as the variable and +set as its value.
        QTest::newRow("quoted plus is a word") << "./server \"+set\" a 1" << "./server=+set";
        QTest::newRow("plus value of a set") << "set dmflags +8" << "dmflags=+8";
        QTest::newRow("plus value of a variable") << "dmflags +8" << "dmflags=+8";
        QTest::newRow("bare set in a command line") << "./server +dmflags 8" << "dmflags=8";
        // A '#' starts a comment only at a word's start outside quotes.
        QTest::newRow("a quoted word that starts with #")
            << "./server +set sv_hostname \"#1 server\" +set dmflags 8" << "sv_hostname=#1 server|dmflags=8";
        // Single quotes do not quote here. They stay in the value, and the '#' after one is not at
        // a word's start, so only the later bare '#' begins the comment.
        QTest::newRow("a quoted # word, then a comment")
            << "./server +set sv_hostname '#1' +set dmflags 8 # +set dmflags 9" << "sv_hostname='#1'|dmflags=8";
    }
    void configurationLinesSplitAsTheConsoleDoes()
    {
        QFETCH(QString, line);
        QFETCH(QString, assignments);
        // Each line of the row in turn, as a file's lines are read.
        ConfigScanner scanner;
        QStringList found;
        std::uint64_t offset = 0;
        // One scanner must take all the parts, as a command cut by a backslash is completed by a
        // later line.
        for (const QString& part : line.split('\n')) {
            const std::string text = part.toStdString();
            const auto& scanned = scanner.Scan(text, offset);
            for (const Assignment& a : scanned)
                if (a.Value)  // a value is on the line that ends its command
                    QCOMPARE(a.ValueAt, offset + std::uint64_t(a.Value->data() - text.data()));
            const QString joined = Joined(scanned);
            // Without this check a line that assigns nothing would put an empty element, and so a
            // stray '|', into the joined result.
            if (!joined.isEmpty())
                found << joined;
            // The extra one is the line break that split() removed.
            offset += text.size() + 1;
        }
        // Finish hands out a command still open after the last line; without it the rows that end
        // in a backslash would lose their assignment.
        if (const QString joined = Joined(scanner.Finish()); !joined.isEmpty())
            found << joined;
        QCOMPARE(found.join('|'), assignments);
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

    // Every line end, and lines whose length or place falls on the reader's
    // limits: its longest line (64 KiB) and its buffer (twice that).
    void lineEndsAndLimits_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("lines");  // number:length:end (LF, CRLF, CR, -), or number:too long
        const QByteArray longest(int(LineReader::MaxLength), 'x');
        // With its line feed this fills exactly 65536 bytes, so the next line starts at byte
        // 65536, the middle of the buffer.
        const QByteArray filler(int(LineReader::MaxLength) - 1, 'f');
        QTest::newRow("LF") << QByteArray("a\nbb\n") << QStringList{"1:1:LF", "2:2:LF"};
        QTest::newRow("CRLF") << QByteArray("a\r\nbb\r\n") << QStringList{"1:1:CRLF", "2:2:CRLF"};
        QTest::newRow("CR only") << QByteArray("a\rbb\rc") << QStringList{"1:1:CR", "2:2:CR", "3:1:-"};
        // A CR directly before an LF forms one end with it; any other CR ends a line alone. The
        // text is cut as "a" CR, empty CRLF, "b" LF, empty CR, "c" CR.
        QTest::newRow("mixed") << QByteArray("a\r\r\nb\n\rc\r") << QStringList{"1:1:CR", "2:0:CRLF", "3:1:LF", "4:0:CR", "5:1:CR"};
        QTest::newRow("LF CR is two ends") << QByteArray("a\n\r") << QStringList{"1:1:LF", "2:0:CR"};
        // A last line without an end is still returned, with an empty end, but an end at the close
        // of the input starts no further empty line.
        QTest::newRow("no last line end") << QByteArray("a\nb") << QStringList{"1:1:LF", "2:1:-"};
        QTest::newRow("empty") << QByteArray() << QStringList{};
        QTest::newRow("longest") << longest + "\n" << QStringList{"1:65536:LF"};
        QTest::newRow("longest at the end") << longest << QStringList{"1:65536:-"};
        QTest::newRow("one longer") << longest + "x\nok\n" << QStringList{"1:too long", "2:2:LF"};
        QTest::newRow("longest from byte 65536") << filler + "\n" + longest + "\nok\n"
                                                 << QStringList{"1:65535:LF", "2:65536:LF", "3:2:LF"};
        QTest::newRow("longest CRLF from byte 65536") << filler + "\n" + longest + "\r\nok"
                                                      << QStringList{"1:65535:LF", "2:65536:CRLF", "3:2:-"};
        // The buffer holds 128 KiB: a CRLF whose CR is its last byte.
        const QByteArray split = filler + "\n" + QByteArray(int(LineReader::MaxLength), 'y');
        QTest::newRow("CRLF across a read") << split + "\r\nz" << QStringList{"1:65535:LF", "2:65536:CRLF", "3:1:-"};
        QTest::newRow("CR across a read") << split + "\rz" << QStringList{"1:65535:LF", "2:65536:CR", "3:1:-"};
        QTest::newRow("overlong, CRLF across a read") << QByteArray(2 * int(LineReader::MaxLength) - 1, 'w') + "\r\nz"
                                                      << QStringList{"1:too long", "2:1:-"};
    }
    void lineEndsAndLimits()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, lines);
        std::istringstream in(input.toStdString());
        LineReader reader(in);
        LineReader::Line line;
        QStringList seen;
        std::uint64_t offset = 0;
        while (reader.Next(line)) {
            // The test keeps its own offset, built up from the input, so a reader that miscounts
            // at a buffer change fails here.
            QCOMPARE(line.Offset, offset);
            const std::string_view end = line.End;
            const QString endName = end == "\n" ? "LF" : end == "\r\n" ? "CRLF" : end == "\r" ? "CR" : "-";
            seen << (line.TooLong ? QStringLiteral("%1:too long").arg(line.Number)
                                  : QStringLiteral("%1:%2:%3").arg(line.Number).arg(line.Text.size()).arg(endName));
            if (!line.TooLong) {
                QCOMPARE(QByteArray(line.Text.data(), int(line.Text.size())), input.mid(int(offset), int(line.Text.size())));
                offset += line.Text.size() + end.size();
            } else {
                // An overlong line has no text to measure, so its end is searched for in the
                // input. The search can start MaxLength bytes in, because the end of such a line
                // lies beyond that. For 65537 characters and an LF it starts at 65536, finds 65537
                // and goes on at 65538.
                offset = std::uint64_t(input.indexOf(end.empty() ? QByteArray() : QByteArray(end.data(), int(end.size())),
                                                      qsizetype(offset + LineReader::MaxLength))) + end.size();
            }
        }
        QCOMPARE(seen, lines);
    }

    // Explaining only what a configuration leaves in force: the last setting
    // of each variable, in the order of the lines (and of the commands on one).
    void effectiveSettingsAreTheLastOfEach()
    {
        // Records the calls in the order they arrive, settings and problems in one list, so the
        // test checks their order too. Boxes are left out, as only the line, name and value matter
        // here.
        struct Collect final : ExplainSink {
            QStringList seen;
            void Setting(std::size_t line, const VariableMatch& variable, std::uint32_t value, const Decoded&) override
            {
                seen << QStringLiteral("%1:%2=%3").arg(line).arg(QString::fromStdString(variable.Name())).arg(value);
            }
            void Problem(std::size_t line, std::string_view) override { seen << QStringLiteral("%1:problem").arg(line); }
        };
        std::istringstream in("set dmflags 8; set g_weaponDisable 2\n"
                              "set dmflags 3\n"
                              "seta vk_adminControl2 1\n"
                              "set g_weaponDisable 4; set DMFLAGS 16\n" +
                              std::string(LineReader::MaxLength + 1, 'x') + "\n"
                              "set vk_adminControl2 abc\n"
                              "set vk_adminControl1 1\n");
        Collect sink;
        QVERIFY(!Explain(in, sink, true));
        QCOMPARE(sink.seen, (QStringList{"4:g_weaponDisable=4", "4:dmflags=16", "5:problem", "6:problem",
                                         "7:vk_adminControl1=1"}));
        std::istringstream clean("set dmflags 3\nset dmflags 8\n");
        Collect cleanSink;
        QVERIFY(Explain(clean, cleanSink, true));
        QCOMPARE(cleanSink.seen, QStringList{"2:dmflags=8"});
    }

    // An edit changes the value's characters of the last line that sets the
    // variable and nothing else, or appends a line in the file's own style.
    void editsChangeOnlyTheValue_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<uint>("value");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<int>("line");
        QTest::newRow("quoted stays quoted") << QByteArray("seta g_weaponDisable \"48\" // x\n") << "g_weaponDisable" << 2u
                                             << QByteArray("seta g_weaponDisable \"2\" // x\n") << 1;
        QTest::newRow("bare stays bare, CRLF") << QByteArray("a\r\nSET DMFLAGS 8\t;set x 1\r\n") << "dmflags" << 4096u
                                               << QByteArray("a\r\nSET DMFLAGS 4096\t;set x 1\r\n") << 2;
        QTest::newRow("the last one") << QByteArray("set dmflags 8\nset dmflags 16; set dmflags 24\nset x 1") << "dmflags" << 0u
                                      << QByteArray("set dmflags 8\nset dmflags 16; set dmflags 0\nset x 1") << 2;
        // The server program named by a shell variable: a start script, so
        // the setting joins its command line rather than a console line.
        QTest::newRow("a program in a shell variable") << QByteArray("$SERVER_BIN +set dedicated 2 \\\n  +set x 1\n")
                                                       << "dmflags" << 8u
                                                       << QByteArray("$SERVER_BIN +set dedicated 2 \\\n  +set x 1 +set dmflags \"8\"\n") << 2;
        QTest::newRow("a program in a braced variable") << QByteArray("\"${SERVER_BIN}\" +set dedicated 2\n")
                                                        << "dmflags" << 8u
                                                        << QByteArray("\"${SERVER_BIN}\" +set dedicated 2 +set dmflags \"8\"\n") << 1;
        QTest::newRow("start script") << QByteArray("./s +set g_weaponDisable \"48\" \\\n +set dmflags 8 \\\n")
                                      << "dmflags" << 24u << QByteArray("./s +set g_weaponDisable \"48\" \\\n +set dmflags 24 \\\n") << 2;
        // The old text need not be a valid value: its characters are replaced all the same.
        QTest::newRow("not a value") << QByteArray("set dmflags -4 // neg\n") << "dmflags" << 8u
                                     << QByteArray("set dmflags 8 // neg\n") << 1;
        QTest::newRow("empty quotes") << QByteArray("set dmflags \"\"\n") << "dmflags" << 8u << QByteArray("set dmflags \"8\"\n") << 1;
        // The open quote makes all the rest of the line the value, so "; set x 1" goes with it and
        // the quote stays open.
        QTest::newRow("open quote") << QByteArray("set dmflags \"12; set x 1") << "dmflags" << 8u << QByteArray("set dmflags \"8") << 1;
        QTest::newRow("no value") << QByteArray("set dmflags// c\n") << "dmflags" << 8u << QByteArray("set dmflags \"8\"// c\n") << 1;
        // The name's quote has to be closed before a value can be added, or the new text would
        // become part of the name.
        QTest::newRow("no value, open quote") << QByteArray("set \"dmflags") << "dmflags" << 8u
                                              << QByteArray("set \"dmflags\" \"8\"") << 1;
        QTest::newRow("appended") << QByteArray("set x 1\n") << "vk_adminControl3" << 5u
                                  << QByteArray("set x 1\nseta vk_adminControl3 \"5\"\n") << 2;
        // The file mixes line ends; the added line takes the CRLF of the first line, not the LF of
        // the last.
        QTest::newRow("appended, CRLF") << QByteArray("set x 1\r\nset y 2\n") << "dmflags" << 8u
                                        << QByteArray("set x 1\r\nset y 2\nseta dmflags \"8\"\r\n") << 3;
        // The last line has no end, so one in the file's style is written first; otherwise the new
        // setting would run on from "set y 2".
        QTest::newRow("appended, CR only, no last end") << QByteArray("set x 1\rset y 2") << "dmflags" << 8u
                                                        << QByteArray("set x 1\rset y 2\rseta dmflags \"8\"\r") << 3;
        QTest::newRow("appended to nothing") << QByteArray() << "dmflags" << 8u << QByteArray("seta dmflags \"8\"\n") << 1;
        QTest::newRow("comments and other levels stay") << QByteArray("//set dmflags 8\nset vk_adminControl2 1\n")
                                                        << "vk_adminControl1" << 1u
                                                        << QByteArray("//set dmflags 8\nset vk_adminControl2 1\nseta vk_adminControl1 \"1\"\n") << 3;
        // Overlong lines are copied unchanged and still count in the numbering. The closing line
        // here is exactly at the limit and has no end, which must not be added.
        const std::string longest(LineReader::MaxLength, 'x');
        QTest::newRow("after an overlong line") << QByteArray::fromStdString(longest + "x\nset dmflags 8\n" + longest) << "dmflags" << 16u
                                                << QByteArray::fromStdString(longest + "x\nset dmflags 16\n" + longest) << 2;
        QTest::newRow("appended after an overlong line") << QByteArray::fromStdString(longest + "x") << "dmflags" << 8u
                                                         << QByteArray::fromStdString(longest + "x\nseta dmflags \"8\"\n") << 2;
    }
    void editsChangeOnlyTheValue()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, variable);
        QFETCH(uint, value);
        QFETCH(QByteArray, output);
        QFETCH(int, line);
        const auto match = FindVariable(variable.toStdString());
        QVERIFY(match);
        // Planning reads its stream to find the place, so copying gets a second stream over the
        // same bytes. The plan fits only the input it was made from.
        std::istringstream planned(input.toStdString());
        const EditPlan plan = PlanEdit(planned, *match);
        QCOMPARE(EditedLine(plan), std::size_t(line));
        std::istringstream in(input.toStdString());
        std::ostringstream out;
        QVERIFY(CopyEdited(in, out, plan, Replacement(plan, *match, value)));
        QCOMPARE(QByteArray::fromStdString(out.str()), output);
    }

    // Three times the limit is more than the whole buffer, so the line is dropped over several
    // reads. It must be reported once, and its remainder must not come back as a further line.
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
