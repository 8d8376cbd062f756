// HOST:PATH names, the messages between the two machines, and the far
// side's answers, on streams in memory (far_files tries them over a real sshd).
#include "FarPath.h"
#include "FarProtocol.h"
#include "FarServe.h"

#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps "\r\n" as two bytes on every platform. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string FileBytes(const QString& path)
{
    std::ifstream file(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed at the
// end of the statement, before the far side opens the same path.
void WriteBytes(const QString& path, const std::string& bytes)
{
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

// A json object keeps its keys sorted, so the text does not depend on the order they were set in:
// "error" comes before "ok". A string value would come out with its quotes, which is why the tests
// fetch strings with get instead.
QString Text(const nlohmann::json& value)
{
    return QString::fromStdString(value.dump());
}

// Framed by the real sender, so several requests can be joined with + into one input. The blocks
// are only views: the caller's strings must last until this returns.
std::string Request(const nlohmann::json& header, const std::vector<std::string_view>& blocks = {})
{
    std::ostringstream out;
    Far::Send(out, header, blocks);
    return out.str();
}

// What the far side answers to these requests, one message each after its greeting.
struct Served {
    int Status = 0;
    nlohmann::json Greeting;
    std::vector<nlohmann::json> Answers;
    // Blocks[i] came with Answers[i]; an answer without blocks has an empty list here, so both
    // vectors stay the same length.
    std::vector<std::vector<std::string>> Blocks;
};
// The far side runs to its end on a fixed input before anything it wrote is decoded, so no request
// can depend on an earlier answer. All the requests have to be in the string from the start.
Served Serve(const std::string& requests, int interface = Far::Interface)
{
    std::istringstream in(requests);
    std::stringstream out;
    Served served;
    served.Status = ServeFarFiles(interface, in, out, "9.9.9");
    std::vector<std::string> blocks;
    std::string error;
    Far::Receive(out, served.Greeting, blocks, error);
    // Stops at the first message that cannot be received, be it a clean end or a broken one, and
    // the reason is not kept. A test therefore checks how many answers there are before it indexes
    // them.
    for (nlohmann::json answer; Far::Receive(out, answer, blocks, error);) {
        served.Answers.push_back(answer);
        served.Blocks.push_back(blocks);
    }
    return served;
}

}  // namespace

// Qt Test runs each private slot as a test; a slot named with _data fills the table for the test
// of the same name, which then runs once per row.
class TestFarFiles : public QObject {
    Q_OBJECT

private slots:
    void farPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("machine");     // empty: a local file
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("refused");
        QTest::newRow("host and relative path") << "gamebox:server.cfg" << "gamebox" << "gamebox" << "server.cfg" << false;
        QTest::newRow("user, host, absolute path") << "oa@gamebox:/srv/oa/server.cfg" << "oa@gamebox" << "oa@gamebox"
                                                   << "/srv/oa/server.cfg" << false;
        QTest::newRow("home") << "gamebox:~/server.cfg" << "gamebox" << "gamebox" << "~/server.cfg" << false;
        // Only the first colon divides host from path; later ones belong to the path.
        QTest::newRow("colons in the path") << "gamebox:a:b.cfg" << "gamebox" << "gamebox" << "a:b.cfg" << false;
        // The brackets keep the address's own colons apart from the one before the path. Machine
        // keeps them, as the user typed the name; Destination drops them.
        QTest::newRow("IPv6 in brackets") << "oa@[::1]:server.cfg" << "oa@[::1]" << "oa@::1" << "server.cfg" << false;
        QTest::newRow("IPv6 without a user") << "[fe80::1]:/srv/s.cfg" << "[fe80::1]" << "fe80::1" << "/srv/s.cfg" << false;
        QTest::newRow("a plain file") << "server.cfg" << "" << "" << "" << false;
        QTest::newRow("a slash before the colon") << "./gamebox:server.cfg" << "" << "" << "" << false;
        QTest::newRow("an absolute path with a colon") << "/srv/a:b.cfg" << "" << "" << "" << false;
        // One letter before the colon reads as a drive here, so the name stays a local file.
        QTest::newRow("a Windows drive") << "C:\\srv\\server.cfg" << "" << "" << "" << false;
        QTest::newRow("a Windows drive, forward slashes") << "c:/srv/server.cfg" << "" << "" << "" << false;
        QTest::newRow("a backslash before the colon") << "dir\\gamebox:x" << "" << "" << "" << false;
        QTest::newRow("nothing before the colon") << ":server.cfg" << "" << "" << "" << false;
        // Without the closing bracket no colon can be told to end the host, so the name is a local
        // file and no error is given.
        QTest::newRow("an unclosed bracket") << "[::1:server.cfg" << "" << "" << "" << false;
        QTest::newRow("a bracket with no colon after it") << "[::1]x:server.cfg" << "" << "" << "" << false;
        QTest::newRow("a bracket and no path") << "oa@[::1]" << "" << "" << "" << false;
        // ssh reads a word that starts with a dash as an option, and ProxyCommand names a command
        // to run, so such a name is refused and not merely taken as local.
        QTest::newRow("an option for ssh") << "-oProxyCommand=sh:x" << "" << "" << "" << true;
        QTest::newRow("an option after the user") << "oa@-oProxyCommand=sh:x" << "" << "" << "" << true;
        QTest::newRow("a blank in the name") << "game box:x" << "" << "" << "" << true;
        QTest::newRow("a quote in the name") << "game'box:x" << "" << "" << "" << true;
        QTest::newRow("a user and no host") << "oa@:x" << "" << "" << "" << true;
    }
    void farPath()
    {
        QFETCH(QString, name);
        QFETCH(QString, machine);
        QFETCH(QString, destination);
        QFETCH(QString, path);
        QFETCH(bool, refused);
        std::string error;
        const std::optional<FarPath> far = FarPathOf(name.toStdString(), error);
        // Three outcomes are told apart: a far file (a value, no error), a local file (no value,
        // no error) and a refused name (no value, an error).
        QCOMPARE(far.has_value(), !machine.isEmpty());
        QCOMPARE(!error.empty(), refused);
        // A refused name still counts as naming a far file, so a caller that asks this first does
        // not go on to treat it as a local one.
        QCOMPARE(NamesFarFile(name.toStdString()), !machine.isEmpty() || refused);
        if (far) {
            QCOMPARE(QString::fromStdString(far->Machine), machine);
            QCOMPARE(QString::fromStdString(far->Destination), destination);
            QCOMPARE(QString::fromStdString(far->Path), path);
        }
    }

    // Any bytes, blocks of any size (none too), come across whole.
    void messagesRoundTrip()
    {
        // The length is given because the text starts with a zero byte, where a plain C string
        // would end. The seven bytes also hold a line end, a byte that is not valid UTF-8, and
        // quotes.
        const std::string binary("\0\r\n\xff\"x\"", 7);
        std::stringstream wire;
        QVERIFY(Far::Send(wire, {{"op", "write"}, {"path", "a \"b\"; $(c)\n"}}, {binary, ""}));
        QVERIFY(Far::Send(wire, {{"ok", true}}));
        nlohmann::json header;
        std::vector<std::string> blocks;
        std::string error;
        QVERIFY(Far::Receive(wire, header, blocks, error));
        QCOMPARE(header["path"].get<std::string>(), std::string("a \"b\"; $(c)\n"));
        QCOMPARE(blocks.size(), std::size_t(2));
        QCOMPARE(blocks[0], binary);
        QCOMPARE(blocks[1], std::string());
        // The vector still holds the two blocks of the first message; receiving one without blocks
        // has to empty it.
        QVERIFY(Far::Receive(wire, header, blocks, error));
        QVERIFY(blocks.empty());
        QVERIFY(!Far::Receive(wire, header, blocks, error));
        // An end between two messages has its own wording, unlike an end inside one, which
        // messagesRefused covers.
        QCOMPARE(QString::fromStdString(error), QString("it ended"));
    }

    // What the other side sends is taken only in the form agreed.
    void messagesRefused_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QString>("error");
        QTest::newRow("ended mid-line") << QByteArray("{\"ok\":") << "it ended in the middle of a message";
        // Ten bytes are announced and three arrive.
        QTest::newRow("ended mid-block") << QByteArray("{\"blocks\":[10]}\nabc") << "it ended in the middle of a message";
        QTest::newRow("not JSON") << QByteArray("Permission denied\n") << "a line that is no message: Permission denied";
        QTest::newRow("not an object") << QByteArray("[1,2]\n") << "a line that is no message: [1,2]";
        QTest::newRow("a negative block") << QByteArray("{\"blocks\":[-1]}\n") << "a message with blocks it does not say";
        // One byte more than 64 MiB (67108864).
        QTest::newRow("a block too big") << QByteArray("{\"blocks\":[67108865]}\n") << "a message with blocks it does not say";
        // Each block alone is within the limit, but 33554432 + 33554433 = 67108865, one byte over:
        // the sum is limited too.
        QTest::newRow("blocks too big together")
            << QByteArray("{\"blocks\":[33554432,33554433]}\n") << "a message with blocks it does not say";
        QTest::newRow("blocks not a list") << QByteArray("{\"blocks\":3}\n") << "a message with blocks it does not say";
        // There is no line end in these bytes, yet the error is the length and not a message cut
        // short: the limit applies while the line is still being read.
        QTest::newRow("a header too long") << QByteArray(70000, 'x') << "a message too long";
    }
    void messagesRefused()
    {
        QFETCH(QByteArray, wire);
        QFETCH(QString, error);
        std::istringstream in(wire.toStdString());
        nlohmann::json header;
        std::vector<std::string> blocks;
        std::string why;
        QVERIFY(!Far::Receive(in, header, blocks, why));
        QCOMPARE(QString::fromStdString(why), error);
    }

    void serveReadsAndWrites()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("server.cfg");
        const std::string was = "set dmflags \"0\"\r\n// kept\n";
        const std::string now = "set dmflags \"8\"\r\n// kept\n";
        WriteBytes(path, was);
        const std::string file = path.toStdString();
        // A write carries two blocks, the content the desk last read and then the new content. The
        // second read shows that the write took effect within the same session.
        const Served served = Serve(Request({{"op", "read"}, {"path", file}}) +
                                    Request({{"op", "write"}, {"path", file}}, {was, now}) +
                                    Request({{"op", "read"}, {"path", file}}));
        QCOMPARE(served.Status, 0);
        QCOMPARE(Text(served.Greeting["bitmaskcalc-far"]), QString("[1]"));
        QCOMPARE(served.Greeting["version"].get<std::string>(), std::string("9.9.9"));
        QCOMPARE(served.Answers.size(), std::size_t(3));
        QCOMPARE(served.Blocks[0], std::vector<std::string>{was});
        QCOMPARE(Text(served.Answers[1]), QString("{\"ok\":true}"));
        QCOMPARE(served.Blocks[2], std::vector<std::string>{now});
        QCOMPARE(FileBytes(path), now);
    }

    // Another program's change since the desk read it is never written over.
    void serveKeepsAChangeMadeMeanwhile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("server.cfg");
        WriteBytes(path, "set dmflags \"1\"\n");
        // The file holds "1" while the request says it was "0", so the old block does not match
        // and the answer is marked as changed.
        const Served served =
            Serve(Request({{"op", "write"}, {"path", path.toStdString()}}, {"set dmflags \"0\"\n", "set dmflags \"8\"\n"}));
        QCOMPARE(served.Answers.size(), std::size_t(1));
        QCOMPARE(Text(served.Answers[0]["ok"]), QString("false"));
        QCOMPARE(Text(served.Answers[0]["changed"]), QString("true"));
        QCOMPARE(FileBytes(path), std::string("set dmflags \"1\"\n"));
    }

    // A request cut short (the connection lost) writes nothing.
    void serveWritesNothingOfARequestCutShort()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("server.cfg");
        WriteBytes(path, "set dmflags \"0\"\n");
        const std::string whole =
            Request({{"op", "write"}, {"path", path.toStdString()}}, {"set dmflags \"0\"\n", "set dmflags \"8\"\n"});
        // With its last three bytes gone the message can no longer be complete, though its header
        // is whole and names a real file.
        const Served served = Serve(whole.substr(0, whole.size() - 3));
        QCOMPARE(served.Status, 2);
        QVERIFY(served.Answers.empty());
        QCOMPARE(FileBytes(path), std::string("set dmflags \"0\"\n"));
    }

    void serveRefuses_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("error");
        // The text is the system's own for a missing file, as POSIX systems word it. Going through
        // c_str() is fine for these rows because requests without blocks are JSON text with no
        // zero byte.
        QTest::newRow("no such file") << QByteArray(Request({{"op", "read"}, {"path", "/nonexistent/x.cfg"}}).c_str())
                                      << "No such file or directory";
        QTest::newRow("a directory") << QByteArray(Request({{"op", "read"}, {"path", "/"}}).c_str()) << "it is a directory";
        // On Linux this file opens, but reading from its start fails because nothing is mapped at
        // address 0. It reaches the failure after a successful open.
        QTest::newRow("a read that fails") << QByteArray(Request({{"op", "read"}, {"path", "/proc/self/mem"}}).c_str())
                                           << "cannot read it";
        QTest::newRow("no path") << QByteArray(Request({{"op", "read"}}).c_str()) << "a request without a path";
        QTest::newRow("a path that is no text") << QByteArray(Request({{"op", "read"}, {"path", 7}}).c_str())
                                                << "a request without a path";
        QTest::newRow("an unknown request") << QByteArray(Request({{"op", "remove"}, {"path", "/tmp/x"}}).c_str())
                                            << "a request this side does not know";
        // The operation is known, but without the old and new content it gets the same answer as
        // an unknown one.
        QTest::newRow("a write without its blocks")
            << QByteArray(Request({{"op", "write"}, {"path", "/tmp/x"}}).c_str()) << "a request this side does not know";
    }
    void serveRefuses()
    {
        QFETCH(QByteArray, request);
        QFETCH(QString, error);
        const Served served = Serve(request.toStdString());
        // A refused request is an ordinary answer: the session still ends with 0, whereas a
        // message cut short or an interface not spoken gives 2.
        QCOMPARE(served.Status, 0);
        QCOMPARE(served.Answers.size(), std::size_t(1));
        QCOMPARE(Text(served.Answers[0]["ok"]), QString("false"));
        QCOMPARE(QString::fromStdString(served.Answers[0]["error"].get<std::string>()), error);
    }

    // A file larger than a message may hold is refused, not sent.
    void serveRefusesAFileTooLarge()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("huge.cfg");
        // One byte over the limit, the smallest size that has to be refused.
        WriteBytes(path, std::string(Far::MaxBytes + 1, 'x'));
        const Served served = Serve(Request({{"op", "read"}, {"path", path.toStdString()}}));
        QCOMPARE(served.Answers.size(), std::size_t(1));
        QCOMPARE(Text(served.Answers[0]), QString("{\"error\":\"it is larger than 64 MiB\",\"ok\":false}"));
    }

    // Asked for an interface it does not speak, it says which it does and ends.
    void serveAnotherInterface()
    {
        // The read is already waiting in the input, so the empty list of answers shows that the
        // far side stopped after its greeting and did not serve it.
        const Served served = Serve(Request({{"op", "read"}, {"path", "/etc/hostname"}}), 2);
        QCOMPARE(served.Status, 2);
        QCOMPARE(Text(served.Greeting["bitmaskcalc-far"]), QString("[1]"));
        QVERIFY(served.Answers.empty());
    }
};

// No window is made here, so the tests run without a display.
QTEST_GUILESS_MAIN(TestFarFiles)
#include "tst_far_files.moc"
