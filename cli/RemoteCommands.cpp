// The commands that talk to a running server: status and apply.
#include "Commands.h"

#include "Drift.h"
#include "EditedFile.h"
#include "Explainer.h"
#include "HiddenInput.h"
#include "RemoteConsole.h"
#include "ServerTurns.h"
#include "ServersFile.h"

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/this_coro.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <functional>
#include <set>
#include <sstream>

namespace Commands {

namespace {

using nlohmann::json;

constexpr const char* PasswordVariable = "BITMASKCALC_RCON_PASSWORD";
// Sends of one change, each read back, before a value that keeps changing is given up.
constexpr int SettleRounds = 5;
// The least wait before a change that came out right is read once more.
constexpr std::chrono::milliseconds QuietSpell{25};

struct ServerOptions {
    std::vector<std::string> Servers;
    std::string Server;  // where a command takes one SERVER word (apply: NAME follows it)
    std::string ServersFile;
    std::string PasswordFile;
    double Timeout = 5;
    // The servers named, once resolved.
    std::vector<Target> Targets;
};

constexpr const char* ServerHelp =
    "HOST[:PORT] (a name, an IPv4 address or [IPv6]; port 29070 unless given), a server's name from the servers "
    "file, @GROUP or @all; several joined by ','";

void AddServerOptions(CLI::App& command, ServerOptions& options, bool several)
{
    if (several)
        command.add_option("SERVER", options.Servers, std::string(ServerHelp) + "; several SERVER words too")->required();
    else
        command.add_option("SERVER", options.Server, ServerHelp)->required();
    command.add_option("--servers", options.ServersFile,
                       "The servers file (default " + (DefaultServersFile().empty() ? std::string("none") : DefaultServersFile()) + ")");
    command.add_option("--password-file", options.PasswordFile,
                       "The remote console password: the first line of this file (else the servers file's, else $" +
                           std::string(PasswordVariable) + ", else asked on the terminal)");
    command.add_option("--timeout", options.Timeout, "Seconds to wait for the server in all (default 5)")
        ->check(CLI::Range(0.1, 3600.0));
}

// A password file's first line (its line end, LF or CRLF, left out).
std::optional<std::string> FirstLine(const std::string& path, std::string& error)
{
    std::ifstream file(PathOf(path), std::ios::binary);
    std::string line;
    if (!file || !std::getline(file, line)) {
        error = "cannot read the password file " + Quoted(path);
        return std::nullopt;
    }
    if (line.ends_with('\r'))
        line.pop_back();
    return line;
}

// A server's password: --password-file, else its entry in the servers
// file, else the environment, else (where asked for) typed on the terminal,
// once for all the servers that need it; nothing without an error where
// none is given. It never appears in a message.
std::optional<std::string> Password(const ServerOptions& options, const Target& target, bool ask, std::string& error)
{
    static std::optional<std::string> typed;
    const ServerEntry* entry = target.Entry;
    std::optional<std::string> password;
    if (!options.PasswordFile.empty()) {
        password = FirstLine(options.PasswordFile, error);
        if (!password)
            return std::nullopt;
    } else if (entry && entry->Password) {
        password = entry->Password;
    } else if (entry && entry->PasswordFile) {
        password = FirstLine(*entry->PasswordFile, error);
        if (!password)
            return std::nullopt;
    } else if (const char* given = std::getenv(PasswordVariable); given && *given) {
        password = given;
    } else if (typed) {
        password = typed;
    } else if (ask) {
        password = typed = AskHidden("Remote console password for " + ShownText(target.Shown) + ": ");
        if (!password) {
            error = "the remote console password is needed: set " + std::string(PasswordVariable) +
                    ", give --password-file FILE, or run it on a terminal";
            return std::nullopt;
        }
    }
    if (!password)
        return std::nullopt;
    if (password->empty())
        error = "the remote console password is empty";
    // The server's console splits its command line at these: the rest of the
    // password would become another word. (A ';' it takes as it is.)
    else if (std::ranges::any_of(*password, [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == 0x7f; }))
        error = "the remote console password holds a blank, a control character or '\"', which the server's "
                "console would split it at: it cannot be sent";
    // Every server turns each '%' of a command into '.' before it compares.
    else if (password->find('%') != std::string::npos)
        error = "the remote console password holds '%', which every server turns into '.' before it compares "
                "the password, so it can never match: change it on the server";
    return error.empty() ? password : std::nullopt;
}

// A server to talk to, or the exit status of why not.
struct Connection {
    explicit Connection(const Voice& voice) : Out(voice.Out), Err(voice.Err) {}
    ServerAddress Address;
    std::unique_ptr<ServerTurn> Turn;
    std::unique_ptr<Datagrams> Socket;
    std::unique_ptr<RemoteConsole> Console;
    std::string Where;  // "SERVER: " as the user gave it, fit for a terminal
    std::ostream& Out;
    std::ostream& Err;
};

asio::awaitable<int> Connect(const ServerOptions& options, const Target& target, std::string password,
                             Connection& connection)
{
    std::string error;
    connection.Where = ShownText(target.Shown) + ": ";
    const std::optional<ServerAddress> address = ParseServerAddress(target.Address, error);
    if (!address) {
        connection.Err << "bitmaskcalc: " << Quoted(target.Shown) << " is not a server: " << error << '\n';
        co_return UsageError;
    }
    connection.Address = *address;
    connection.Socket = OpenDatagrams(co_await asio::this_coro::executor, *address, error);
    if (!connection.Socket) {
        connection.Err << connection.Where << ShownText(error) << '\n';
        co_return UsageError;
    }
    RemoteTiming timing;
    timing.Total = std::chrono::milliseconds(static_cast<long long>(std::llround(options.Timeout * 1000)));
    // Other bitmaskcalcs on this machine talking to the same server go first.
    connection.Turn = co_await ServerTurn::Take(address->Host + ":" + std::to_string(address->Port),
                                                std::chrono::steady_clock::now() + timing.Total, error);
    if (!connection.Turn) {
        connection.Err << connection.Where << error << '\n';
        co_return UsageError;
    }
    connection.Console =
        std::make_unique<RemoteConsole>(*connection.Socket, std::move(password), timing, &connection.Turn->Record());
    co_return Understood;
}

// Each way an exchange can fail, in its own words; status 2.
std::string Seconds(std::chrono::steady_clock::duration waited)
{
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", std::chrono::duration<double>(waited).count());
    return seconds;
}

int Failed(const Connection& connection, RemoteOutcome outcome, std::string_view variable = {})
{
    const std::string& name = connection.Address.Host;
    const std::string host = (name.find(':') != std::string::npos ? "[" + ShownText(name) + "]" : ShownText(name)) + ":" +
                             std::to_string(connection.Address.Port);
    std::string message;
    switch (outcome) {
    case RemoteOutcome::NoAnswer:
        // The time really waited, and never "no answer" from a server that answered.
        message = connection.Console->Heard()
                      ? "no answer from " + host + " to the last request, though it answered before (" +
                            Seconds(connection.Console->Waited()) + " s waited in all)"
                      : "no answer from " + host + " in " + Seconds(connection.Console->Waited()) + " s (is a server running there?)";
        break;
    case RemoteOutcome::BadPassword:
        message = "the server refused the remote console password (it was not sent again: servers throttle wrong ones)";
        break;
    case RemoteOutcome::NoPassword:
        message = "the server has no remote console password set (rconpassword), so it takes no remote commands";
        break;
    case RemoteOutcome::UnknownVariable:
        message = "the server does not know the variable " + std::string(variable);
        break;
    case RemoteOutcome::TooLarge:
        message = "an answer over " + std::to_string(RemoteConsole::AnswerCap / 1024) + " KiB: nothing taken from it";
        break;
    case RemoteOutcome::Answered:
        break;
    }
    connection.Err << connection.Where << message << '\n';
    return UsageError;
}

// The longest start the names share.
std::string CommonStart(const std::vector<std::string>& names)
{
    std::string start = names.front();
    for (const std::string& name : names)
        start.resize(std::ranges::mismatch(start, name).in1 - start.begin());
    return start;
}

// The findings of a status, one a variable, as explain prints a setting.
class Findings {
public:
    Findings(std::string where, bool asJson, const Voice& voice)
        : where_(std::move(where)), json_(asJson), out_(voice.Out), err_(voice.Err)
    {
    }

    // The running value, and the one that waits for the next map where there
    // is one; beside them, what the server's file sets, where it has one.
    void Add(const VariableMatch& variable, std::string_view text, const std::optional<std::string>& latchedText,
             const std::optional<FileSetting>& file)
    {
        const std::optional<std::uint32_t> value = ParseValue(text);
        if (!value) {
            Problem(variable.Name(), "\"" + ShownText(text) + "\" is not a value");
            return;
        }
        const CalculatorDefinition& definition = *variable.Calculator->Definition;
        const Decoded decoded = Decode(definition, *value);
        std::optional<std::uint32_t> latched;
        if (latchedText) {
            latched = ParseValue(*latchedText);
            if (!latched)
                Problem(variable.Name(), "the value waiting for the next map, \"" + ShownText(*latchedText) + "\", is not a value");
        }
        const std::optional<Decoded> next = latched ? std::optional(Decode(definition, *latched)) : std::nullopt;
        if (json_) {
            json finding = {{"calculator", std::string(variable.Calculator->Program)},
                            {"variable", variable.Name()},
                            {"value", *value},
                            {"captions", CaptionsOf(decoded)},
                            {"unknown_bits", decoded.UnknownBits}};
            if (next)
                finding["latched"] = {{"value", *latched}, {"captions", CaptionsOf(*next)}, {"unknown_bits", next->UnknownBits}};
            if (file)
                finding["file"] = DriftRecord(*file, latched.value_or(*value));
            findings_.push_back(std::move(finding));
        } else {
            std::string line = where_ + variable.Name() + " = " + std::to_string(*value) + ":";
            AppendCaptions(line, *value, decoded);
            if (next) {
                line += "; from the next map " + std::to_string(*latched) + ":";
                AppendCaptions(line, *latched, *next);
            }
            if (file)
                line += DriftNote(*file, latched.value_or(*value));
            out_ << line << '\n' << std::flush;
        }
        if (!decoded.UnknownBits.empty())
            Problem(variable.Name(), std::to_string(*value) + ": " + UnknownBitsMessage(*variable.Calculator, decoded));
        if (next && !next->UnknownBits.empty())
            Problem(variable.Name(), std::to_string(*latched) + ": " + UnknownBitsMessage(*variable.Calculator, *next));
    }
    // The calculator's variables the server lacks: a server without the
    // add-on that holds them is no failure, so this is a finding, not a problem.
    void Absent(const CatalogEntry& calculator, const std::vector<std::string>& names)
    {
        if (names.empty())
            return;
        if (json_) {
            for (const std::string& name : names)
                findings_.push_back({{"calculator", std::string(calculator.Program)}, {"variable", name}, {"absent", true}});
            return;
        }
        // vk_adminControl1..5 for a whole run of levels, else each by name.
        const std::string common = CommonStart(names);
        if (names.size() > 2 && names.size() == calculator.Variables.size())
            out_ << where_ << names.front() << ".." << names.back().substr(common.size()) << ": not on this server\n";
        else
            for (const std::string& name : names)
                out_ << where_ << name << ": not on this server\n";
        out_ << std::flush;
    }
    // With several servers, each one's record goes into record, printed
    // with the others' at the end; with one, the record is the document.
    int Finish(const std::string& server, json* record)
    {
        if (json_ && record)
            *record = {{"server", server}, {"findings", findings_}};
        else if (json_)
            Print({{"server", server}, {"findings", findings_}});
        return understood_ ? Understood : Problems;
    }

private:
    void Problem(const std::string& variable, const std::string& message)
    {
        understood_ = false;
        if (json_)
            findings_.push_back({{"variable", variable}, {"problem", message}});
        err_ << where_ << variable << ": " << message << '\n' << std::flush;
    }

    std::string where_;
    bool json_;
    std::ostream& out_;
    std::ostream& err_;
    bool understood_ = true;
    json findings_ = json::array();
};

// Every variable's value over the remote console, and the names the server
// lacks. Where a cvarlist is cheap, one lists them all; on the originals
// (a datagram a column, a console command each 500 ms) each variable is read
// by itself, but a calculator's several variables are listed by their
// common start in one request, since most servers lack all of them.
asio::awaitable<RemoteOutcome> ReadConsoleVariables(RemoteConsole& console, const std::vector<VariableMatch>& variables,
                                                   VariableList& list, std::set<std::string>& absent)
{
    const auto readOne = [&](const std::string& name) -> asio::awaitable<RemoteOutcome> {
        ConsoleReading reading;
        const RemoteOutcome outcome = co_await console.Read(name, reading);
        if (outcome == RemoteOutcome::Answered)
            list.Put(name, {reading.Value, reading.Latched});
        else if (outcome == RemoteOutcome::UnknownVariable)
            absent.insert(name);
        co_return outcome == RemoteOutcome::UnknownVariable ? RemoteOutcome::Answered : outcome;
    };
    // The first read tells which kind of server this is, where nothing has
    // told yet: of a variable every engine has, so that it answers in words.
    if (!console.ListsCheaply()) {
        const auto every = std::ranges::find_if(variables, [](const VariableMatch& v) { return v.Name() == "dmflags"; });
        if (const RemoteOutcome outcome = co_await readOne((every != variables.end() ? *every : variables.front()).Name());
            outcome != RemoteOutcome::Answered)
            co_return outcome;
    }
    if (console.ListsCheaply()) {
        if (const RemoteOutcome outcome = co_await console.List(list); outcome != RemoteOutcome::Answered)
            co_return outcome;
        for (const VariableMatch& variable : variables)
            if (!list.Find(variable.Name()))
                absent.insert(variable.Name());
        // A value waiting for the next map shows only in a read there.
        if (console.Speaks() & LatchWeapons & ~RowsShowLatched)
            for (const char* latching : {"g_weaponDisable", "g_forcePowerDisable"})
                if (list.Find(latching))
                    if (const RemoteOutcome outcome = co_await readOne(latching); outcome != RemoteOutcome::Answered)
                        co_return outcome;
        co_return RemoteOutcome::Answered;
    }
    for (const CatalogEntry& calculator : Catalog()) {
        std::vector<std::string> names;
        for (const std::string& name : calculator.Variables)
            if (!list.Find(name) && !absent.contains(name))
                names.push_back(name);
        if (names.size() > 1) {
            VariableList listed;
            if (const RemoteOutcome outcome = co_await console.ListMatching(CommonStart(names), listed);
                outcome != RemoteOutcome::Answered)
                co_return outcome;
            std::vector<std::string> unlisted;
            for (const std::string& name : names)
                if (const VariableList::Held* held = listed.Find(name))
                    list.Put(name, *held);
                else
                    unlisted.push_back(name);
            // None listed: the server lacks them all. Some: a datagram may
            // have been lost, so the rest are read one by one.
            if (unlisted.size() == names.size())
                absent.insert(unlisted.begin(), unlisted.end());
            names = unlisted.size() == names.size() ? std::vector<std::string>{} : unlisted;
        }
        for (const std::string& name : names)
            if (const RemoteOutcome outcome = co_await readOne(name); outcome != RemoteOutcome::Answered)
                co_return outcome;
    }
    co_return RemoteOutcome::Answered;
}

asio::awaitable<int> Status(const ServerOptions& options, const Target& target, std::optional<std::string> password,
                            bool asJson, json* record, const Voice& voice)
{
    Connection connection(voice);
    if (const int status = co_await Connect(options, target, password.value_or(""), connection); status != Understood)
        co_return status;
    RemoteConsole& console = *connection.Console;
    StatusAnswer answer;
    if (const RemoteOutcome outcome = co_await console.Status(answer); outcome != RemoteOutcome::Answered)
        co_return Failed(connection, outcome);
    std::vector<VariableMatch> variables;
    for (const CatalogEntry& calculator : Catalog())
        for (std::size_t i = 0; i < calculator.Variables.size(); ++i)
            variables.push_back({&calculator, i});
    // With the password, what the remote console holds, and which variables
    // it lacks (a server without the admin add-on has no admin levels).
    VariableList list;
    std::set<std::string> absent;
    if (password)
        if (const RemoteOutcome outcome = co_await ReadConsoleVariables(console, variables, list, absent);
            outcome != RemoteOutcome::Answered)
            co_return Failed(connection, outcome);
    Findings findings(connection.Where, asJson, voice);
    // A value the server's own file does not set is lost at its next restart.
    const ServerEntry* entry = target.Entry;
    const auto fileSetting = [&](const VariableMatch& variable) {
        return entry && entry->Config ? std::optional(FileSettingOf(*entry->Config, variable)) : std::nullopt;
    };
    for (const CatalogEntry& calculator : Catalog()) {
        std::vector<std::string> missing;
        for (std::size_t i = 0; i < calculator.Variables.size(); ++i) {
            const VariableMatch variable{&calculator, i};
            if (absent.contains(variable.Name()))
                missing.push_back(variable.Name());
            else if (const VariableList::Held* held = list.Find(variable.Name()))
                findings.Add(variable, held->Value, held->Latched, fileSetting(variable));
            else if (const std::optional<std::string> shown = answer.Value(variable.Name()))
                findings.Add(variable, *shown, std::nullopt, fileSetting(variable));
        }
        findings.Absent(calculator, missing);
    }
    co_return findings.Finish(target.Shown, record);
}

// The last line of a server's complaints, without its prefix: why it failed.
std::string Reason(const std::string& complaints, const std::string& where)
{
    std::string last;
    std::istringstream lines(complaints);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            last = line;
    for (const std::string& prefix : {where, std::string("bitmaskcalc: ")})
        if (last.starts_with(prefix))
            last.erase(0, prefix.size());
    return last;
}

// The servers the words name, from the servers file where they are names.
int ResolveServers(ServerOptions& options)
{
    std::string error;
    if (!options.Server.empty())
        options.Servers = {options.Server};
    const bool named = NeedsServersFile(options.Servers);
    const std::string path = options.ServersFile.empty() ? DefaultServersFile() : options.ServersFile;
    static std::optional<ServersFile> file;  // the targets point into it
    file = named || !options.ServersFile.empty() ? ReadServersFile(path, !options.ServersFile.empty(), error)
                                                 : std::optional<ServersFile>(ServersFile{});
    if (!file)
        return Failure(error);
    const auto targets = ResolveTargets(options.Servers, *file, error);
    if (!targets)
        return Usage(error);
    options.Targets = *targets;
    return Understood;
}

// What a command does on one server: its exit status. Its lines go to the
// voice; with several servers and --json, its record into record.
using ServerJob = std::function<asio::awaitable<int>(const Target& target, const Voice& voice, json* record)>;

// Runs a command on every server the words name, all at once on one event
// loop: each keeps its own pace, turn and timeout, so the whole takes about
// as long as the slowest. Each one's lines come together, in the order
// given, as soon as it and those before it are done; with several, the
// last lines say how many succeeded and which failed, each with its reason.
// The exit status is the worst of the servers'.
int OnEachServer(const ServerOptions& options, bool asJson, const ServerJob& job)
{
    asio::io_context loop;
    const std::size_t count = options.Targets.size();
    if (count == 1) {
        int status = UsageError;
        asio::co_spawn(loop, job(options.Targets.front(), Terminal, nullptr), [&](std::exception_ptr failure, int done) {
            status = failure ? UsageError : done;
        });
        loop.run();
        return status;
    }
    struct Result {
        std::ostringstream Out, Err;
        Voice Lines{Out, Err};
        json Record;
        std::optional<int> Status;
    };
    std::vector<std::unique_ptr<Result>> results;
    std::size_t shown = 0;
    const auto showReady = [&] {
        for (; shown < count && results[shown]->Status; ++shown)
            std::cout << results[shown]->Out.str() << std::flush, std::cerr << results[shown]->Err.str() << std::flush;
    };
    for (std::size_t i = 0; i < count; ++i) {
        results.push_back(std::make_unique<Result>());
        Result& result = *results.back();
        asio::co_spawn(loop, job(options.Targets[i], result.Lines, asJson ? &result.Record : nullptr),
                       [&, i](std::exception_ptr failure, int status) {
                           if (failure)
                               results[i]->Err << ShownText(options.Targets[i].Shown) << ": could not be asked\n";
                           results[i]->Status = failure ? UsageError : status;
                           showReady();
                       });
    }
    loop.run();
    int worst = Understood;
    json records = json::array();
    std::vector<std::string> failed;
    for (std::size_t i = 0; i < count; ++i) {
        const Target& target = options.Targets[i];
        const Result& result = *results[i];
        const int status = result.Status.value_or(UsageError);
        worst = std::max(worst, status);
        std::string reason;
        if (status == UsageError) {
            reason = Reason(result.Err.str(), ShownText(target.Shown) + ": ");
            failed.push_back(ShownText(target.Shown) + " (" + reason + ")");
        }
        if (asJson)
            records.push_back(result.Record.is_null() ? json{{"server", target.Shown}, {"failure", reason}} : result.Record);
    }
    if (asJson)
        Print({{"servers", records}});
    std::cerr << count - failed.size() << " of " << count << " servers done";
    if (!failed.empty()) {
        std::cerr << "; failed: ";
        for (std::size_t i = 0; i < failed.size(); ++i)
            std::cerr << (i ? ", " : "") << failed[i];
    }
    std::cerr << '\n';
    return worst;
}

// Each server's password, found before any is asked, so that one typed on
// the terminal is typed once, before the exchanges begin.
struct Passwords {
    std::vector<std::optional<std::string>> Given;
    std::vector<std::string> Errors;
};
Passwords PasswordsOf(const ServerOptions& options, bool ask)
{
    Passwords passwords;
    for (const Target& target : options.Targets) {
        std::string error;
        passwords.Given.push_back(Password(options, target, ask, error));
        if (ask && !passwords.Given.back() && error.empty())
            error = "the remote console password is needed";
        passwords.Errors.push_back(error);
    }
    return passwords;
}
// The password's complaint, as a server's failure.
asio::awaitable<int> PasswordFailure(const std::string& error, const Voice& voice)
{
    voice.Err << "bitmaskcalc: " << error << '\n';
    co_return UsageError;
}

struct ApplyRequest {
    ServerOptions Server;
    ChangeRequest Change;
    bool DryRun = false;
    bool Persist = false;
};

int ApplyToEach(const ApplyRequest& request, const Change& change);

asio::awaitable<int> ApplyWith(const ApplyRequest& request, const Target& target, const Change& change,
                               std::string password, const Voice& voice)
{
    const VariableMatch* variable = &change.Variable;
    Connection connection(voice);
    if (const int connected = co_await Connect(request.Server, target, password, connection); connected != Understood)
        co_return connected;
    RemoteConsole& console = *connection.Console;
    const std::string& name = variable->Name();
    const std::string where = connection.Where + name;

    // What the server holds (or will hold at the next map, where a value waits).
    std::optional<std::uint32_t> held;
    std::string heldText;
    bool latched = false;
    const auto read = [&]() -> asio::awaitable<RemoteOutcome> {
        ConsoleReading reading;
        const RemoteOutcome outcome = co_await console.Read(name, reading);
        heldText = reading.Latched.value_or(reading.Value);
        held = ParseValue(heldText);
        latched = reading.Latched.has_value();
        co_return outcome;
    };
    if (const RemoteOutcome outcome = co_await read(); outcome != RemoteOutcome::Answered)
        co_return Failed(connection, outcome, name);
    if (!held && !change.Given) {
        voice.Err << where << ": \"" << ShownText(heldText) << "\" is not a value: nothing sent (--value N replaces it)\n";
        co_return Problems;
    }
    const std::optional<std::uint32_t> before = held;
    std::uint32_t value = change.Applied(held.value_or(0));
    const CalculatorDefinition& definition = *variable->Calculator->Definition;
    const Decoded decoded = Decode(definition, value);
    if (!decoded.UnknownBits.empty())
        voice.Err << where << " = " << value << ": " << UnknownBitsMessage(*variable->Calculator, decoded) << "; kept\n";
    const std::string was = before ? std::to_string(*before) : "\"" + ShownText(heldText) + "\"";
    if (before && *before == value) {
        voice.Out << where << " = " << value << ", already so: nothing sent\n";
        co_return Understood;
    }
    if (request.DryRun) {
        voice.Out << where << " = " << was << " -> " << value << ": " << ChangedBoxes(definition, before.value_or(0), value)
                  << " (dry run: would send set " << name << " \"" << value << "\")\n";
        co_return Understood;
    }

    // No compare-and-set in the protocol: send, read back, and where another
    // change came in between, make this one again on what is there now. A
    // change that read the old value before this one landed may still land
    // after it: once the value is right, it is read once more after a short
    // quiet spell (a few round trips), which such a change arrives within.
    // Where an exchange ends unfinished after the change went out, it says
    // what is known.
    const auto unfinished = [&](RemoteOutcome outcome) {
        Failed(connection, outcome, name);
        voice.Err << where << ": set " << name << " \"" << value << "\" was sent; the last value read was "
                  << (held ? std::to_string(*held) : "\"" + ShownText(heldText) + "\"")
                  << (held && *held == value ? ", which is this change" : ", without this change") << '\n';
        return UsageError;
    };
    for (int round = 0; round < SettleRounds && console.TimeLeft(); ++round) {
        bool saidLatched = false;
        // A set's answer names nothing; only a refusal in it counts.
        if (const RemoteOutcome outcome = co_await console.Set(name, value, saidLatched);
            outcome == RemoteOutcome::BadPassword || outcome == RemoteOutcome::NoPassword)
            co_return Failed(connection, outcome, name);
        const auto sent = std::chrono::steady_clock::now();
        RemoteOutcome outcome = co_await read();
        if (outcome == RemoteOutcome::Answered && held && *held == value) {
            const auto trip = std::chrono::steady_clock::now() - sent;
            co_await WaitUntil(std::chrono::steady_clock::now() +
                               std::clamp<std::chrono::steady_clock::duration>(4 * trip, QuietSpell, 10 * QuietSpell));
            outcome = co_await read();
        }
        if (outcome != RemoteOutcome::Answered)
            co_return unfinished(outcome);
        if (held && *held == value) {
            voice.Out << where << " = " << was << " -> " << value << (latched ? " (from the next map)" : "");
            if (const std::string boxes = ChangedBoxes(definition, before.value_or(0), value); !boxes.empty())
                voice.Out << ": " << boxes;
            voice.Out << '\n';
            co_return Understood;
        }
        if (held)
            value = change.Applied(*held);
    }
    voice.Err << where << ": the value did not settle (another change kept coming in); the server holds "
              << (held ? std::to_string(*held) : "\"" + ShownText(heldText) + "\"") << '\n';
    co_return UsageError;
}

// The value the picker starts from: the first server's, read by itself.
asio::awaitable<int> ReadForPicker(const ApplyRequest& request, const std::string& password, const std::string& name,
                                   std::uint32_t& value, std::string& note)
{
    const Target& target = request.Server.Targets.front();
    Connection connection(Terminal);
    if (const int connected = co_await Connect(request.Server, target, password, connection); connected != Understood)
        co_return connected;
    ConsoleReading reading;
    if (const RemoteOutcome outcome = co_await connection.Console->Read(name, reading); outcome != RemoteOutcome::Answered)
        co_return Failed(connection, outcome, name);
    const std::string& text = reading.Latched.value_or(reading.Value);
    const std::optional<std::uint32_t> held = ParseValue(text);
    if (!held) {
        std::cerr << connection.Where << name << ": \"" << ShownText(text)
                  << "\" is not a value: nothing sent (--value N replaces it)\n";
        co_return Problems;
    }
    value = *held;
    note = connection.Where + name;
    if (const std::size_t count = request.Server.Targets.size(); count > 1)
        note += " (the change goes to " + std::to_string(count) + " servers)";
    if (reading.Latched)
        note += " waits for the next map: " + ShownText(reading.Value) + " now, these boxes from the next map";
    co_return Understood;
}

// The live value, for the picker to start from. The server's turn is given
// up while the user picks; the change is then made on what the server holds
// by that time, through the same read-back as any apply.
int PickAndApply(const ApplyRequest& request)
{
    int status = Understood;
    const auto variable = PickableVariable(request.Change, status);
    if (!variable)
        return status;
    // The picker starts from the first server's value; the boxes changed in
    // it are the change made on each.
    std::string error;
    const std::optional<std::string> password = Password(request.Server, request.Server.Targets.front(), true, error);
    if (!password)
        return Failure(error.empty() ? "the remote console password is needed" : error);
    const std::string& name = variable->Name();
    std::uint32_t value = 0;
    std::string note;
    if (const int read = RunAlone(ReadForPicker(request, *password, name, value, note)); read != Understood)
        return read;
    const std::optional<Change> change = PickedChange(*variable, value, note, status);
    if (!change)
        return status;
    if (change->Ticks.empty() && change->Unticks.empty()) {
        std::cout << ShownText(request.Server.Targets.front().Shown) << ": " << name << ": no box changed: nothing sent\n";
        return Understood;
    }
    return ApplyToEach(request, *change);
}

// The same change of boxes in the server's own file, once the server holds
// it, with every care of edit. Where the file cannot take it, the live
// change stays, and the status says it will not outlast a restart.
int Persisted(const ApplyRequest& request, const Target& target, const Change& change, const Voice& voice)
{
    const std::string where = ShownText(target.Shown) + ": ";
    if (EditFile(*target.Entry->Config, change, request.DryRun, where, voice) == Understood)
        return Understood;
    voice.Err << where << change.Variable.Name() << ": "
              << (request.DryRun ? "its file would not take the change (dry run)"
                                 : "the server holds the change, but its file does not: the next restart undoes it")
              << '\n';
    return UsageError;
}

// --persist needs every server's file before anything is sent.
int EachHasFile(const ServerOptions& options)
{
    for (const Target& target : options.Targets)
        if (!target.Entry || !target.Entry->Config)
            return Usage("--persist: the servers file names no config for " + Quoted(target.Shown) + ": nothing sent");
    return Understood;
}

asio::awaitable<int> ApplyAndPersist(const ApplyRequest& request, const Target& target, const Change& change,
                                     std::string password, const Voice& voice)
{
    const int status = co_await ApplyWith(request, target, change, std::move(password), voice);
    co_return status == Understood && request.Persist ? Persisted(request, target, change, voice) : status;
}

// The same change of boxes on each server, each with its own read, change,
// read back and quiet spell.
int ApplyToEach(const ApplyRequest& request, const Change& change)
{
    const Passwords passwords = PasswordsOf(request.Server, true);
    const std::vector<Target>& targets = request.Server.Targets;
    return OnEachServer(request.Server, false, [&](const Target& target, const Voice& voice, json*) {
        const std::size_t i = static_cast<std::size_t>(&target - targets.data());
        if (!passwords.Given[i])
            return PasswordFailure(passwords.Errors[i], voice);
        return ApplyAndPersist(request, target, change, *passwords.Given[i], voice);
    });
}

int Apply(ApplyRequest& request)
{
    if (const int resolved = ResolveServers(request.Server); resolved != Understood)
        return resolved;
    if (request.Persist)
        if (const int status = EachHasFile(request.Server); status != Understood)
            return status;
    if (!ChangeGiven(request.Change))
        return PickAndApply(request);
    int status = Understood;
    const std::optional<Change> change = ChangeOf(request.Change, status);
    if (!change)
        return status;
    return ApplyToEach(request, *change);
}

int StatusOfEach(ServerOptions& options, bool asJson)
{
    if (const int resolved = ResolveServers(options); resolved != Understood)
        return resolved;
    const Passwords passwords = PasswordsOf(options, false);
    return OnEachServer(options, asJson, [&](const Target& target, const Voice& voice, json* record) {
        const std::size_t i = static_cast<std::size_t>(&target - options.Targets.data());
        if (!passwords.Errors[i].empty())
            return PasswordFailure(passwords.Errors[i], voice);
        return Status(options, target, passwords.Given[i], asJson, record, voice);
    });
}

}  // namespace

Runner SetupStatus(CLI::App& command)
{
    struct Options {
        ServerOptions Server;
        bool Json = false;
    };
    auto options = std::make_shared<Options>();
    AddServerOptions(command, options->Server, true);
    command.add_flag("--json", options->Json,
                     "One JSON document instead of text (with several servers, a record for each under \"servers\")");
    return [options] { return StatusOfEach(options->Server, options->Json); };
}

Runner SetupApply(CLI::App& command)
{
    auto request = std::make_shared<ApplyRequest>();
    command.add_flag("--dry-run", request->DryRun,
                     "Print the change and the command it would send; send nothing that changes the server");
    command.add_flag("--persist", request->Persist,
                     "Once the server holds the change, make it in the server's file too (its config in the servers "
                     "file), so that a restart keeps it");
    AddServerOptions(command, request->Server, false);
    AddChangeOptions(command, request->Change);
    command.footer("Without --tick, --untick and --value, on a terminal, the calculator opens full-screen on the "
                   "value the server holds (bitmaskcalc pick --help lists its keys); the boxes changed there are "
                   "applied to what the server holds then.");
    return [request] { return Apply(*request); };
}

}  // namespace Commands
