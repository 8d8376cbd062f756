#include "RemoteConsole.h"
#include "ServerAnswers.h"

#include <QTest>

#include <deque>
#include <thread>

using namespace std::chrono_literals;

namespace {

const std::string Mark = "\xff\xff\xff\xff";

// A server of the test's own: each request sent takes the next scripted
// answer (datagrams, possibly none: a lost one); datagrams queued ahead
// come first, as late answers to earlier requests would.
class ScriptedServer final : public Datagrams {
public:
    std::vector<std::string> Sent;
    std::deque<std::vector<std::string>> Answers;
    std::deque<std::string> Queued;

    void Send(std::string_view payload) override
    {
        Sent.emplace_back(payload);
        if (Answers.empty())
            return;
        for (const std::string& answer : Answers.front())
            Queued.push_back(answer);
        Answers.pop_front();
    }
    std::optional<std::string> Receive(std::chrono::steady_clock::time_point until) override
    {
        if (Queued.empty()) {
            std::this_thread::sleep_until(until);
            return std::nullopt;
        }
        std::string next = Queued.front();
        Queued.pop_front();
        return next;
    }
};

std::string Print(const std::string& text)
{
    return Mark + "print\n" + text;
}

RemoteTiming Quick()
{
    RemoteTiming timing;
    timing.Try = 20ms;
    timing.Tries = 3;
    timing.Total = 500ms;
    return timing;
}

}  // namespace

Q_DECLARE_METATYPE(RemoteOutcome)

// The remote console's reading of what a server sends, and its exchanges
// with a server that loses, repeats, delays and floods its answers.
class RemoteTest : public QObject {
    Q_OBJECT
private slots:
    void serverAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");  // empty: refused
        QTest::addColumn<int>("port");
        QTest::newRow("name") << "game.example.org" << "game.example.org" << 29070;
        QTest::newRow("name and port") << "game.example.org:27960" << "game.example.org" << 27960;
        QTest::newRow("IPv4") << "127.0.0.1:1" << "127.0.0.1" << 1;
        QTest::newRow("IPv6") << "[::1]" << "::1" << 29070;
        QTest::newRow("IPv6 and port") << "[::1]:65535" << "::1" << 65535;
        QTest::newRow("IPv6 without brackets") << "::1" << "" << 0;
        QTest::newRow("port 0") << "host:0" << "" << 0;
        QTest::newRow("port too large") << "host:65536" << "" << 0;
        QTest::newRow("empty port") << "host:" << "" << 0;
        QTest::newRow("no host") << ":27960" << "" << 0;
        QTest::newRow("unclosed bracket") << "[::1:27960" << "" << 0;
        QTest::newRow("word after bracket") << "[::1]x" << "" << 0;
    }
    void serverAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        std::string error;
        const auto address = ParseServerAddress(text.toStdString(), error);
        QCOMPARE(address.has_value(), !host.isEmpty());
        if (address) {
            QCOMPARE(QString::fromStdString(address->Host), host);
            QCOMPARE(int(address->Port), port);
        } else {
            QVERIFY(!error.empty());
        }
    }

    void consoleAnswers_data()
    {
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("latched");
        using Kind = ConsoleReading::Kind;
        QTest::newRow("value") << "\"dmflags\" is:\"24^7\" default:\"0^7\"\n" << "dmflags" << int(Kind::Value) << "24" << "";
        QTest::newRow("the default") << "\"dmflags\" is:\"0^7\", the default\n" << "dmflags" << int(Kind::Value) << "0" << "";
        QTest::newRow("any letter case") << "\"DMFlags\" is:\"8^7\", the default\n" << "dmflags" << int(Kind::Value) << "8" << "";
        QTest::newRow("latched") << "\"g_gametype\" is:\"0^7\", the default\nlatched: \"4\"\n" << "g_gametype"
                                 << int(Kind::Value) << "0" << "4";
        QTest::newRow("another variable's answer") << "\"dmflags\" is:\"24^7\"\n" << "g_weaponDisable" << int(Kind::Other)
                                                   << "" << "";
        QTest::newRow("a longer name") << "\"dmflags2\" is:\"24^7\"\n" << "dmflags" << int(Kind::Other) << "" << "";
        QTest::newRow("unknown") << "unknown command: g_weaponDisable\n" << "g_weaponDisable" << int(Kind::Unknown) << ""
                                 << "";
        QTest::newRow("another unknown") << "unknown command: dmflags\n" << "g_weaponDisable" << int(Kind::Other) << ""
                                         << "";
        QTest::newRow("bad password") << "Bad rconpassword.\n" << "dmflags" << int(Kind::BadPassword) << "" << "";
        QTest::newRow("no password") << "No rconpassword set on the server.\n" << "dmflags" << int(Kind::NoPassword)
                                     << "" << "";
        QTest::newRow("empty: the answer to set") << "" << "dmflags" << int(Kind::Other) << "" << "";
        QTest::newRow("value never closed") << "\"dmflags\" is:\"24" << "dmflags" << int(Kind::Other) << "" << "";
        QTest::newRow("cut short") << "\"dmfl" << "dmflags" << int(Kind::Other) << "" << "";
    }
    void consoleAnswers()
    {
        QFETCH(QString, printed);
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QString, latched);
        const ConsoleReading reading = ReadConsoleAnswer(printed.toStdString(), name.toStdString());
        QCOMPARE(int(reading.What), kind);
        QCOMPARE(QString::fromStdString(reading.Value), value);
        QCOMPARE(QString::fromStdString(reading.Latched.value_or("")), latched);
    }

    void statusAnswers()
    {
        const auto answer = ReadStatusAnswer("statusResponse\n\\challenge\\x1\\dmflags\\24\\sv_hostname\\^1Red\n"
                                             "0 50 \"player\"\n3 20 \"other\"\n");
        QVERIFY(answer);
        QCOMPARE(answer->Value("DMFLAGS").value_or(""), std::string("24"));
        QCOMPARE(answer->Value("challenge").value_or(""), std::string("x1"));
        QCOMPARE(answer->Players, std::size_t(2));
        QVERIFY(!answer->Value("g_weaponDisable"));
        QVERIFY(!ReadStatusAnswer("infoResponse\n\\a\\b\n"));
        QVERIFY(!ReadStatusAnswer("statusResponse"));
        // A key without its value ends the pairs.
        QCOMPARE(ReadStatusAnswer("statusResponse\n\\a\\1\\b")->Info.size(), std::size_t(1));
    }

    void variableLists()
    {
        VariableList list = ReadVariableList("S    A    dmflags \"24\"\n        ? vk_adminControl3 \"5\"\n");
        QCOMPARE(list.Values["dmflags"], std::string("24"));
        QCOMPARE(list.Values["vk_admincontrol3"], std::string("5"));
        QVERIFY(!list.Complete());
        list = ReadVariableList("S    A    dmflags \"24\"\n          sv_x \"a b\"\n\n2 total cvars\n2 cvar indexes\n");
        QVERIFY(list.Complete());
        QCOMPARE(list.Values["sv_x"], std::string("a b"));
        // A line lost between datagrams: fewer than the total, not complete.
        QVERIFY(!ReadVariableList("S    A    dmflags \"24\"\n\n2 total cvars\n").Complete());
    }

    void shownTextHoldsNoControls()
    {
        QCOMPARE(ShownText("\x1b[2J\x1b]0;title\x07^1Red ^7server\r\n"), std::string("[2J]0;titleRed server"));
        QCOMPARE(ShownText("plain"), std::string("plain"));
        // A colour code before a blank and at the very end, and a lone '^'.
        QCOMPARE(ShownText("^1 red^7"), std::string(" red"));
        QCOMPARE(ShownText("a^"), std::string("a^"));
    }

    // A status answer counts only with its own challenge: a late answer to
    // an earlier request and a datagram without the mark are passed over.
    void statusTakesOnlyItsOwnAnswer()
    {
        struct Echo final : Datagrams {
            std::deque<std::string> Queued{Mark + "statusResponse\n\\challenge\\old\\dmflags\\8\n",
                                           "statusResponse\n\\dmflags\\16\n"};
            std::vector<std::string> Sent;
            void Send(std::string_view payload) override
            {
                Sent.emplace_back(payload);
                const std::string challenge(payload.substr(payload.rfind(' ') + 1));
                Queued.push_back(Mark + "statusResponse\n\\challenge\\" + challenge + "\\dmflags\\24\n");
            }
            std::optional<std::string> Receive(std::chrono::steady_clock::time_point) override
            {
                if (Queued.empty())
                    return std::nullopt;
                std::string next = Queued.front();
                Queued.pop_front();
                return next;
            }
        } server;
        RemoteConsole console(server, "", Quick());
        StatusAnswer answer;
        QCOMPARE(console.Status(answer), RemoteOutcome::Answered);
        QCOMPARE(answer.Value("dmflags").value_or(""), std::string("24"));
        QVERIFY(server.Sent.front().starts_with(Mark + "getstatus "));
        QCOMPARE(server.Sent.size(), std::size_t(1));
    }

    // Exchanges with a server that loses, repeats, delays and floods.
    void exchanges_data()
    {
        QTest::addColumn<QStringList>("queued");   // before the request
        QTest::addColumn<QStringList>("answers");  // "|" between the answers to successive sends; "-": none
        QTest::addColumn<RemoteOutcome>("outcome");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("sends");
        const QString value = "\"dmflags\" is:\"24^7\", the default\n";
        QTest::newRow("answered") << QStringList{} << QStringList{value} << RemoteOutcome::Answered << "24" << 1;
        QTest::newRow("lost once, sent again") << QStringList{} << QStringList{"-", value} << RemoteOutcome::Answered
                                               << "24" << 2;
        QTest::newRow("late answers to other requests first")
            << QStringList{"", "\"g_weaponDisable\" is:\"6^7\"\n", "unknown command: vk_adminControl1\n"}
            << QStringList{value} << RemoteOutcome::Answered << "24" << 1;
        QTest::newRow("repeated answer") << QStringList{} << QStringList{value + "|" + value} << RemoteOutcome::Answered
                                         << "24" << 1;
        QTest::newRow("never answered") << QStringList{} << QStringList{"-", "-", "-"} << RemoteOutcome::NoAnswer << ""
                                        << 3;
        QTest::newRow("wrong password, never sent again")
            << QStringList{} << QStringList{"Bad rconpassword.\n"} << RemoteOutcome::BadPassword << "" << 1;
        QTest::newRow("no password set") << QStringList{} << QStringList{"No rconpassword set on the server.\n"}
                                         << RemoteOutcome::NoPassword << "" << 1;
        QTest::newRow("unknown variable") << QStringList{} << QStringList{"unknown command: dmflags\n"}
                                          << RemoteOutcome::UnknownVariable << "" << 1;
        QTest::newRow("a flood past the cap") << QStringList(70, QString(1000, 'x')) << QStringList{value}
                                              << RemoteOutcome::TooLarge << "" << 1;
    }
    void exchanges()
    {
        QFETCH(QStringList, queued);
        QFETCH(QStringList, answers);
        QFETCH(RemoteOutcome, outcome);
        QFETCH(QString, value);
        QFETCH(int, sends);
        ScriptedServer server;
        for (const QString& text : queued)
            server.Queued.push_back(Print(text.toStdString()));
        for (const QString& answer : answers) {
            std::vector<std::string> datagrams;
            if (answer != "-")
                for (const QString& part : answer.split('|'))
                    datagrams.push_back(Print(part.toStdString()));
            server.Answers.push_back(datagrams);
        }
        RemoteConsole console(server, "pw", Quick());
        ConsoleReading reading;
        QCOMPARE(console.Read("dmflags", reading), outcome);
        if (outcome == RemoteOutcome::Answered)
            QCOMPARE(QString::fromStdString(reading.Value), value);
        QCOMPARE(int(server.Sent.size()), sends);
        QCOMPARE(QString::fromStdString(server.Sent.front()), QString::fromStdString(Mark + "rcon pw dmflags"));
    }

    // cvarlist's answer in several datagrams ends at its closing line; one
    // lost on the way asks again.
    void variableListEndsAtItsLastLine()
    {
        ScriptedServer server;
        const std::vector<std::string> whole = {Print("S    A    dmflags \"24\"\n"), Print("        ? vk_adminC"),
                                                Print("ontrol3 \"5\"\n\n2 total cvars\n2 cvar indexes\n")};
        server.Answers = {{whole[0], whole[2]}, whole};
        RemoteConsole console(server, "pw", Quick());
        VariableList list;
        QCOMPARE(console.List(list), RemoteOutcome::Answered);
        QCOMPARE(list.Values["vk_admincontrol3"], std::string("5"));
        QCOMPARE(server.Sent.size(), std::size_t(2));
    }

    // The whole exchange ends within its total, whatever the tries allow.
    void theTotalBoundsTheWait()
    {
        ScriptedServer server;
        RemoteTiming timing;
        timing.Try = 200ms;
        timing.Tries = 100;
        timing.Total = 300ms;
        RemoteConsole console(server, "pw", timing);
        ConsoleReading reading;
        const auto start = std::chrono::steady_clock::now();
        QCOMPARE(console.Read("dmflags", reading), RemoteOutcome::NoAnswer);
        QVERIFY(std::chrono::steady_clock::now() - start < 1s);
        QCOMPARE(server.Sent.size(), std::size_t(2));
    }
};

QTEST_MAIN(RemoteTest)
#include "tst_remote.moc"
