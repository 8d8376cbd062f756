#include "RemoteConsole.h"
#include "ServerAnswers.h"
#include "ServerTurns.h"

#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <set>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Four 0xff bytes open the requests the tests expect and the prints the fakes send; the parsing
// functions are given text without them.
const std::string Mark = "\xff\xff\xff\xff";

// A server of the test's own: each request sent takes the next scripted
// answer (datagrams, possibly none: a lost one); datagrams queued ahead
// come first, as late answers to earlier requests would.
class ScriptedServer final : public Datagrams {
public:
    // Sent and SentAt grow together in Send, so the same index names one request and its time.
    std::vector<std::string> Sent;
    std::vector<std::chrono::steady_clock::time_point> SentAt;
    // Each Send uses up one entry. An entry with no datagrams is a lost answer, and once the
    // entries run out the server stays silent.
    std::deque<std::vector<std::string>> Answers;
    std::deque<std::string> Queued;
    std::deque<std::string> Waiting;  // already at the socket before the first request
    // A network's delay: the first datagram of an answer comes Latency after
    // its request, each further one Gap after the one before.
    std::chrono::milliseconds Latency{0}, Gap{0};
    // When the front of Queued falls due. Until the first scripted answer it is the clock's epoch,
    // so datagrams queued by a test beforehand are due at once.
    std::chrono::steady_clock::time_point NextAt;

    // Takes the next scripted answer whatever Address is, and appends it behind datagrams still
    // queued, so leftovers of an earlier answer are read first.
    void Send(std::string_view payload) override
    {
        Sent.emplace_back(payload);
        SentAt.push_back(std::chrono::steady_clock::now());
        if (Answers.empty())
            return;
        for (const std::string& answer : Answers.front())
            Queued.push_back(answer);
        Answers.pop_front();
        // The delay counts from this request and applies to leftovers in the queue as well, since
        // NextAt belongs to the queue's front and not to one answer.
        NextAt = SentAt.back() + Latency;
    }
    int Addresses = 1;  // the name's addresses; only the last one answers
    int Address = 0;
    // Moves on in a circle, 0, 1, 2, 0 for three addresses, and says whether there was another one
    // to move to. With a single address it stays at 0 and returns false.
    bool NextAddress() override
    {
        Address = (Address + 1) % Addresses;
        return Addresses > 1;
    }
    // Each datagram comes after a request, as the answer to it would; none
    // is waiting before.
    asio::awaitable<std::optional<std::string>> Receive(std::chrono::steady_clock::time_point until) override
    {
        // This comes before the look at the deadline, so a call whose time has already passed
        // still gets what waits at the socket. That is how a console can empty the socket before
        // it asks.
        if (!Waiting.empty()) {
            std::string next = Waiting.front();
            Waiting.pop_front();
            co_return next;
        }
        // In each of these cases the caller waits out its time and gets nothing, while the queue
        // stays as it is. With a datagram due in 150 ms and a deadline in 100 ms, this call times
        // out and a later one gets the datagram. A deadline already past takes nothing from
        // Queued, so emptying the socket cannot swallow a scripted answer.
        if (Queued.empty() || until <= std::chrono::steady_clock::now() || Address != Addresses - 1 || NextAt > until) {
            co_await WaitUntil(until);
            co_return std::nullopt;
        }
        co_await WaitUntil(NextAt);
        // Added to the planned time, not to the clock's, so a slow reader does not stretch the
        // spacing of the datagrams after it.
        NextAt += Gap;
        std::string next = Queued.front();
        Queued.pop_front();
        co_return next;
    }
};

// The form of a server's console output. Print("") is a header with no text, which the tests use
// as an original's end mark and as the answer to a set that prints nothing.
std::string Print(const std::string& text)
{
    return Mark + "print\n" + text;
}

// Each answer to a request in turn: its datagrams' printed texts joined by
// "|" ("-": none at all, a lost answer).
void Script(ScriptedServer& server, const QStringList& answers)
{
    // Splitting keeps empty parts, so "" scripts one empty print, not a lost answer, and "a||b"
    // scripts a, an empty print and b.
    for (const QString& answer : answers) {
        std::vector<std::string> datagrams;
        if (answer != "-")
            for (const QString& part : answer.split('|'))
                datagrams.push_back(Print(part.toStdString()));
        server.Answers.push_back(datagrams);
    }
}

// Short tries let a lost answer cost 20 ms. Tests in which the console must keep its spacing raise
// Total, as 500 ms is less than one such wait.
RemoteTiming Quick()
{
    RemoteTiming timing;
    timing.Try = 20ms;
    timing.Total = 500ms;
    return timing;
}

// A server's public status, echoing each request's challenge; stale answers
// (an old challenge, none at all) come first, and the first Lose requests
// are lost.
struct StatusEcho final : Datagrams {
    std::deque<std::string> Stale, Queued;
    std::vector<std::string> Sent;
    int Lose = 0;
    void Send(std::string_view payload) override
    {
        Sent.emplace_back(payload);
        // The count runs on below zero, which does no harm: from then on requests are answered.
        if (Lose-- > 0)
            return;
        // The stale answers go ahead of the right one for each answered request, so the console
        // has to pass over them to reach it.
        Queued.insert(Queued.end(), Stale.begin(), Stale.end());
        // The challenge is what follows the last blank of the request: "getstatus abc" gives
        // "abc".
        const std::string challenge(payload.substr(payload.rfind(' ') + 1));
        Queued.push_back(Mark + "statusResponse\n\\challenge\\" + challenge + "\\dmflags\\24\n");
    }
    asio::awaitable<std::optional<std::string>> Receive(std::chrono::steady_clock::time_point until) override
    {
        // As in ScriptedServer, a deadline already past takes nothing from the queue.
        if (Queued.empty() || until <= std::chrono::steady_clock::now()) {
            co_await WaitUntil(until);
            co_return std::nullopt;
        }
        std::string next = Queued.front();
        Queued.pop_front();
        co_return next;
    }
};

// What the console knows of a server before it asks: the dialects it may speak.
PaceRecord Knowing(Dialects dialects)
{
    // The other fields keep their defaults, so no earlier command is on record and the first
    // request need not wait.
    PaceRecord record;
    record.Learned = dialects;
    return record;
}

}  // namespace

// Lets a test column hold a RemoteOutcome. It specialises a Qt template, so it has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(RemoteOutcome)

// The remote console's reading of what a server sends, and its exchanges
// with a server that loses, repeats, delays and floods its answers.
// The clock a pacer reads in a test that steps time itself.
Pacer::Clock::time_point steppedNow;

class RemoteTest : public QObject {
    Q_OBJECT
private slots:
    void serverAddresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");  // empty: refused
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("why");  // words the refusal says
        // 29070 is the port expected where the text names none.
        QTest::newRow("name") << "game.example.org" << "game.example.org" << 29070 << "";
        QTest::newRow("name and port") << "game.example.org:27960" << "game.example.org" << 27960 << "";
        QTest::newRow("IPv4") << "127.0.0.1:1" << "127.0.0.1" << 1 << "";
        QTest::newRow("IPv6") << "[::1]" << "::1" << 29070 << "";
        // 65535 is the largest port there is; the rows below refuse 0 and 65536, the first values
        // on either side of the range.
        QTest::newRow("IPv6 and port") << "[::1]:65535" << "::1" << 65535 << "";
        // Without brackets, nothing tells whether the last colon belongs to the address or starts
        // a port, so the text is refused, not guessed at.
        QTest::newRow("IPv6 without brackets") << "::1" << "" << 0 << "brackets";
        QTest::newRow("two colons after a name") << "a::1" << "" << 0 << "brackets";
        QTest::newRow("port 0") << "host:0" << "" << 0 << "port";
        QTest::newRow("port too large") << "host:65536" << "" << 0 << "port";
        QTest::newRow("empty port") << "host:" << "" << 0 << "port";
        QTest::newRow("letters in the port") << "host:2x" << "" << 0 << "port";
        // Many number parsers take a leading sign; here only digits make a port.
        QTest::newRow("a sign before the port") << "host:+1" << "" << 0 << "port";
        QTest::newRow("IPv6, empty port") << "[::1]:" << "" << 0 << "port";
        QTest::newRow("no host") << ":27960" << "" << 0 << "no host";
        QTest::newRow("unclosed bracket") << "[::1:27960" << "" << 0 << "brackets";
        QTest::newRow("word after bracket") << "[::1]x" << "" << 0 << "brackets";
    }
    void serverAddresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, why);
        std::string error;
        const auto address = ParseServerAddress(text.toStdString(), error);
        // An empty host column stands for a refusal; the port column is then not compared.
        QCOMPARE(address.has_value(), !host.isEmpty());
        if (address) {
            QCOMPARE(QString::fromStdString(address->Host), host);
            QCOMPARE(int(address->Port), port);
        } else {
            // A refusal must also explain itself: the error is not empty and holds the word the
            // row names.
            QVERIFY(!error.empty());
            QVERIFY2(QString::fromStdString(error).contains(why), error.c_str());
        }
    }

    // Each dialect's words for a read, a latched value, an unknown name and
    // a refusal, as its engine prints them, and which dialects they leave.
    void consoleAnswers_data()
    {
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("latched");
        QTest::addColumn<unsigned>("from");
        using Kind = ConsoleReading::Kind;
        const unsigned quoted = Original | Standin;
        const unsigned any = AnyDialect;
        QTest::newRow("maintained-new, the default") << "^9Cvar ^7dmflags = ^9\"^78^9\"^7, ^7the default\n" << "dmflags"
                                                     << int(Kind::Value) << "8" << "" << unsigned(MaintainedNew);
        QTest::newRow("maintained-new, another default")
            << "^9Cvar ^7dmflags = ^9\"^78^9\"^7, ^7default = ^9\"^70^9\"^7\n" << "dmflags" << int(Kind::Value) << "8" << ""
            << unsigned(MaintainedNew);
        QTest::newRow("maintained-new, latched")
            << "^9Cvar ^7g_weaponDisable = ^9\"^70^9\"^7, ^7the default\n     latched = ^9\"^748^9\"\n" << "g_weaponDisable"
            << int(Kind::Value) << "0" << "48" << unsigned(MaintainedNew);
        QTest::newRow("maintained-new, read-only") << "^9Cvar ^7dmflags = ^9\"^716^9\"^7\n" << "dmflags" << int(Kind::Value)
                                                   << "16" << "" << unsigned(MaintainedNew);
        QTest::newRow("maintained-new, a colour in the value")
            << "^9Cvar ^7sv_x = ^9\"^7^1red^9\"^7, ^7the default\n" << "sv_x" << int(Kind::Value) << "red" << ""
            << unsigned(MaintainedNew);
        QTest::newRow("maintained-new, unknown by print") << "Cvar dmflags does not exist.\n" << "dmflags"
                                                          << int(Kind::Unknown) << "" << "" << unsigned(MaintainedNew | Standin);
        QTest::newRow("original") << "\"dmflags\" is:\"24^7\" default:\"0^7\"\n" << "dmflags" << int(Kind::Value) << "24"
                                  << "" << quoted;
        QTest::newRow("a latched line with more after it") << "latched: \"32\" x\n" << "g_weaponDisable" << int(Kind::Other)
                                                           << "" << "" << any;
        QTest::newRow("a latched line before its value")
            << "latched: \"32\"\n\"g_weaponDisable\" is:\"0^7\" default:\"0^7\"\n" << "g_weaponDisable" << int(Kind::Value)
            << "0" << "32" << quoted;
        QTest::newRow("original, the latched line alone") << "latched: \"32\"\n" << "g_weaponDisable" << int(Kind::Latched)
                                                          << "" << "32" << quoted;
        QTest::newRow("original-new, an unknown name broadcast")
            << "broadcast: print \"server: g_weaponDisable\\n\"\n" << "g_weaponDisable" << int(Kind::Unknown) << "" << ""
            << unsigned(Original);
        QTest::newRow("original-new, another name broadcast")
            << "broadcast: print \"server: g_weaponDisable2\\n\"\n" << "g_weaponDisable" << int(Kind::Other) << "" << ""
            << any;
        QTest::newRow("maintained-old, a value") << "^7\"dmflags\" is:\"24^7\" ^7default:\"0^7\"\n" << "dmflags"
                                                 << int(Kind::Value) << "24" << "" << unsigned(MaintainedOld);
        QTest::newRow("maintained-old, the default") << "^7\"dmflags\" is:\"0^7\" ^7(the default)\n" << "dmflags"
                                                     << int(Kind::Value) << "0" << "" << unsigned(MaintainedOld);
        QTest::newRow("maintained-old, latched") << "^7\"g_weaponDisable\" is:\"0^7\" ^7(the default)\n^7latched: \"4\"\n"
                                                 << "g_weaponDisable" << int(Kind::Value) << "0" << "4"
                                                 << unsigned(MaintainedOld);
        QTest::newRow("maintained-old, unknown by print") << "^7Cvar \"dmflags\" does not exist.\n" << "dmflags"
                                                          << int(Kind::Unknown) << "" << "" << unsigned(MaintainedOld);
        // A bare unknown name is an unknown command there, broadcast to the players.
        QTest::newRow("maintained-old, an unknown name broadcast")
            << "^7broadcast: print \"server: vk_adminControl2\\n\"\n" << "vk_adminControl2" << int(Kind::Unknown) << ""
            << "" << unsigned(MaintainedOld);
        QTest::newRow("maintained-old, print and its flags")
            << "^7\"g_forcePowerDisable\" is:\"0^7\" ^7(the default)\n^7latched: \"4\"\n^7Flags: ARCHIVE, LATCH, SERVERINFO\n"
            << "g_forcePowerDisable" << int(Kind::Value) << "0" << "4" << unsigned(MaintainedOld);
        QTest::newRow("maintained-old, bad password") << "^7Bad rconpassword.\n" << "dmflags" << int(Kind::BadPassword) << ""
                                                      << "" << unsigned(MaintainedOld);
        QTest::newRow("maintained-old, no password") << "^7No rconpassword set.\n" << "dmflags" << int(Kind::NoPassword)
                                                     << "" << "" << unsigned(MaintainedOld);
        QTest::newRow("standin") << "\"dmflags\" is:\"24^7\" default:\"0^7\"\n" << "dmflags" << int(Kind::Value) << "24" << ""
                                 << quoted;
        QTest::newRow("standin, the default") << "\"dmflags\" is:\"0^7\", the default\n" << "dmflags" << int(Kind::Value)
                                              << "0" << "" << quoted;
        QTest::newRow("any letter case") << "\"DMFlags\" is:\"8^7\", the default\n" << "dmflags" << int(Kind::Value) << "8"
                                         << "" << quoted;
        QTest::newRow("standin, latched") << "\"g_gametype\" is:\"0^7\", the default\nlatched: \"4\"\n" << "g_gametype"
                                          << int(Kind::Value) << "0" << "4" << quoted;
        QTest::newRow("standin, unknown") << "unknown command: g_weaponDisable\n" << "g_weaponDisable" << int(Kind::Unknown)
                                          << "" << "" << unsigned(Standin);
        QTest::newRow("standin, no password") << "No rconpassword set on the server.\n" << "dmflags"
                                              << int(Kind::NoPassword) << "" << "" << unsigned(Standin);
        QTest::newRow("bad password") << "Bad rconpassword.\n" << "dmflags" << int(Kind::BadPassword) << "" << ""
                                      << unsigned(MaintainedNew | Original | Standin);
        QTest::newRow("no password") << "No rconpassword set.\n" << "dmflags" << int(Kind::NoPassword) << "" << ""
                                     << unsigned(MaintainedNew | Original);
        QTest::newRow("a late answer to a set before the value")
            << "g_weaponDisable will be changed upon restarting.\n^9Cvar ^7dmflags = ^9\"^78^9\"^7\n" << "dmflags"
            << int(Kind::Value) << "8" << "" << unsigned(MaintainedNew);
        QTest::newRow("another variable's answer") << "\"dmflags\" is:\"24^7\"\n" << "g_weaponDisable" << int(Kind::Other)
                                                   << "" << "" << any;
        QTest::newRow("another variable's, maintained-new") << "^9Cvar ^7dmflags2 = ^9\"^78^9\"^7\n" << "dmflags"
                                                            << int(Kind::Other) << "" << "" << any;
        QTest::newRow("a longer name") << "\"dmflags2\" is:\"24^7\"\n" << "dmflags" << int(Kind::Other) << "" << "" << any;
        // A late answer about a name as long as the one asked: another level's.
        QTest::newRow("a name of the same length") << "\"vk_adminControl2\" is:\"5^7\"\n" << "vk_adminControl1"
                                                   << int(Kind::Other) << "" << "" << any;
        QTest::newRow("another unknown") << "unknown command: dmflags\n" << "g_weaponDisable" << int(Kind::Other) << "" << ""
                                         << any;
        QTest::newRow("empty: a set's answer or an end") << "" << "dmflags" << int(Kind::Empty) << "" << "" << any;
        QTest::newRow("value never closed") << "\"dmflags\" is:\"24" << "dmflags" << int(Kind::Other) << "" << "" << any;
        QTest::newRow("maintained-new never closed") << "^9Cvar ^7dmflags = ^9\"^724" << "dmflags" << int(Kind::Other) << ""
                                                     << "" << any;
        QTest::newRow("cut short") << "\"dmfl" << "dmflags" << int(Kind::Other) << "" << "" << any;
        // Two answers run together, the first cut short: no console puts a
        // quote in a value, and colour codes taken out make up no close.
        QTest::newRow("a quote between the quotes")
            << "\"dmflags\" is:\"24mf\"dmflags\" is:\"72^^0^47\" default:\"0^7\"\n" << "dmflags" << int(Kind::Other) << ""
            << "" << any;
    }
    void consoleAnswers()
    {
        QFETCH(QString, printed);
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QString, latched);
        QFETCH(unsigned, from);
        const ConsoleReading reading = ReadConsoleAnswer(printed.toStdString(), name.toStdString());
        QCOMPARE(int(reading.What), kind);
        QCOMPARE(QString::fromStdString(reading.Value), value);
        QCOMPARE(QString::fromStdString(reading.Latched.value_or("")), latched);
        QCOMPARE(reading.From, from);
    }

    void setAnswers_data()
    {
        QTest::addColumn<QString>("printed");
        QTest::addColumn<bool>("latched");
        QTest::newRow("nothing printed") << "" << false;
        // The two parts, "will be changed" and "upon restarting", count together; the last two
        // rows give one each and are not latched.
        QTest::newRow("maintained-new, standin, originals") << "g_weaponDisable will be changed upon restarting.\n" << true;
        QTest::newRow("maintained-old") << "g_weaponDisable will be changed to \"4\" upon restarting.\n" << true;
        QTest::newRow("maintained-old, again") << "Cvar g_weaponDisable is already latched to \"4\".\n" << true;
        // The words "latched to" also occur here, though nothing waits any longer, so looking for
        // "latched" alone would be wrong.
        QTest::newRow("maintained-old, back to the running value")
            << "Cvar g_weaponDisable is no longer latched to \"4\".\n" << false;
        QTest::newRow("anything else") << "unknown command: set\n" << false;
        QTest::newRow("a change, not at the restart") << "g_weaponDisable will be changed soon.\n" << false;
        QTest::newRow("a restart, no change") << "the map ends upon restarting.\n" << false;
    }
    void setAnswers()
    {
        QFETCH(QString, printed);
        QFETCH(bool, latched);
        QCOMPARE(SetIsLatched(printed.toStdString()), latched);
    }

    void statusAnswers()
    {
        // The first line names the answer, the second holds key and value pairs split by
        // backslashes, and each line after that is one player, here two.
        const auto answer = ReadStatusAnswer("statusResponse\n\\challenge\\x1\\dmflags\\24\\sv_hostname\\^1Red\n"
                                             "0 50 \"player\"\n3 20 \"other\"\n");
        QVERIFY(answer);
        // Keys are found in any letter case.
        QCOMPARE(answer->Value("DMFLAGS").value_or(""), std::string("24"));
        QCOMPARE(answer->Value("challenge").value_or(""), std::string("x1"));
        QCOMPARE(answer->Players, std::size_t(2));
        QVERIFY(!answer->Value("g_weaponDisable"));
        QVERIFY(!ReadStatusAnswer("infoResponse\n\\a\\b\n"));
        // A header without a line of pairs is no answer at all.
        QVERIFY(!ReadStatusAnswer("statusResponse"));
        // An empty value, and a key without its value ends the pairs.
        const auto empty = ReadStatusAnswer("statusResponse\n\\a\\\\b\\1\n");
        QCOMPARE(empty->Value("a").value_or("-"), std::string(""));
        QCOMPARE(empty->Value("b").value_or("-"), std::string("1"));
        // The last key has no value and is dropped, so only a is counted.
        QCOMPARE(ReadStatusAnswer("statusResponse\n\\a\\1\\b")->Info.size(), std::size_t(1));
    }

    // cvarlist rows in each dialect's shape, one datagram at a time.
    void variableLists_data()
    {
        QTest::addColumn<QStringList>("datagrams");
        QTest::addColumn<QString>("expected");  // name=value[>latched] ..., then "| total"
        QTest::newRow("maintained-new")
            << QStringList{"S    A   ^7 dmflags = ^9\"^724^9\"^7\nS    AL  ^7 g_weaponDisable = ^9\"^70^9\"^7, latched = "
                           "^9\"^748^9\"^7\n        ?^7 vk_adminControl3 = ^9\"^75^9\"^7\n\n3 total cvars\n"}
            << "dmflags=24 g_weapondisable=0>48 vk_admincontrol3=5 | 3";
        QTest::newRow("maintained-new, a row cut between its flags and its name")
            << QStringList{"S    A   ^7 dmflags = ^9\"^724^9\"^7\nS    A", "L  ^7 g_weaponDisable = ^9\"^70^9\"^7\n\n2 total cvars\n"}
            << "dmflags=24 g_weapondisable=0 | 2";
        QTest::newRow("the same datagrams the other way round")
            << QStringList{"L  ^7 g_weaponDisable = ^9\"^70^9\"^7\n\n2 total cvars\n", "S    A   ^7 dmflags = ^9\"^724^9\"^7\nS    A"}
            << "dmflags=24 g_weapondisable=0 | 2";
        QTest::newRow("standin") << QStringList{"S    A    dmflags \"24\"\n          sv_x \"a b\"\n\n2 total cvars\n2 cvar indexes\n"}
                                 << "dmflags=24 sv_x=a b | 2";
        QTest::newRow("original, a datagram a column")
            << QStringList{"S", " ", "U", " ", " ", " ", " ", " dmflags \"24\"\n", "\n1 total cvars\n", "1 cvar indexes\n"}
            << "dmflags=24 | 1";
        QTest::newRow("maintained-old") << QStringList{"^7S^7 ^7 ^7 ^7A^7 ^7 ^7 dmflags \"24\"\n"} << "dmflags=24 | -";
        // A name at a flag letter, and flags that start the datagram.
        QTest::newRow("names that start like flags")
            << QStringList{"   R     ^7 RMG = ^9\"^70^9\"^7\n s R     ^7 sv_cheats = ^9\"^70^9\"^7\n"} << "rmg=0 sv_cheats=0 | -";
        QTest::newRow("a lost part: fewer rows than the total")
            << QStringList{"S    A    dmflags \"24\"\n\n2 total cvars\n"} << "dmflags=24 | 2";
        QTest::newRow("a one-letter name") << QStringList{"S    A    x \"1\"\n"} << "x=1 | -";
        QTest::newRow("a row never closed, then a whole one")
            << QStringList{"S    A    x \"1\nS    A    y \"2\"\n"} << "y=2 | -";
        QTest::newRow("a closing count of four digits (a server with 1067 variables)")
            << QStringList{"S    A    x \"1\"\n\n1067 total cvars\n1067 cvar indexes\n"} << "x=1 | 1067";
        QTest::newRow("a closing line without its count") << QStringList{"S    A    x \"1\"\n total cvars\n"} << "x=1 | -";
        QTest::newRow("a closing count of letters") << QStringList{"S    A    x \"1\"\nabc total cvars\n"} << "x=1 | -";
        QTest::newRow("a closing count past any size")
            << QStringList{"S    A    x \"1\"\n123456789012345678901234567890 total cvars\n"} << "x=1 | -";
        QTest::newRow("not rows") << QStringList{"hello \"x\" there\nS    A    two words \"1\"\nS    A    q\"x\" \"1\"\n"} << " | -";
        // A row cut short and run into the next: a quote in a value (or a
        // latched one) makes no row, as no console can set one.
        QTest::newRow("a quote in a row's value")
            << QStringList{"^7 sR = ^9\"^7\"dmf\n^7 sR = ^9\"^7\"dm^9\"^7\n^7 x = ^9\"^71^9\"^7, latched = ^9\"^7\"2^9\"^7\n"
                           "^7 y = ^9\"^73^9\"^7\n"}
            << "y=3 | -";
    }
    void variableLists()
    {
        QFETCH(QStringList, datagrams);
        QFETCH(QString, expected);
        VariableList list;
        for (const QString& datagram : datagrams)
            AddVariableRows(datagram.toStdString(), list);
        QStringList rows;
        for (const auto& [name, held] : list.Values)
            rows << QString::fromStdString(name + "=" + held.Value + (held.Latched ? ">" + *held.Latched : ""));
        const QString total = list.Total ? QString::number(*list.Total) : "-";
        QCOMPARE(rows.join(' ') + " | " + total, expected);
        QCOMPARE(list.Complete(), list.Total && *list.Total == list.Values.size());
    }

    // The rows' shape tells the dialect: maintained-old colours its flags.
    void rowsTellTheirDialect()
    {
        VariableList old, plain, coloured;
        AddVariableRows("^7S^7 ^7 ^7 ^7A^7 ^7 ^7 dmflags \"24\"\n", old);
        AddVariableRows("S    A    dmflags \"24\"\n", plain);
        AddVariableRows("S    A   ^7 dmflags = ^9\"^724^9\"^7\n", coloured);
        QCOMPARE(old.From, Dialects(MaintainedOld));
        // A plain row does not rule maintained-old out; it is the coloured flags that point to it
        // alone. The form with an equals sign points to maintained-new.
        QCOMPARE(plain.From, Dialects(Original | MaintainedOld | Standin));
        QCOMPARE(coloured.From, Dialects(MaintainedNew));
    }

    void shownTextHoldsNoControls()
    {
        // The escape, bell, return and newline bytes go, and the printable rest of a terminal
        // sequence stays as harmless text. Colour codes go as well.
        QCOMPARE(ShownText("\x1b[2J\x1b]0;title\x07^1Red ^7server\r\n"), std::string("[2J]0;titleRed server"));
        QCOMPARE(ShownText("plain"), std::string("plain"));
        // The literals are split because a hex escape takes in all hex digits after it, and b and
        // c are hex digits.
        QCOMPARE(ShownText("a\x7f" "b\x01" "c"), std::string("abc"));  // DEL and the other controls
        QCOMPARE(ShownText("5^ 6^\"7"), std::string("5^ 6^\"7"));        // a caret before no letter or digit stays
        // A colour code before a blank and at the very end, and a lone '^'.
        QCOMPARE(ShownText("^1 red^7"), std::string(" red"));
        QCOMPARE(ShownText("a^"), std::string("a^"));
    }

    // A status answer counts only with its own challenge: a late answer to
    // an earlier request and a datagram without the mark are passed over.
    void statusTakesOnlyItsOwnAnswer()
    {
        StatusEcho server;
        // The first has the mark but an old challenge, the second has no mark. The three dmflags
        // values differ, so the value read shows which answer was taken.
        server.Stale = {Mark + "statusResponse\n\\challenge\\old\\dmflags\\8\n", "statusResponse\n\\dmflags\\16\n"};
        RemoteConsole console(server, "", Quick());
        StatusAnswer answer;
        QCOMPARE(RunAlone(console.Status(answer)), RemoteOutcome::Answered);
        QCOMPARE(answer.Value("dmflags").value_or(""), std::string("24"));
        QVERIFY(server.Sent.front().starts_with(Mark + "getstatus "));
        // Passing over a stale answer must not cost a further request.
        QCOMPARE(server.Sent.size(), std::size_t(1));
    }

    // A status is no console command: it waits for no console spacing, and
    // a lost one goes again.
    void statusIsNoConsoleCommand()
    {
        StatusEcho server;
        server.Lose = 1;
        PaceRecord record = Knowing(Original);
        // As if a console command had gone out this very moment: another one would have to wait
        // 550 ms. The record counts in milliseconds of the steady clock.
        record.LastConsoleMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
        RemoteConsole console(server, "", Quick(), &record);
        StatusAnswer answer;
        const auto start = std::chrono::steady_clock::now();
        QCOMPARE(RunAlone(console.Status(answer)), RemoteOutcome::Answered);
        // The lost try costs 20 ms, so 300 ms leaves room for a slow machine and still lies well
        // under the console spacing.
        QVERIFY(std::chrono::steady_clock::now() - start < 300ms);
        QCOMPARE(server.Sent.size(), std::size_t(2));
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
        // Sent again until the total is spent, but never past the burst the server takes.
        QTest::newRow("never answered") << QStringList{} << QStringList{} << RemoteOutcome::NoAnswer << "" << 9;
        // A refusal is an answer: asking again with the same password could only be refused again.
        QTest::newRow("wrong password, never sent again")
            << QStringList{} << QStringList{"Bad rconpassword.\n"} << RemoteOutcome::BadPassword << "" << 1;
        QTest::newRow("no password set") << QStringList{} << QStringList{"No rconpassword set on the server.\n"}
                                         << RemoteOutcome::NoPassword << "" << 1;
        QTest::newRow("unknown variable") << QStringList{} << QStringList{"unknown command: dmflags\n"}
                                          << RemoteOutcome::UnknownVariable << "" << 1;
        QTest::newRow("unknown by print") << QStringList{} << QStringList{"Cvar dmflags does not exist.\n"}
                                          << RemoteOutcome::UnknownVariable << "" << 1;
        // 70 prints of 1000 letters come before the value. The console gives up on the way and
        // never reaches the good answer behind them.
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
        // These go into Queued, not Waiting, so they arrive after the request and the console has
        // to judge them by their words.
        for (const QString& text : queued)
            server.Queued.push_back(Print(text.toStdString()));
        Script(server, answers);
        // With only the standin possible there is no console spacing, and the read starts with
        // print NAME.
        PaceRecord record = Knowing(Standin);
        RemoteConsole console(server, "pw", Quick(), &record);
        ConsoleReading reading;
        QCOMPARE(RunAlone(console.Read("dmflags", reading)), outcome);
        if (outcome == RemoteOutcome::Answered)
            QCOMPARE(QString::fromStdString(reading.Value), value);
        // The count shows both sides: that a lost answer is asked for again, and that nothing else
        // is.
        QCOMPARE(int(server.Sent.size()), sends);
        QCOMPARE(QString::fromStdString(server.Sent.front()), QString::fromStdString(Mark + "rcon pw print dmflags"));
    }

    // Only a print answers a console command: another kind of datagram from
    // the server's address (a late status, a forged one) is passed over,
    // though its words read as an answer, in a read and in a list.
    void onlyAPrintAnswers()
    {
        ScriptedServer server;
        server.Answers = {{Mark + "statusResponse\n\"dmflags\" is:\"8^7\", the default\n",
                           Mark + "xxxxx\n\"dmflags\" is:\"8^7\", the default\n",
                           Print("\"dmflags\" is:\"24^7\", the default\n")}};
        PaceRecord record = Knowing(Standin);
        RemoteConsole console(server, "pw", Quick(), &record);
        ConsoleReading reading;
        QCOMPARE(RunAlone(console.Read("dmflags", reading)), RemoteOutcome::Answered);
        QCOMPARE(reading.Value, std::string("24"));

        ScriptedServer lists;
        lists.Answers = {{Mark + "xxxxx\nS    A    dmflags \"8\"\n\n1 total cvars\n",
                          Print("S    A    dmflags \"24\"\n\n1 total cvars\n")}};
        PaceRecord listRecord = Knowing(Standin);
        RemoteConsole listing(lists, "pw", Quick(), &listRecord);
        VariableList list;
        QCOMPARE(RunAlone(listing.List(list)), RemoteOutcome::Answered);
        QCOMPARE(list.Find("dmflags")->Value, std::string("24"));
    }

    // cvarlist's answer in several datagrams ends at its closing line; one
    // lost on the way asks again, from a clean start: only that try's rows
    // and bytes count.
    void variableListEndsAtItsLastLine()
    {
        ScriptedServer server;
        // The first datagram ends inside the flags of the second row, so that row is whole only
        // when the two pieces meet.
        const std::vector<std::string> whole = {Print("S    A    dmflags \"24\"\nS   "), Print(" A   ? vk_adminControl3 \"5\"\n"),
                                                Print("\n2 total cvars\n2 cvar indexes\n")};
        // The first try loses its middle piece: a total of two, but one row. It therefore counts
        // as incomplete, and the second request brings all three pieces.
        server.Answers = {{whole[0], whole[2]}, whole};
        PaceRecord record = Knowing(Standin);
        RemoteConsole console(server, "pw", Quick(), &record);
        VariableList list;
        QCOMPARE(RunAlone(console.List(list)), RemoteOutcome::Answered);
        QCOMPARE(list.Find("vk_adminControl3")->Value, std::string("5"));
        QVERIFY(list.Complete());
        QCOMPARE(server.Sent.size(), std::size_t(2));
    }

    // A network that repeats and reorders datagrams: the rows the server
    // sent, and none made up of two pieces.
    void variableListsRepeatedAndReordered()
    {
        ScriptedServer server;
        // Each piece but the last ends inside the row that the next one goes on with, so joining
        // the wrong neighbours could invent a row.
        const std::string a = Print("S    A   ^7 dmflags = ^9\"^724^9\"^7\nS    A"),
                          b = Print("   ^7 g_weaponDisable = ^9\"^70^9\"^7\n         ^7 sv_x = ^9\"^71^9\"^7\n   "),
                          c = Print("      ^7 vk_adminControl3 = ^9\"^75^9\"^7\n\n4 total cvars\n");
        // The total of 4 comes in the first datagram. Then c holds one name, b two, the second b
        // none that is new, and a the fourth, which completes the list without another request.
        server.Answers = {{c, b, b, a, c}};
        PaceRecord record = Knowing(MaintainedNew);
        RemoteConsole console(server, "pw", Quick(), &record);
        VariableList list;
        QCOMPARE(RunAlone(console.List(list)), RemoteOutcome::Answered);
        QCOMPARE(list.Values.size(), std::size_t(4));
        QCOMPARE(list.Find("g_weaponDisable")->Value, std::string("0"));
        QCOMPARE(list.Find("sv_x")->Value, std::string("1"));
        QCOMPARE(server.Sent.size(), std::size_t(1));
    }

    // Each try's bytes count alone toward the cap: a 40 KB answer lost in
    // part, then whole, is taken.
    void theCapCountsOneTry()
    {
        ScriptedServer server;
        std::vector<std::string> whole;
        // Each print is close to 1000 bytes, so the whole answer is about 40 KB.
        for (int i = 0; i < 40; ++i)
            whole.push_back(Print("S    A    sv_filler" + std::to_string(i) + " \"" + std::string(960, 'x') + "\"\n"));
        whole.push_back(Print("\n40 total cvars\n"));
        // Without its first row the answer has 39 rows against a total of 40, and the console asks
        // again. Both tries together make about 78 KB, more than the flood that exchanges()
        // expects to be refused.
        std::vector<std::string> cut(whole.begin() + 1, whole.end());
        server.Answers = {cut, whole};
        PaceRecord record = Knowing(Standin);
        RemoteTiming timing = Quick();
        // A try has to last long enough for 41 datagrams to be read.
        timing.Try = 100ms;
        RemoteConsole console(server, "pw", timing, &record);
        VariableList list;
        QCOMPARE(RunAlone(console.List(list)), RemoteOutcome::Answered);
        QCOMPARE(list.Values.size(), std::size_t(40));
    }

    // A read asks print NAME wherever the server may be other than an
    // original, and learns the dialect from the words of the answer, never
    // from when its datagrams come: the originals have no print, and say
    // so by a broadcast or by an end mark alone; then a bare NAME reads.
    void readsLearnFromWords_data()
    {
        QTest::addColumn<unsigned>("known");       // the dialects the record leaves before
        QTest::addColumn<QStringList>("answers");  // "|" between datagrams; "-": none
        QTest::addColumn<RemoteOutcome>("outcome");
        QTest::addColumn<QString>("value");        // VALUE or VALUE>LATCHED
        QTest::addColumn<QStringList>("sent");     // the commands after the password
        QTest::addColumn<unsigned>("learned");
        const unsigned any = AnyDialect;
        // Script splits at the bar, so a text followed by this becomes that text and then an empty
        // print.
        const QString end = "|";  // an empty print after the text: the originals' end mark
        // What a server without a print command says to one: the whole command line comes back as
        // chat, name included.
        const QString broadcast = "broadcast: print \"server: print g_weaponDisable\\n\"\n";
        const QString original = "\"g_weaponDisable\" is:\"0^7\" default:\"0^7\"\n";
        // With all dialects possible, the read begins with print NAME; these words fit one dialect
        // alone, so one request settles both the value and the dialect.
        QTest::newRow("maintained-new") << any << QStringList{"^9Cvar ^7g_weaponDisable = ^9\"^70^9\"^7, ^7the default\n     "
                                                                "latched = ^9\"^748^9\"\n"}
                                        << RemoteOutcome::Answered << "0>48" << QStringList{"print g_weaponDisable"}
                                        << unsigned(MaintainedNew);
        // The originals' words, but an answer to print: the standin.
        QTest::newRow("standin, words an original would use")
            << any << QStringList{original} << RemoteOutcome::Answered << "0" << QStringList{"print g_weaponDisable"}
            << unsigned(Standin);
        QTest::newRow("maintained-old")
            << any << QStringList{"^7\"g_weaponDisable\" is:\"0^7\" ^7(the default)\n^7latched: \"4\"\n^7Flags: none\n"}
            << RemoteOutcome::Answered << "0>4" << QStringList{"print g_weaponDisable"} << unsigned(MaintainedOld);
        QTest::newRow("maintained-old, unknown") << any << QStringList{"^7Cvar \"g_weaponDisable\" does not exist.\n"}
                                                 << RemoteOutcome::UnknownVariable << "" << QStringList{"print g_weaponDisable"}
                                                 << unsigned(MaintainedOld);
        // Both word it the same way, so the record keeps the two and only rules out the others.
        QTest::newRow("maintained-new or standin, unknown")
            << any << QStringList{"Cvar g_weaponDisable does not exist.\n"} << RemoteOutcome::UnknownVariable << ""
            << QStringList{"print g_weaponDisable"} << unsigned(MaintainedNew | Standin);
        // The first answer shows that print is unknown there, so the bare name goes next. Its
        // value and its latched line come in separate datagrams and are joined.
        QTest::newRow("original-new") << any << QStringList{broadcast + end, original + "|latched: \"32\"\n" + end}
                                      << RemoteOutcome::Answered << "0>32"
                                      << QStringList{"print g_weaponDisable", "g_weaponDisable"} << unsigned(Original);
        // Nothing but an end mark in reply to print: that also means an original, and the read
        // goes on with the bare name.
        QTest::newRow("original-old") << any << QStringList{"", original + end} << RemoteOutcome::Answered << "0"
                                      << QStringList{"print g_weaponDisable", "g_weaponDisable"} << unsigned(Original);
        // The end marks overtake the text here. An end mark therefore cannot close the answer at
        // once, or the broadcast and the value would be lost.
        QTest::newRow("original-new, the end mark first")
            << any << QStringList{"|" + broadcast, "|latched: \"32\"\n|" + original} << RemoteOutcome::Answered << "0>32"
            << QStringList{"print g_weaponDisable", "g_weaponDisable"} << unsigned(Original);
        QTest::newRow("original-new, unknown")
            << any << QStringList{broadcast + end, "broadcast: print \"server: g_weaponDisable\\n\"\n" + end}
            << RemoteOutcome::UnknownVariable << "" << QStringList{"print g_weaponDisable", "g_weaponDisable"}
            << unsigned(Original);
        // Only an end mark to a bare name, twice: the earlier original's unknown name.
        QTest::newRow("original-old, unknown") << any << QStringList{"", "", ""} << RemoteOutcome::UnknownVariable << ""
                                               << QStringList{"print g_weaponDisable", "g_weaponDisable", "g_weaponDisable"}
                                               << unsigned(Original);
        // With only the originals possible, print NAME would waste a command and the wait after
        // it, so it is skipped.
        QTest::newRow("a known original: a bare name at once")
            << unsigned(Original) << QStringList{"latched: \"32\"\n|" + original + end} << RemoteOutcome::Answered
            << "0>32" << QStringList{"g_weaponDisable"} << unsigned(Original);
        QTest::newRow("a latched line before its value, the end between")
            << unsigned(Original) << QStringList{"latched: \"32\"\n||" + original} << RemoteOutcome::Answered << "0>32"
            << QStringList{"g_weaponDisable"} << unsigned(Original);
        // A latched line of a try whose value was lost belongs to that try:
        // the answer to the next one says whether a value still waits.
        QTest::newRow("a latched line of a try before is not kept")
            << unsigned(Original) << QStringList{"latched: \"32\"\n|", original + end} << RemoteOutcome::Answered << "0"
            << QStringList{"g_weaponDisable", "g_weaponDisable"} << unsigned(Original);
        // A value, the end mark, then (held back) the latched line: still taken.
        QTest::newRow("the latched line after the end mark")
            << unsigned(Original) << QStringList{original + "||latched: \"32\"\n"} << RemoteOutcome::Answered << "0>32"
            << QStringList{"g_weaponDisable"} << unsigned(Original);
        // A server replaced by another engine: its words are believed.
        QTest::newRow("a known original that answers as another engine")
            << unsigned(Original) << QStringList{"^9Cvar ^7g_weaponDisable = ^9\"^70^9\"^7, ^7the default\n"}
            << RemoteOutcome::Answered << "0" << QStringList{"g_weaponDisable"} << unsigned(MaintainedNew);
        QTest::newRow("a known original's value lost: asked again")
            << unsigned(Original) << QStringList{"latched: \"32\"\n|", original + "|latched: \"32\"\n|"}
            << RemoteOutcome::Answered << "0>32" << QStringList{"g_weaponDisable", "g_weaponDisable"} << unsigned(Original);
    }
    void readsLearnFromWords()
    {
        QFETCH(unsigned, known);
        QFETCH(QStringList, answers);
        QFETCH(RemoteOutcome, outcome);
        QFETCH(QString, value);
        QFETCH(QStringList, sent);
        QFETCH(unsigned, learned);
        ScriptedServer server;
        Script(server, answers);
        PaceRecord record = Knowing(known);
        RemoteTiming timing = Quick();
        timing.Total = 2500ms;  // the originals take a console command each 500 ms
        RemoteConsole console(server, "pw", timing, &record);
        ConsoleReading reading;
        QCOMPARE(RunAlone(console.Read("g_weaponDisable", reading)), outcome);
        if (outcome == RemoteOutcome::Answered)
            QCOMPARE(QString::fromStdString(reading.Value + (reading.Latched ? ">" + *reading.Latched : "")), value);
        QStringList commands;
        // What precedes the command, the mark and "rcon pw ", is cut off by its length.
        for (const std::string& request : server.Sent)
            commands << QString::fromStdString(request.substr(Mark.size() + std::string("rcon pw ").size()));
        QCOMPARE(commands, sent);
        QCOMPARE(console.Speaks(), Dialects(learned));
        // Listing counts as cheap just where the originals are ruled out.
        QCOMPARE(console.ListsCheaply(), !(learned & Original));
    }

    // An original's end mark that comes late (a network that holds it back)
    // is no proof of another engine: the pace stays the originals'.
    void aLateEndMarkTeachesNothing()
    {
        ScriptedServer server;
        server.Latency = 10ms;
        // The value comes 10 ms after the request and the end mark at 160 ms, still inside the 300
        // ms try.
        server.Gap = 150ms;
        // The value's words fit the standin too, so the console could be misled if it took the
        // silence after them as a hint.
        server.Answers = {{Print("\"dmflags\" is:\"8^7\" default:\"0^7\"\n"), Print("")}};
        PaceRecord record = Knowing(Original);
        RemoteTiming timing = Quick();
        timing.Try = 300ms;
        timing.Total = 2s;
        RemoteConsole console(server, "pw", timing, &record);
        ConsoleReading reading;
        QCOMPARE(RunAlone(console.Read("dmflags", reading)), RemoteOutcome::Answered);
        QCOMPARE(reading.Value, std::string("8"));
        QCOMPARE(console.Speaks(), Dialects(Original));
    }

    // An original's cvarlist of a calculator's variables: a datagram a
    // column, the end mark perhaps before the last rows.
    void originalsListByPrefix()
    {
        ScriptedServer server;
        std::vector<std::string> answer;
        for (const char* name : {"vk_adminControl1", "vk_adminControl2"}) {
            // Seven flag columns come as seven prints, and the name with its value as the eighth.
            for (const char* flag : {"S", " ", " ", " ", " ", " ", " "})
                answer.push_back(Print(flag));
            answer.push_back(Print(std::string(" ") + name + " \"5\"\n"));
        }
        // Inserted before the last datagram: stopping at the end mark would lose the second
        // variable.
        answer.insert(answer.end() - 1, Print(""));  // the end mark before the last row
        server.Answers = {answer};
        PaceRecord record = Knowing(Original);
        RemoteConsole console(server, "pw", Quick(), &record);
        VariableList list;
        // No closing total comes with this answer, and the list must still count as answered.
        QCOMPARE(RunAlone(console.ListMatching("vk_adminControl", list)), RemoteOutcome::Answered);
        QCOMPARE(list.Values.size(), std::size_t(2));
        QCOMPARE(server.Sent.front(), Mark + "rcon pw cvarlist vk_adminControl*");

        // Nothing of the answer came: the request goes again.
        ScriptedServer lossy;
        // The empty first entry is a lost answer. Maintained-new needs no spacing, so the second
        // request fits into the short total.
        lossy.Answers = {{}, answer};
        PaceRecord again = Knowing(MaintainedNew);
        RemoteConsole second(lossy, "pw", Quick(), &again);
        VariableList listed;
        QCOMPARE(RunAlone(second.ListMatching("vk_adminControl", listed)), RemoteOutcome::Answered);
        QCOMPARE(listed.Values.size(), std::size_t(2));
        QCOMPARE(lossy.Sent.size(), std::size_t(2));
    }

    // What came before a request answers nothing: a late answer to an
    // earlier read of the same name is dropped unread.
    void waitingDatagramsAreDropped()
    {
        ScriptedServer server;
        // The same name in the same words as the right answer. Only its arrival before the request
        // tells it apart.
        server.Waiting = {Print("\"dmflags\" is:\"99^7\"\n")};
        server.Answers = {{Print("\"dmflags\" is:\"24^7\"\n")}};
        PaceRecord record = Knowing(Standin);
        RemoteConsole console(server, "pw", Quick(), &record);
        ConsoleReading reading;
        QCOMPARE(RunAlone(console.Read("dmflags", reading)), RemoteOutcome::Answered);
        QCOMPARE(reading.Value, std::string("24"));
    }

    // A read in maintained-new's words ends the answer at once: an empty
    // print after it (a repeat, a stray) teaches nothing.
    void aDistinctReadEndsAtOnce()
    {
        ScriptedServer server;
        server.Answers = {{Print("^9Cvar ^7dmflags = ^9\"^78^9\"^7, ^7the default\n"), Print("")}};
        // A fresh record leaves all dialects possible, so what is learned comes from this one
        // answer.
        PaceRecord record;
        RemoteConsole console(server, "pw", Quick(), &record);
        ConsoleReading reading;
        QCOMPARE(RunAlone(console.Read("dmflags", reading)), RemoteOutcome::Answered);
        QCOMPARE(console.Speaks(), Dialects(MaintainedNew));
        QVERIFY(console.ListsCheaply());
    }

    // Refusals and unknown names teach the dialect that words them so.
    void refusalsAndUnknownsTeach_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<RemoteOutcome>("outcome");
        QTest::addColumn<unsigned>("learned");
        // Even a failed read narrows the dialects: the leading ^7 fits maintained-old alone.
        QTest::newRow("maintained-old's refusal") << "^7Bad rconpassword.\n" << RemoteOutcome::BadPassword
                                                  << unsigned(MaintainedOld);
        QTest::newRow("the standin's unknown command") << "unknown command: dmflags\n" << RemoteOutcome::UnknownVariable
                                                       << unsigned(Standin);
    }
    void refusalsAndUnknownsTeach()
    {
        QFETCH(QString, answer);
        QFETCH(RemoteOutcome, outcome);
        QFETCH(unsigned, learned);
        ScriptedServer server;
        server.Answers = {{Print(answer.toStdString())}};
        PaceRecord record;
        RemoteConsole console(server, "pw", Quick(), &record);
        ConsoleReading reading;
        // The outcome is still the failure; learning from the words must not turn it into success.
        QCOMPARE(RunAlone(console.Read("dmflags", reading)), outcome);
        QCOMPARE(console.Speaks(), learned);
    }

    // Heard: only where the server answered a request. Prints that answer
    // nothing asked are not a server that answered.
    void heardMeansAnswered()
    {
        ScriptedServer chatter;
        // One print for each of the nine requests the burst allows, so the server talks after each
        // of them yet never about dmflags.
        for (int i = 0; i < 9; ++i)
            chatter.Answers.push_back({Print("\"sv_other\" is:\"1^7\"\n")});
        PaceRecord record = Knowing(Standin);
        RemoteConsole console(chatter, "pw", Quick(), &record);
        ConsoleReading reading;
        QCOMPARE(RunAlone(console.Read("dmflags", reading)), RemoteOutcome::NoAnswer);
        QVERIFY(!console.Heard());

        ScriptedServer fallsSilent;
        // One answer for two reads: the first succeeds and the second finds the script empty.
        fallsSilent.Answers = {{Print("\"dmflags\" is:\"8^7\"\n")}};
        PaceRecord second = Knowing(Standin);
        RemoteConsole again(fallsSilent, "pw", Quick(), &second);
        QCOMPARE(RunAlone(again.Read("dmflags", reading)), RemoteOutcome::Answered);
        QCOMPARE(RunAlone(again.Read("dmflags", reading)), RemoteOutcome::NoAnswer);
        // The mark stays from the first read; a later silence does not take it back.
        QVERIFY(again.Heard());
    }

    // Where the server may be an original, console commands go 550 ms apart.
    void originalsArePaced()
    {
        ScriptedServer server;
        const std::string value = Print("\"dmflags\" is:\"8^7\" default:\"0^7\"\n");
        // In turn a read, a set and a read. The set prints nothing, so its end mark is all that
        // comes back.
        server.Answers = {{value, Print("")}, {Print("")}, {value, Print("")}};
        PaceRecord record = Knowing(Original);
        RemoteTiming timing = Quick();
        // Three commands need two waits of 550 ms, more than the quick total holds.
        timing.Total = 3s;
        RemoteConsole console(server, "pw", timing, &record);
        ConsoleReading reading;
        bool latched = false;
        QCOMPARE(RunAlone(console.Read("dmflags", reading)), RemoteOutcome::Answered);
        QCOMPARE(RunAlone(console.Set("dmflags", 8, latched)), RemoteOutcome::Answered);
        QCOMPARE(RunAlone(console.Read("dmflags", reading)), RemoteOutcome::Answered);
        QCOMPARE(server.SentAt.size(), std::size_t(3));
        // The record keeps whole milliseconds, so a wait may look up to one millisecond short.
        QVERIFY(server.SentAt[1] - server.SentAt[0] >= Pacer::ConsoleSpacing - 1ms);
        QVERIFY(server.SentAt[2] - server.SentAt[1] >= Pacer::ConsoleSpacing - 1ms);
    }

    // print and cvarlist are console commands too: where the server may be
    // an original, each waits its spacing after the last console command.
    void printAndListsArePaced()
    {
        ScriptedServer server;
        // Three commands are scripted: print, which the server does not know, then the bare name,
        // then the list.
        server.Answers = {{Print("broadcast: print \"server: print dmflags\\n\"\n"), Print("")},
                          {Print("\"dmflags\" is:\"8^7\" default:\"0^7\"\n"), Print("")},
                          {Print(" vk_adminControl1 \"5\"\n"), Print("")}};
        PaceRecord record = Knowing(AnyDialect);
        const auto start = std::chrono::steady_clock::now();
        // As if a console command had just gone, so that the very first print must wait as well.
        record.LastConsoleMs = std::chrono::duration_cast<std::chrono::milliseconds>(start.time_since_epoch()).count();
        RemoteTiming timing = Quick();
        timing.Total = 3s;
        RemoteConsole console(server, "pw", timing, &record);
        ConsoleReading reading;
        QCOMPARE(RunAlone(console.Read("dmflags", reading)), RemoteOutcome::Answered);
        VariableList list;
        QCOMPARE(RunAlone(console.ListMatching("vk_adminControl", list)), RemoteOutcome::Answered);
        QCOMPARE(server.SentAt.size(), std::size_t(3));
        QVERIFY(server.SentAt[0] - start >= Pacer::ConsoleSpacing - 1ms);
        QVERIFY(server.SentAt[2] - server.SentAt[1] >= Pacer::ConsoleSpacing - 1ms);
    }

    // Where a value waits, the set says so; a set is sent once, whatever comes.
    void setsAreSentOnce_data()
    {
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<RemoteOutcome>("outcome");
        QTest::addColumn<bool>("latched");
        QTest::newRow("nothing printed") << QStringList{""} << RemoteOutcome::Answered << false;
        QTest::newRow("latched") << QStringList{"g_weaponDisable will be changed upon restarting.\n"} << RemoteOutcome::Answered
                                 << true;
        // No datagram at all. Unlike a read or a list, the set is not sent again, since the server
        // may have taken it and only its answer was lost.
        QTest::newRow("lost") << QStringList{} << RemoteOutcome::NoAnswer << false;
        QTest::newRow("refused") << QStringList{"Bad rconpassword.\n"} << RemoteOutcome::BadPassword << false;
    }
    void setsAreSentOnce()
    {
        QFETCH(QStringList, answer);
        QFETCH(RemoteOutcome, outcome);
        QFETCH(bool, latched);
        ScriptedServer server;
        std::vector<std::string> datagrams;
        for (const QString& text : answer)
            datagrams.push_back(Print(text.toStdString()));
        server.Answers = {datagrams};
        PaceRecord record = Knowing(MaintainedNew);
        RemoteConsole console(server, "pw;x", Quick(), &record);
        // Starts as the opposite of what is expected, so the check passes only if Set writes the
        // flag, also when it fails.
        bool said = !latched;
        QCOMPARE(RunAlone(console.Set("g_weaponDisable", 32, said)), outcome);
        QCOMPARE(said, latched);
        // Comparing the whole list proves that one request went and no second. The password goes
        // out as given, its semicolon included, and the value stands in quotes.
        QCOMPARE(server.Sent, std::vector<std::string>{Mark + "rcon pw;x set g_weaponDisable \"32\""});
    }

    // The pace: 550 ms between console commands where the server may be an
    // original; elsewhere a burst of 9, then about one a second.
    void pacing()
    {
        using Clock = std::chrono::steady_clock;
        PaceRecord record;
        Pacer pacer(record);
        const Clock::time_point now = Clock::now();
        QVERIFY(pacer.When(true) <= now + 5ms);
        pacer.Sent(true, now);
        QVERIFY(pacer.When(true) >= now + Pacer::ConsoleSpacing - 1ms);
        QVERIFY(pacer.When(false) <= now + 5ms);  // a status is no console command
        pacer.Learn(Standin);
        QVERIFY(pacer.When(true) <= now + 5ms);
        // An answer that tells no dialect keeps what is known, and its pace.
        pacer.Learn(0);
        QCOMPARE(pacer.Learned(), Dialects(Standin));
        QVERIFY(pacer.When(true) <= now + 5ms);
        for (int i = 1; i < 9; ++i)
            pacer.Sent(false, now);
        QVERIFY(pacer.When(false) >= now + 900ms);
        QVERIFY(pacer.When(false) <= now + 1100ms);
        // The record goes through its file's text and back.
        const PaceRecord again = PaceRecord::FromText(record.Text());
        QCOMPARE(again.Learned, Dialects(Standin));
        QCOMPARE(again.LastConsoleMs, record.LastConsoleMs);
        QCOMPARE(PaceRecord::FromText("pace 1 99999999999999 0 0 15").LastConsoleMs, 0);  // from before a reboot
        QCOMPARE(PaceRecord::FromText("garbage").Learned, Dialects(AnyDialect));
        // An answer no possible dialect gives: believed.
        pacer.Learn(MaintainedNew);
        QCOMPARE(pacer.Learned(), Dialects(MaintainedNew));
    }

    // A server of the others' kind takes a burst of 10 from one address, then
    // one a second, and drops the rest without a word: 80 requests in a row,
    // each sent when the pacer says, reach such a server every one.
    void aBurstThenOneASecond()
    {
        using namespace std::chrono;
        using Clock = Pacer::Clock;
        PaceRecord record;
        Pacer pacer(record, [] { return steppedNow; });
        pacer.Learn(MaintainedNew);
        steppedNow = Clock::now();
        const Clock::time_point start = steppedNow;
        // The server's count for this address, as the engines keep it:
        // whole seconds forgiven since the count last moved.
        int count = 0;
        Clock::time_point at = steppedNow;
        int dropped = 0;
        for (int request = 0; request < 80; ++request) {
            steppedNow = std::max(steppedNow, pacer.When(request % 2 == 0));
            const auto expired = static_cast<int>(duration_cast<seconds>(steppedNow - at).count());
            if (expired <= count) {
                count -= expired;
                at += seconds(expired);
            } else {
                count = 0;
                at = steppedNow;
            }
            if (count >= 10)
                ++dropped;
            else
                ++count;
            pacer.Sent(request % 2 == 0, steppedNow);
            steppedNow += milliseconds(2);  // the answer's round trip
        }
        QCOMPARE(dropped, 0);
        // And no slower than the server allows: the 71 after the burst take
        // little more than a second each.
        QVERIFY(steppedNow - start < seconds(76));
    }

    // A pace record read back from its file: what does not read whole, or
    // holds times ahead of the clock or an allowance past the burst, is a
    // fresh record; dialects outside the known ones are all of them.
    void paceRecordsFromText_data()
    {
        QTest::addColumn<QString>("text");  // NOW: the clock's milliseconds now
        QTest::addColumn<bool>("kept");
        QTest::addColumn<unsigned>("learned");
        // In order: the mark, the version, the last command's time, the allowance, the time of
        // that allowance, and the dialects.
        QTest::newRow("as written") << "pace 1 NOW 3 NOW 8" << true << unsigned(Standin);
        QTest::newRow("another mark") << "race 1 NOW 3 NOW 8" << false << unsigned(AnyDialect);
        QTest::newRow("another version") << "pace 2 NOW 3 NOW 8" << false << unsigned(AnyDialect);
        QTest::newRow("cut short") << "pace 1 NOW 3 NOW" << false << unsigned(AnyDialect);
        // The 9 is put before the digits of the time, so 5000 would become 95000, well ahead of
        // the clock.
        QTest::newRow("the last command ahead") << "pace 1 9NOW 3 NOW 8" << false << unsigned(AnyDialect);
        QTest::newRow("the allowance's time ahead") << "pace 1 NOW 3 9NOW 8" << false << unsigned(AnyDialect);
        QTest::newRow("a negative allowance") << "pace 1 NOW -1 NOW 8" << false << unsigned(AnyDialect);
        // The allowance cannot pass the burst of 9, so 10 shows a record not to be believed.
        QTest::newRow("an allowance past the burst") << "pace 1 NOW 10 NOW 8" << false << unsigned(AnyDialect);
        // No possible dialect would leave nothing to speak, so it is read as all of them; the
        // times and the allowance are kept.
        QTest::newRow("no dialect") << "pace 1 NOW 3 NOW 0" << true << unsigned(AnyDialect);
        QTest::newRow("a dialect unknown") << "pace 1 NOW 3 NOW 24" << true << unsigned(AnyDialect);
    }
    void paceRecordsFromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, kept);
        QFETCH(unsigned, learned);
        // Ten milliseconds back, so that the times lie in the past when FromText looks at the
        // clock.
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now().time_since_epoch()).count() - 10;
        const PaceRecord record = PaceRecord::FromText(text.replace("NOW", QString::number(now)).toStdString());
        // A fresh record has 0 here, so this tells whether the text was taken as a whole or
        // dropped as a whole.
        QCOMPARE(record.LastConsoleMs, kept ? now : 0);
        QCOMPARE(record.Allowance, kept ? 3.0 : 0.0);
        QCOMPARE(record.Learned, Dialects(learned));
    }

    // A name's addresses are tried in turn until one answers.
    void everyAddressOfAName()
    {
        ScriptedServer server;
        server.Addresses = 3;
        // Each request takes one entry, whichever address it went to: two silent addresses, then
        // the answer at the third.
        server.Answers = {{}, {}, {Print("\"dmflags\" is:\"24^7\"\n")}};
        PaceRecord record = Knowing(Standin);
        RemoteConsole console(server, "pw", Quick(), &record);
        ConsoleReading reading;
        QCOMPARE(RunAlone(console.Read("dmflags", reading)), RemoteOutcome::Answered);
        QCOMPARE(reading.Value, std::string("24"));
        // The console stays at the address that answered and does not move on after it.
        QCOMPARE(server.Address, 2);
    }

    // No two status requests carry the same challenge, so no one can answer
    // one before it is asked.
    void challengesCannotBeForeseen()
    {
        std::set<std::string> challenges;
        constexpr std::size_t count = 100;  // more than one draw of the system's randomness gives
        for (std::size_t i = 0; i < count; ++i) {
            ScriptedServer server;
            PaceRecord record = Knowing(Standin);
            RemoteTiming timing = Quick();
            timing.Total = 1ms;
            RemoteConsole console(server, "", timing, &record);
            StatusAnswer answer;
            RunAlone(console.Status(answer));
            QCOMPARE(server.Sent.size(), std::size_t(1));
            // Sixteen hex digits: nothing a server would cut or change.
            const std::string& sent = server.Sent.front();
            QVERIFY(sent.starts_with(Mark + "getstatus "));
            const std::string challenge = sent.substr(Mark.size() + 10);
            QCOMPARE(challenge.size(), std::size_t(16));
            QVERIFY(challenge.find_first_not_of("0123456789abcdef") == std::string::npos);
            challenges.insert(challenge);
        }
        QCOMPARE(challenges.size(), count);
    }

    // The whole exchange ends within its total, whatever the tries allow.
    void theTotalBoundsTheWait()
    {
        ScriptedServer server;
        RemoteTiming timing;
        // Tries start at 0 and at 200 ms; the second is cut off at 300 ms and there is no third,
        // which makes two requests.
        timing.Try = 200ms;
        timing.Total = 300ms;
        PaceRecord record = Knowing(Standin);
        RemoteConsole console(server, "pw", timing, &record);
        ConsoleReading reading;
        const auto start = std::chrono::steady_clock::now();
        QCOMPARE(RunAlone(console.Read("dmflags", reading)), RemoteOutcome::NoAnswer);
        // Well above 300 ms, so a slow machine passes while a wait without a bound does not.
        QVERIFY(std::chrono::steady_clock::now() - start < 1s);
        QCOMPARE(server.Sent.size(), std::size_t(2));
    }

    // One server's turn: what a command learned is there for the next one,
    // a turn held keeps the others waiting (and they say so at their time),
    // and each server has a file of its own.
    void turnsKeepTheRecordAndTakeTurns()
    {
        QTemporaryDir runtime;
        QVERIFY(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        std::string error;
        const auto far = std::chrono::steady_clock::now() + 5s;
        PaceRecord learned;
        learned.LastConsoleMs = 123456;
        learned.Allowance = 4.5;
        learned.AllowanceMs = 123000;
        learned.Learned = Standin;
        {
            auto turn = RunAlone(ServerTurn::Take("Game.Example.org:29070", far, error));
            QVERIFY(turn);
            QCOMPARE(turn->Record().Text(), PaceRecord{}.Text());
            turn->Record() = learned;
            const auto start = std::chrono::steady_clock::now();
            QVERIFY(!RunAlone(ServerTurn::Take("game.example.org:29070", start + 100ms, error)));
            QVERIFY(std::chrono::steady_clock::now() - start >= 100ms);
            QVERIFY(QString::fromStdString(error).contains("another bitmaskcalc"));
            auto other = RunAlone(ServerTurn::Take("game.example.org:29071", far, error));
            QVERIFY(other);
            QCOMPARE(other->Record().Text(), PaceRecord{}.Text());
        }
        {
            auto again = RunAlone(ServerTurn::Take("game.example.org:29070", far, error));
            QVERIFY(again);
            QCOMPARE(again->Record().Text(), learned.Text());
            again->Record() = PaceRecord{};  // a shorter line over a longer one
        }
        auto shorter = RunAlone(ServerTurn::Take("game.example.org:29070", far, error));
        QCOMPARE(shorter->Record().Text(), PaceRecord{}.Text());
        QCOMPARE(TurnFileName("[::1]:29070"), std::string("server-_5B_3A_3A1_5D_3A29070"));
        QCOMPARE(TurnFileName("Game.Example.org:1"), std::string("server-game.example.org_3A1"));
    }
};

// The class with Q_OBJECT stands in this source file, so the generated moc code has to be included
// after it.
QTEST_MAIN(RemoteTest)
#include "tst_remote.moc"
