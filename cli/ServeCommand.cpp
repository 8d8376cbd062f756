// The command that serves the servers page: serve. The page's requests run
// status and apply on the same loop that serves it, each server's lines
// streamed to the page as that server ends.
#include "RemoteCommands.h"

#include "Browser.h"
#include "PageFiles.h"
#include "PageServer.h"

#include <asio/signal_set.hpp>
#include <asio/steady_timer.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>

#include <csignal>
#include <cstdio>
#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace Commands {

namespace {

using nlohmann::json;
using Serve::Reply;
using Serve::Request;

// SetupServe binds the command line to these fields, so a value here is what stands when its
// option is absent. An empty ServersFile means the default one, which FilePath fills in.
struct ServeOptions {
    std::string ServersFile;
    std::string PasswordFile;
    std::string Listen = "127.0.0.1:8385";
    bool Open = false;
    double Timeout = 5;
};

// What a command would have said on standard error, caught for the page:
// the complaint alone, without the program's name or the hint to --help.
class Caught {
public:
    // rdbuf puts the new buffer in and returns the old one, which the destructor puts back. The
    // swap holds for the whole process, so no co_await may stand in the scope of a Caught: other
    // requests on the loop would write into it too.
    Caught() : kept_(std::cerr.rdbuf(text_.rdbuf())) {}
    ~Caught() { std::cerr.rdbuf(kept_); }
    // A copy's destructor would give std::cerr its buffer back while the first object still meant
    // to catch.
    Caught(const Caught&) = delete;
    Caught& operator=(const Caught&) = delete;
    std::string Words() const
    {
        std::istringstream lines(text_.str());
        std::string said;
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("Try 'bitmaskcalc --help'"))
                continue;
            // 13 is the length of "bitmaskcalc: ", its space included.
            if (line.starts_with("bitmaskcalc: "))
                line.erase(0, 13);
            // The line break goes between lines, so the words end without one.
            said += (said.empty() ? "" : "\n") + line;
        }
        return said;
    }

private:
    // Must stay declared before kept_: members are built in this order, and kept_'s initializer
    // already uses this stream's buffer.
    std::ostringstream text_;
    std::streambuf* kept_;
};

// "a\nb\n" gives "a" and "b": a final line break adds no empty line, while a blank line in the
// middle is kept. Empty text gives an empty list.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The result is a single line, since an indent of -1 adds no line breaks and those inside strings
// are escaped.
std::string Dumped(const json& document)
{
    // Outside text may hold any bytes: never let it stop the answer.
    return document.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The servers a request names, with the file their entries live in, kept
// as long as a server of theirs is asked.
struct Named {
    // The targets' Entry pointers lead into this file. Being shared, it stays at its address when
    // a Named is moved.
    std::shared_ptr<ServersFile> File;
    ServerOptions Options;
    // The jobs find a server's index from its address in this very vector. Options.Targets is a
    // separate copy and does not serve for that.
    std::shared_ptr<std::vector<Target>> Targets;
    // Given and Errors run parallel to Targets: index i in each is the same server.
    Passwords Given;
};

class ServersPage {
public:
    // Keeps the loop by reference, so the loop must outlive the page.
    ServersPage(asio::io_context& loop, ServeOptions options) : loop_(loop), options_(std::move(options)) {}

    // The handlers hold this page and references to the page files' entries, so both must last as
    // long as the server answers requests.
    void Routes(Serve::PageServer& server)
    {
        for (const Serve::PageFile& file : Serve::PageFiles()) {
            const std::string path = file.Path == "/index.html" ? "/" : std::string(file.Path);
            server.Route("GET", path, [&file](const Request&, Reply& reply) -> asio::awaitable<void> {
                co_await reply.Send(200, std::string(file.Type), std::string(file.Bytes));
            });
        }
        // These lambdas are no coroutines themselves: they hand on the member's awaitable, whose
        // frame keeps references to the request and the reply until it ends.
        server.Route("GET", "/api/v1/servers", [this](const Request&, Reply& reply) { return Servers(reply); });
        server.Route("GET", "/api/v1/status", [this](const Request& request, Reply& reply) { return Status(request, reply); });
        server.Route("POST", "/api/v1/apply", [this](const Request& request, Reply& reply) { return Apply(request, reply); });
        server.Route("POST", "/api/v1/password", [this](const Request& request, Reply& reply) { return Typed(request, reply); });
    }

private:
    std::string FilePath() const { return options_.ServersFile.empty() ? DefaultServersFile() : options_.ServersFile; }

    // Read anew for each request, so an edit to the servers file shows without a restart. Null,
    // with the reason in error, when it cannot be read.
    std::shared_ptr<ServersFile> ReadFile(std::string& error) const
    {
        std::optional<ServersFile> file = ReadServersFile(FilePath(), !options_.ServersFile.empty(), error);
        return file ? std::make_shared<ServersFile>(std::move(*file)) : nullptr;
    }

    // Each server's password as the commands find it, else one typed into the page.
    Passwords PasswordsFor(const std::vector<Target>& targets) const
    {
        // The false keeps the lookup from asking on the terminal, which would hold up the loop and
        // with it every other request.
        Passwords found = Fleet::PasswordsOf(targets, options_.PasswordFile, false);
        for (std::size_t i = 0; i < targets.size(); ++i)
            if (!found.Given[i] && found.Errors[i].empty())
                if (const auto typed = typed_.find(targets[i].Shown); typed != typed_.end())
                    found.Given[i] = typed->second;
        return found;
    }

    // Turns the words into all that a job needs, or returns nothing with the reason in error. The
    // words come as one text, "a,b" for two servers, and ResolveTargets takes them apart.
    std::optional<Named> Resolve(const std::string& words, std::string& error) const
    {
        Named named;
        named.File = ReadFile(error);
        if (!named.File)
            return std::nullopt;
        const std::optional<std::vector<Target>> targets = ResolveTargets({words}, *named.File, error);
        if (!targets)
            return std::nullopt;
        // Both copies of the targets point into the same File, so they are good only as long as
        // this Named, or another holder of File, lives.
        named.Targets = std::make_shared<std::vector<Target>>(*targets);
        named.Options.ServersFile = options_.ServersFile;
        named.Options.PasswordFile = options_.PasswordFile;
        named.Options.Timeout = options_.Timeout;
        named.Options.Targets = *targets;
        named.Given = PasswordsFor(*targets);
        return named;
    }

    // Answers 200 even when the servers file cannot be read: the lists of servers and groups are
    // then empty, error says why, and the calculators are still sent.
    asio::awaitable<void> Servers(Reply& reply) const
    {
        json document = {{"version", 1}, {"servers", json::array()}, {"groups", json::array()}};
        std::string error;
        if (const std::shared_ptr<ServersFile> file = ReadFile(error)) {
            // A set, so a group that several servers share is listed once, in sorted order.
            std::set<std::string> groups;
            std::vector<Target> targets;
            // entry must be a reference: its address goes into the target and is used again below.
            for (const ServerEntry& entry : file->Servers)
                targets.push_back({entry.Name, entry.Address, &entry});
            const Passwords passwords = PasswordsFor(targets);
            for (std::size_t i = 0; i < targets.size(); ++i) {
                const ServerEntry& entry = *targets[i].Entry;
                groups.insert(entry.Groups.begin(), entry.Groups.end());
                // The page learns only whether a password is there, not the password itself. A
                // server without a config file gets null for it.
                document["servers"].push_back({{"name", entry.Name},
                                               {"address", entry.Address},
                                               {"groups", entry.Groups},
                                               {"config", entry.Config ? json(*entry.Config) : json()},
                                               {"password", passwords.Given[i].has_value()}});
            }
            document["groups"] = groups;
        } else
            document["error"] = error;
        json calculators = json::array();
        for (const CatalogEntry& calculator : Catalog()) {
            json boxes = json::array();
            for (const FlagSpec& flag : calculator.Definition->Flags)
                boxes.push_back({{"number", std::stoi(std::string(flag.ControlName.substr(5)))},
                                 {"value", static_cast<std::uint32_t>(flag.Value)},
                                 {"caption", std::string(flag.Caption)},
                                 {"left", flag.Left},
                                 {"top", flag.Top},
                                 {"width", flag.Width},
                                 {"height", flag.Height}});
            calculators.push_back({{"name", std::string(calculator.Program)},
                                   {"title", std::string(calculator.Definition->Title)},
                                   {"variables", calculator.Variables},
                                   {"boxes", boxes}});
        }
        document["calculators"] = calculators;
        co_await reply.Send(200, "application/json", Dumped(document));
    }

    // Each server's outcome as it ends, then the summary, as apply and
    // status end theirs.
    asio::awaitable<void> Stream(Reply& reply, const Named& named, Fleet::ServerJob job) const
    {
        // Comes before the jobs start, so when the browser is already gone no server is asked.
        if (!co_await reply.StartEvents())
            co_return;
        // Carries ended servers from the jobs' callback to this coroutine. Both run on the one
        // loop, so the queue needs no lock. It is shared because the callback can outlive the
        // coroutine, which returns early when the browser leaves.
        struct Waiting {
            explicit Waiting(asio::io_context& loop) : Wake(loop) {}
            std::deque<Fleet::ServerEnded> Ended;
            asio::steady_timer Wake;
        };
        auto waiting = std::make_shared<Waiting>(loop_);
        // The result is queued before the wake, so the coroutine finds it when it runs. Cancelling
        // with no wait pending does nothing, and nothing is lost by it, because the queue is
        // looked at before each wait.
        Fleet::StartOnEachServer(loop_, named.Targets, true, std::move(job), [waiting](Fleet::ServerEnded ended) {
            waiting->Ended.push_back(std::move(ended));
            waiting->Wake.cancel();
        });
        const std::vector<Target>& targets = *named.Targets;
        int worst = Fleet::Done;
        std::vector<std::string> failed;
        for (std::size_t left = targets.size(); left > 0;) {
            while (waiting->Ended.empty()) {
                // The timer is never meant to run out: it serves as a signal, and cancel() ends
                // the wait. That arrives as an error code, which redirect_error puts into woken
                // instead of throwing.
                waiting->Wake.expires_at(asio::steady_timer::time_point::max());
                asio::error_code woken;
                co_await waiting->Wake.async_wait(asio::redirect_error(asio::use_awaitable, woken));
            }
            std::vector<std::pair<std::string, std::string>> events;
            // Takes everything that has ended so far as one batch. With five servers, two of which
            // ended during the last send, both go out together and left falls from 5 to 3.
            for (; !waiting->Ended.empty(); --left) {
                Fleet::ServerEnded ended = std::move(waiting->Ended.front());
                waiting->Ended.pop_front();
                const Target& target = targets[ended.Index];
                // The highest status of any server becomes the status of the whole.
                worst = std::max(worst, ended.Status);
                if (ended.Status == Fleet::ServerFailed)
                    failed.push_back(ShownText(target.Shown) + " (" + Fleet::WhyFailed(ended.Err, target) + ")");
                // One event for each server, in the order they end, not the order they were named;
                // the page tells them apart by server.
                const json event = {{"version", 1},          {"server", target.Shown},  {"status", ended.Status},
                                    {"record", ended.Record}, {"out", Lines(ended.Out)}, {"err", Lines(ended.Err)}};
                events.emplace_back("server", Dumped(event));
            }
            // A browser that went away takes nothing from the servers' work.
            if (!co_await reply.Events(events))
                co_return;
        }
        // With three servers, one of them failed, this reads "2 of 3 servers done; failed: " and
        // then that server's name with its reason in brackets.
        std::string summary = std::to_string(targets.size() - failed.size()) + " of " + std::to_string(targets.size()) +
                              " servers done";
        for (std::size_t i = 0; i < failed.size(); ++i)
            summary += (i ? ", " : "; failed: ") + failed[i];
        const json done = {{"version", 1}, {"summary", summary}, {"status", worst}};
        co_await reply.Event("done", Dumped(done));
    }

    // A request refused before any server was asked: said as the stream's end.
    static asio::awaitable<void> Refused(Reply& reply, const std::string& words)
    {
        // The same closing event as a finished run sends, but with error in place of summary, so a
        // refusal arrives by the same stream.
        const json done = {{"version", 1}, {"status", UsageError}, {"error", words}};
        if (co_await reply.StartEvents())
            co_await reply.Event("done", Dumped(done));
    }

    asio::awaitable<void> Status(const Request& request, Reply& reply) const
    {
        const auto servers = request.Query.find("servers");
        std::string error;
        // A request without servers in its query asks about all of them.
        std::optional<Named> named = Resolve(servers == request.Query.end() ? "@all" : servers->second, error);
        if (!named) {
            co_await Refused(reply, error);
            co_return;
        }
        // The job holds its own share of this, since jobs may still run after Stream has returned
        // and this coroutine is gone.
        auto kept = std::make_shared<Named>(std::move(*named));
        // Named, not a temporary of the co_await: GCC 12 destroys such a
        // lambda's captures twice.
        Fleet::ServerJob job = [kept](const Target& target, const Voice& voice, json* record) {
            // The distance from the start of the vector is the index. This holds only because
            // Stream hands that same vector to StartOnEachServer; a copied target would give a
            // meaningless number.
            const std::size_t i = static_cast<std::size_t>(&target - kept->Targets->data());
            // A failed password lookup ends this server without contacting it. A password that is
            // merely absent goes on as an empty optional, for the status can be read without one.
            if (!kept->Given.Errors[i].empty())
                return FailedBefore(kept->Given.Errors[i], target, voice);
            return StatusOfOne(kept->Options, target, kept->Given.Given[i], true, record, voice);
        };
        co_await Stream(reply, *kept, std::move(job));
    }

    asio::awaitable<void> Apply(const Request& request, Reply& reply) const
    {
        // The false turns off exceptions: a body that does not parse gives a discarded value,
        // which is no object and is refused just below.
        const json body = json::parse(request.Body, nullptr, false);
        if (!body.is_object()) {
            co_await Refused(reply, "the request is not a JSON object");
            co_return;
        }
        // Everything the jobs refer to, in one shared object: ApplyOnOne takes the request and the
        // change by reference and runs on after the call that started it.
        struct Applying {
            Named Servers;
            ApplyRequest Request;
            std::optional<Change> Made;
        };
        auto applying = std::make_shared<Applying>();
        std::string words;
        try {
            // servers may be one text or a list: ["a","b"] becomes "a,b", and without the field it
            // is @all. An empty list leaves words empty and is refused below.
            const json& servers = body.value("servers", json("@all"));
            if (servers.is_array())
                for (const json& word : servers)
                    words += (words.empty() ? "" : ",") + word.get<std::string>();
            else
                words = servers.get<std::string>();
            ChangeRequest& change = applying->Request.Change;
            // at() throws when the name is missing, so the calculator is the one field that must
            // be there; the others have defaults or are skipped.
            change.Name = body.at("calculator").get<std::string>();
            if (body.contains("level") && !body["level"].is_null())
                change.Level = body["level"].get<int>();
            change.Tick = body.value("tick", std::vector<std::string>{});
            change.Untick = body.value("untick", std::vector<std::string>{});
            // A text is kept as written and a number becomes its decimal text, so 12 and "12" mean
            // the same.
            if (body.contains("value") && !body["value"].is_null())
                change.Value = body["value"].is_string() ? body["value"].get<std::string>()
                                                         : std::to_string(body["value"].get<std::int64_t>());
            applying->Request.Persist = body.value("persist", false);
            applying->Request.DryRun = body.value("dry_run", false);
        } catch (const json::exception&) {
            // Empty words are the sign of a refusal. A later field can throw when words is already
            // filled, so it has to be cleared here.
            words.clear();
        }
        if (words.empty()) {
            co_await Refused(reply, "the request names no server or no calculator, or a field of it is of the wrong kind");
            co_return;
        }
        std::string error;
        std::optional<Named> named = Resolve(words, error);
        if (!named) {
            co_await Refused(reply, error);
            co_return;
        }
        applying->Servers = std::move(*named);
        // Copied only after the move above, from where the options now live; named is not to be
        // used from here on.
        applying->Request.Server = applying->Servers.Options;
        {
            // The block ends the catching before the next co_await. Inside it the checks go from
            // the name to the change itself, and the first to fail sets error. The test after the
            // block looks at error alone, so a check that refuses must leave words there.
            Caught said;
            int status = Understood;
            // UnknownCalculator is called for the complaint it writes, which said then holds.
            if (!FindCalculator(applying->Request.Change.Name) && UnknownCalculator(applying->Request.Change.Name))
                error = said.Words();
            else if (!ChangeGiven(applying->Request.Change))
                error = "no box ticked or unticked, and no value: nothing sent";
            else if (applying->Request.Persist && EachHasFile(applying->Request.Server) != Understood)
                error = said.Words();
            else if (applying->Made = ChangeOf(applying->Request.Change, status); !applying->Made)
                error = said.Words();
        }
        if (!error.empty()) {
            co_await Refused(reply, error);
            co_return;
        }
        Fleet::ServerJob job = [applying](const Target& target, const Voice& voice, json*) {
            const std::size_t i = static_cast<std::size_t>(&target - applying->Servers.Targets->data());
            const std::optional<std::string>& password = applying->Servers.Given.Given[i];
            // Unlike a status, a change cannot go without a password, so a missing one fails this
            // server alone, while the others go on.
            if (!password)
                return FailedBefore(applying->Servers.Given.Errors[i].empty() ? "the remote console password is needed"
                                                                              : applying->Servers.Given.Errors[i],
                                    target, voice);
            return ApplyOnOne(applying->Request, target, *applying->Made, *password, voice);
        };
        co_await Stream(reply, applying->Servers, std::move(job));
    }

    // A password typed into the page, for a server that has none from the
    // usual places: kept in this process for this run alone.
    asio::awaitable<void> Typed(const Request& request, Reply& reply)
    {
        const json body = json::parse(request.Body, nullptr, false);
        // is_object comes first because value() throws on anything else. A missing field reads as
        // null, which is no string, so it counts as not given.
        const bool given = body.is_object() && body.value("server", json()).is_string() &&
                           body.value("password", json()).is_string() && !body["password"].get<std::string>().empty();
        std::string error;
        std::optional<Named> named;
        if (given)
            named = Resolve(body["server"].get<std::string>(), error);
        // The words must lead to exactly one server, and one with an entry in the servers file: a
        // bare address or a group of several is refused.
        if (!given || !named || named->Targets->size() != 1 || !(*named->Targets)[0].Entry) {
            const json refused = {{"version", 1},
                                  {"error", given && !error.empty() ? error
                                                                    : "a server's name from the servers file and a "
                                                                      "password are needed"}};
            co_await reply.Send(400, "application/json", Dumped(refused));
            co_return;
        }
        const Target& target = (*named->Targets)[0];
        // Resolve has already filled in typed passwords, so a password being there does not tell
        // where it came from; typed_ does. One typed earlier may be replaced, while one from the
        // usual places is left alone and answered with 409.
        if (named->Given.Given[0] && !typed_.contains(target.Shown)) {
            const json refused = {{"version", 1}, {"error", ShownText(target.Shown) + " has a password already"}};
            co_await reply.Send(409, "application/json", Dumped(refused));
            co_return;
        }
        // Stored under the same Shown text that PasswordsFor looks up, so the next request finds
        // it.
        typed_[target.Shown] = body["password"].get<std::string>();
        co_await reply.Send(204, "application/json", "");
    }

    asio::io_context& loop_;
    ServeOptions options_;
    // Passwords by the server's Shown text, in memory only. Typed alone writes it; the other
    // handlers are const and just read.
    std::map<std::string, std::string> typed_;
};

// Runs until a signal ends it. The loop is declared first and so destroyed last, after the page
// and the server that use it.
int ServePage(const ServeOptions& options)
{
    asio::io_context loop;
    std::string error;
    const std::unique_ptr<Serve::PageServer> server = Serve::PageServer::Listen(loop, options.Listen, error);
    if (!server)
        return Usage("--listen: " + error);
    ServersPage page(loop, options);
    // The routes are in place before Start, so the first request already finds its handler.
    page.Routes(*server);
    server->Start();
    // Ctrl-C, SIGTERM and the terminal or console window closing end it.
    asio::signal_set endings(loop, SIGINT, SIGTERM);
#ifdef SIGHUP
    endings.add(SIGHUP);
#endif
#ifdef SIGBREAK
    endings.add(SIGBREAK);
#endif
    // The captured locals are still there when this runs, because loop.run() below is called from
    // this same function. stop() makes run() return without waiting for servers still being asked.
    endings.async_wait([&](const asio::error_code&, int) {
        server->Stop();
        loop.stop();
    });
    // The address alone goes to standard output, flushed at once by endl, so a program reading it
    // through a pipe gets it while the server runs; the remarks go to standard error.
    std::cout << "bitmaskcalc serve: " << server->Address() << std::endl;
    std::cerr << "The servers page, for this machine alone (Ctrl-C ends it)\n";
    std::string handed;
    // Failing to open the browser is only reported: the page is served all the same.
    if (options.Open)
        if (const std::string why = Serve::OpenInBrowser(server->Address(), handed); !why.empty())
            std::cerr << "bitmaskcalc: cannot open the browser: " << why << "; open the address above\n";
    loop.run();
    // The file that led the browser here holds a token that is now void.
    if (!handed.empty())
        std::remove(handed.c_str());
    return Understood;
}

}  // namespace

Runner SetupServe(CLI::App& command)
{
    // Shared because parsing fills the fields after this function has returned. The command's
    // options hold plain references to them, and the returned runner's copy keeps them alive, so
    // it must be kept until the command has run.
    auto options = std::make_shared<ServeOptions>();
    command.add_option("--servers", options->ServersFile,
                       "The servers file (default " +
                           (DefaultServersFile().empty() ? std::string("none") : DefaultServersFile()) + ")");
    command.add_option("--password-file", options->PasswordFile,
                       "The remote console password: the first line of this file (else the servers file's, else $" +
                           std::string(Fleet::PasswordVariable) + ", else typed into the page)");
    // The default named in this help is written out by hand and must change together with
    // ServeOptions::Listen, as the 5 seconds below must with Timeout.
    command.add_option("--listen", options->Listen,
                       "The loopback address and port to serve the page on (default 127.0.0.1:8385; port 0: any free "
                       "one)");
    command.add_flag("--open", options->Open, "Open the page in the default browser");
    AddTimeoutOption(command, options->Timeout, "Seconds to wait for each server in all (default 5)");
    command.footer("Prints the page's address, with a token that lets this machine's browser in; every request "
                   "needs it. From another machine, forward a port: ssh -L 8385:127.0.0.1:8385 HOST, then open the "
                   "address there.");
    return [options] { return ServePage(*options); };
}

}  // namespace Commands
