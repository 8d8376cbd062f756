// The commands that talk to a running server: status and apply.
#include "Commands.h"

#include "EditedFile.h"
#include "Explainer.h"
#include "HiddenInput.h"
#include "RemoteConsole.h"
#include "ServerTurns.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <thread>

namespace Commands {

namespace {

using nlohmann::json;

constexpr const char* PasswordVariable = "BITMASKCALC_RCON_PASSWORD";
// Sends of one change, each read back, before a value that keeps changing is given up.
constexpr int SettleRounds = 5;
// The least wait before a change that came out right is read once more.
constexpr std::chrono::milliseconds QuietSpell{25};

struct ServerOptions {
    std::string Server;
    std::string PasswordFile;
    double Timeout = 5;
};

void AddServerOptions(CLI::App& command, ServerOptions& options)
{
    command.add_option("SERVER", options.Server, "HOST[:PORT]: a name, an IPv4 address or [IPv6]; port 29070 unless given")
        ->required();
    command.add_option("--password-file", options.PasswordFile,
                       "The remote console password: the first line of this file (else $" + std::string(PasswordVariable) +
                           ", else asked on the terminal)");
    command.add_option("--timeout", options.Timeout, "Seconds to wait for the server in all (default 5)")
        ->check(CLI::Range(0.1, 3600.0));
}

// The password from the environment or a file, else (where asked for)
// typed on the terminal; nothing without an error where none is given.
// It never appears in a message.
std::optional<std::string> Password(const ServerOptions& options, bool ask, std::string& error)
{
    std::optional<std::string> password;
    if (!options.PasswordFile.empty()) {
        std::ifstream file(PathOf(options.PasswordFile), std::ios::binary);
        std::string line;
        if (!file || !std::getline(file, line)) {
            error = "cannot read the password file " + Quoted(options.PasswordFile);
            return std::nullopt;
        }
        if (line.ends_with('\r'))
            line.pop_back();
        password = line;
    } else if (const char* given = std::getenv(PasswordVariable); given && *given) {
        password = given;
    } else if (ask) {
        password = AskHidden("Remote console password for " + ShownText(options.Server) + ": ");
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
    ServerAddress Address;
    std::unique_ptr<ServerTurn> Turn;
    std::unique_ptr<Datagrams> Socket;
    std::unique_ptr<RemoteConsole> Console;
    std::string Where;  // "SERVER: " as the user gave it, fit for a terminal
};

int Connect(const ServerOptions& options, std::string password, Connection& connection)
{
    std::string error;
    const std::optional<ServerAddress> address = ParseServerAddress(options.Server, error);
    if (!address)
        return Usage(Quoted(options.Server) + " is not a server: " + error);
    connection.Address = *address;
    connection.Where = ShownText(address->Shown) + ": ";
    connection.Socket = OpenDatagrams(*address, error);
    if (!connection.Socket)
        return Failure(ShownText(error));
    RemoteTiming timing;
    timing.Total = std::chrono::milliseconds(static_cast<long long>(std::llround(options.Timeout * 1000)));
    // Other bitmaskcalcs on this machine talking to the same server go first.
    connection.Turn = ServerTurn::Take(address->Host + ":" + std::to_string(address->Port),
                                       std::chrono::steady_clock::now() + timing.Total, error);
    if (!connection.Turn) {
        std::cerr << connection.Where << error << '\n';
        return UsageError;
    }
    connection.Console =
        std::make_unique<RemoteConsole>(*connection.Socket, std::move(password), timing, &connection.Turn->Record());
    return Understood;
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
    std::cerr << connection.Where << message << '\n';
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
    Findings(std::string where, bool asJson) : where_(std::move(where)), json_(asJson) {}

    // The running value, and the one that waits for the next map where there is one.
    void Add(const VariableMatch& variable, std::string_view text, const std::optional<std::string>& latchedText)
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
            findings_.push_back(std::move(finding));
        } else {
            std::string line = where_ + variable.Name() + " = " + std::to_string(*value) + ":";
            AppendCaptions(line, *value, decoded);
            if (next) {
                line += "; from the next map " + std::to_string(*latched) + ":";
                AppendCaptions(line, *latched, *next);
            }
            std::cout << line << '\n' << std::flush;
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
            std::cout << where_ << names.front() << ".." << names.back().substr(common.size()) << ": not on this server\n";
        else
            for (const std::string& name : names)
                std::cout << where_ << name << ": not on this server\n";
        std::cout << std::flush;
    }
    int Finish(const std::string& server)
    {
        if (json_)
            Print({{"server", server}, {"findings", findings_}});
        return understood_ ? Understood : Problems;
    }

private:
    void Problem(const std::string& variable, const std::string& message)
    {
        understood_ = false;
        if (json_)
            findings_.push_back({{"variable", variable}, {"problem", message}});
        std::cerr << where_ << variable << ": " << message << '\n' << std::flush;
    }

    std::string where_;
    bool json_;
    bool understood_ = true;
    json findings_ = json::array();
};

// Every variable's value over the remote console, and the names the server
// lacks. Where a cvarlist is cheap, one lists them all; on the originals
// (a datagram a column, a console command each 500 ms) each variable is read
// by itself, but a calculator's several variables are listed by their
// common start in one request, since most servers lack all of them.
RemoteOutcome ReadConsoleVariables(RemoteConsole& console, const std::vector<VariableMatch>& variables,
                                   VariableList& list, std::set<std::string>& absent)
{
    const auto readOne = [&](const std::string& name) {
        ConsoleReading reading;
        const RemoteOutcome outcome = console.Read(name, reading);
        if (outcome == RemoteOutcome::Answered)
            list.Put(name, {reading.Value, reading.Latched});
        else if (outcome == RemoteOutcome::UnknownVariable)
            absent.insert(name);
        return outcome == RemoteOutcome::UnknownVariable ? RemoteOutcome::Answered : outcome;
    };
    // The first read tells which kind of server this is, where nothing has
    // told yet: of a variable every engine has, so that it answers in words.
    if (!console.ListsCheaply()) {
        const auto every = std::ranges::find_if(variables, [](const VariableMatch& v) { return v.Name() == "dmflags"; });
        if (const RemoteOutcome outcome = readOne((every != variables.end() ? *every : variables.front()).Name());
            outcome != RemoteOutcome::Answered)
            return outcome;
    }
    if (console.ListsCheaply()) {
        if (const RemoteOutcome outcome = console.List(list); outcome != RemoteOutcome::Answered)
            return outcome;
        for (const VariableMatch& variable : variables)
            if (!list.Find(variable.Name()))
                absent.insert(variable.Name());
        // A value waiting for the next map shows only in a read there.
        if (console.Speaks() & LatchWeapons & ~RowsShowLatched)
            for (const char* latching : {"g_weaponDisable", "g_forcePowerDisable"})
                if (list.Find(latching))
                    if (const RemoteOutcome outcome = readOne(latching); outcome != RemoteOutcome::Answered)
                        return outcome;
        return RemoteOutcome::Answered;
    }
    for (const CatalogEntry& calculator : Catalog()) {
        std::vector<std::string> names;
        for (const std::string& name : calculator.Variables)
            if (!list.Find(name) && !absent.contains(name))
                names.push_back(name);
        if (names.size() > 1) {
            VariableList listed;
            if (const RemoteOutcome outcome = console.ListMatching(CommonStart(names), listed); outcome != RemoteOutcome::Answered)
                return outcome;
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
            if (const RemoteOutcome outcome = readOne(name); outcome != RemoteOutcome::Answered)
                return outcome;
    }
    return RemoteOutcome::Answered;
}

int Status(const ServerOptions& options, bool asJson)
{
    std::string error;
    const std::optional<std::string> password = Password(options, false, error);
    if (!error.empty())
        return Failure(error);
    Connection connection;
    if (const int status = Connect(options, password.value_or(""), connection); status != Understood)
        return status;
    RemoteConsole& console = *connection.Console;
    StatusAnswer answer;
    if (const RemoteOutcome outcome = console.Status(answer); outcome != RemoteOutcome::Answered)
        return Failed(connection, outcome);
    std::vector<VariableMatch> variables;
    for (const CatalogEntry& calculator : Catalog())
        for (std::size_t i = 0; i < calculator.Variables.size(); ++i)
            variables.push_back({&calculator, i});
    // With the password, what the remote console holds, and which variables
    // it lacks (a server without the admin add-on has no admin levels).
    VariableList list;
    std::set<std::string> absent;
    if (password)
        if (const RemoteOutcome outcome = ReadConsoleVariables(console, variables, list, absent);
            outcome != RemoteOutcome::Answered)
            return Failed(connection, outcome);
    Findings findings(connection.Where, asJson);
    for (const CatalogEntry& calculator : Catalog()) {
        std::vector<std::string> missing;
        for (std::size_t i = 0; i < calculator.Variables.size(); ++i) {
            const VariableMatch variable{&calculator, i};
            if (absent.contains(variable.Name()))
                missing.push_back(variable.Name());
            else if (const VariableList::Held* held = list.Find(variable.Name()))
                findings.Add(variable, held->Value, held->Latched);
            else if (const std::optional<std::string> shown = answer.Value(variable.Name()))
                findings.Add(variable, *shown, std::nullopt);
        }
        findings.Absent(calculator, missing);
    }
    return findings.Finish(options.Server);
}

struct ApplyRequest {
    ServerOptions Server;
    ChangeRequest Change;
    bool DryRun = false;
};

int ApplyWith(const ApplyRequest& request, const Change* change, const std::string& password)
{
    const VariableMatch* variable = &change->Variable;
    Connection connection;
    if (const int connected = Connect(request.Server, password, connection); connected != Understood)
        return connected;
    RemoteConsole& console = *connection.Console;
    const std::string& name = variable->Name();
    const std::string where = connection.Where + name;

    // What the server holds (or will hold at the next map, where a value waits).
    std::optional<std::uint32_t> held;
    std::string heldText;
    const auto read = [&]() {
        ConsoleReading reading;
        const RemoteOutcome outcome = console.Read(name, reading);
        heldText = reading.Latched.value_or(reading.Value);
        held = ParseValue(heldText);
        return std::pair(outcome, reading.Latched.has_value());
    };
    if (const RemoteOutcome outcome = read().first; outcome != RemoteOutcome::Answered)
        return Failed(connection, outcome, name);
    if (!held && !change->Given) {
        std::cerr << where << ": \"" << ShownText(heldText) << "\" is not a value: nothing sent (--value N replaces it)\n";
        return Problems;
    }
    const std::optional<std::uint32_t> before = held;
    std::uint32_t value = change->Applied(held.value_or(0));
    const CalculatorDefinition& definition = *variable->Calculator->Definition;
    const Decoded decoded = Decode(definition, value);
    if (!decoded.UnknownBits.empty())
        std::cerr << where << " = " << value << ": " << UnknownBitsMessage(*variable->Calculator, decoded) << "; kept\n";
    const std::string was = before ? std::to_string(*before) : "\"" + ShownText(heldText) + "\"";
    if (before && *before == value) {
        std::cout << where << " = " << value << ", already so: nothing sent\n";
        return Understood;
    }
    if (request.DryRun) {
        std::cout << where << " = " << was << " -> " << value << ": " << ChangedBoxes(definition, before.value_or(0), value)
                  << " (dry run: would send set " << name << " \"" << value << "\")\n";
        return Understood;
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
        std::cerr << where << ": set " << name << " \"" << value << "\" was sent; the last value read was "
                  << (held ? std::to_string(*held) : "\"" + ShownText(heldText) + "\"")
                  << (held && *held == value ? ", which is this change" : ", without this change") << '\n';
        return UsageError;
    };
    for (int round = 0; round < SettleRounds && console.TimeLeft(); ++round) {
        bool saidLatched = false;
        // A set's answer names nothing; only a refusal in it counts.
        if (const RemoteOutcome outcome = console.Set(name, value, saidLatched);
            outcome == RemoteOutcome::BadPassword || outcome == RemoteOutcome::NoPassword)
            return Failed(connection, outcome, name);
        const auto sent = std::chrono::steady_clock::now();
        auto [outcome, latched] = read();
        if (outcome == RemoteOutcome::Answered && held && *held == value) {
            const auto trip = std::chrono::steady_clock::now() - sent;
            std::this_thread::sleep_for(std::clamp<std::chrono::steady_clock::duration>(4 * trip, QuietSpell, 10 * QuietSpell));
            std::tie(outcome, latched) = read();
        }
        if (outcome != RemoteOutcome::Answered)
            return unfinished(outcome);
        if (held && *held == value) {
            std::cout << where << " = " << was << " -> " << value << (latched ? " (from the next map)" : "");
            if (const std::string boxes = ChangedBoxes(definition, before.value_or(0), value); !boxes.empty())
                std::cout << ": " << boxes;
            std::cout << '\n';
            return Understood;
        }
        if (held)
            value = change->Applied(*held);
    }
    std::cerr << where << ": the value did not settle (another change kept coming in); the server holds "
              << (held ? std::to_string(*held) : "\"" + ShownText(heldText) + "\"") << '\n';
    return UsageError;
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
    std::string error;
    const std::optional<std::string> password = Password(request.Server, true, error);
    if (!password)
        return Failure(error.empty() ? "the remote console password is needed" : error);
    const std::string& name = variable->Name();
    std::uint32_t value = 0;
    std::string note;
    {
        Connection connection;
        if (const int connected = Connect(request.Server, *password, connection); connected != Understood)
            return connected;
        ConsoleReading reading;
        if (const RemoteOutcome outcome = connection.Console->Read(name, reading); outcome != RemoteOutcome::Answered)
            return Failed(connection, outcome, name);
        const std::string& text = reading.Latched.value_or(reading.Value);
        const std::optional<std::uint32_t> held = ParseValue(text);
        if (!held) {
            std::cerr << connection.Where << name << ": \"" << ShownText(text)
                      << "\" is not a value: nothing sent (--value N replaces it)\n";
            return Problems;
        }
        value = *held;
        note = connection.Where + name;
        if (reading.Latched)
            note += " waits for the next map: " + ShownText(reading.Value) + " now, these boxes from the next map";
    }
    const std::optional<Change> change = PickedChange(*variable, value, note, status);
    if (!change)
        return status;
    if (change->Ticks.empty() && change->Unticks.empty()) {
        std::cout << ShownText(request.Server.Server) << ": " << name << ": no box changed: nothing sent\n";
        return Understood;
    }
    return ApplyWith(request, &*change, *password);
}

int Apply(const ApplyRequest& request)
{
    if (!ChangeGiven(request.Change))
        return PickAndApply(request);
    int status = Understood;
    const std::optional<Change> change = ChangeOf(request.Change, status);
    if (!change)
        return status;
    std::string error;
    const std::optional<std::string> password = Password(request.Server, true, error);
    if (!password)
        return Failure(error.empty() ? "the remote console password is needed" : error);
    return ApplyWith(request, &*change, *password);
}

}  // namespace

Runner SetupStatus(CLI::App& command)
{
    struct Options {
        ServerOptions Server;
        bool Json = false;
    };
    auto options = std::make_shared<Options>();
    AddServerOptions(command, options->Server);
    command.add_flag("--json", options->Json, "One JSON document instead of text");
    return [options] { return Status(options->Server, options->Json); };
}

Runner SetupApply(CLI::App& command)
{
    auto request = std::make_shared<ApplyRequest>();
    command.add_flag("--dry-run", request->DryRun,
                     "Print the change and the command it would send; send nothing that changes the server");
    AddServerOptions(command, request->Server);
    AddChangeOptions(command, request->Change);
    command.footer("Without --tick, --untick and --value, on a terminal, the calculator opens full-screen on the "
                   "value the server holds (bitmaskcalc pick --help lists its keys); the boxes changed there are "
                   "applied to what the server holds then.");
    return [request] { return Apply(*request); };
}

}  // namespace Commands
