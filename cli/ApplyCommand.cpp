// The command that changes running servers: apply.
#include "RemoteCommands.h"

#include "Explainer.h"
#include "FarPath.h"
#include "OffLoop.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <memory>

namespace Commands {

namespace {

// Sends of one change, each read back, before a value that keeps changing is given up.
constexpr int SettleRounds = 5;
// The least wait before a change that came out right is read once more.
constexpr std::chrono::milliseconds QuietSpell{25};

int ApplyToEach(const ApplyRequest& request, const Change& change);

// A word as a shell takes it back: as it is where it holds nothing a shell
// reads, else between single quotes.
std::string ShellWord(std::string_view text)
{
    const std::string shown = ShownText(text);
    if (!shown.empty() && std::all_of(shown.begin(), shown.end(), [](unsigned char c) {
            return std::isalnum(c) || std::string_view("@%+=:,./_-[]").find(static_cast<char>(c)) != std::string_view::npos;
        }))
        return shown;
    std::string quoted = "'";
    for (const char c : shown)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The command that reads the server again, with the options that found it.
std::string StatusCommandFor(const ServerOptions& options, const Target& target)
{
    std::string words = "bitmaskcalc status";
    if (target.Entry && !options.ServersFile.empty())
        words += " --servers " + ShellWord(options.ServersFile);
    if (!options.PasswordFile.empty())
        words += " --password-file " + ShellWord(options.PasswordFile);
    return words + " " + ShellWord(target.Shown);
}

asio::awaitable<int> ApplyWith(const ApplyRequest& request, const Target& target, const Change& change,
                               std::string password, const Voice& voice)
{
    const VariableMatch* variable = &change.Variable;
    Connection connection(voice);
    if (const int connected = co_await Connect(target, request.Server.Timeout, password, connection); connected != Understood)
        co_return connected;
    RemoteConsole& console = *connection.Console;
    const std::string& name = variable->Name();
    const std::string where = connection.Where + name;

    // What the server holds (or will hold at the next map, where a value waits).
    std::optional<std::uint32_t> held;
    std::string heldText;
    bool latched = false;
    // Whether the value held was read after the last set went out.
    bool readSinceSet = false;
    // A read that fails leaves what the last one that answered read: a
    // read-back that showed the change still counts when the next is lost.
    const auto read = [&]() -> asio::awaitable<RemoteOutcome> {
        ConsoleReading reading;
        const RemoteOutcome outcome = co_await console.Read(name, reading);
        if (outcome == RemoteOutcome::Answered) {
            heldText = reading.Latched.value_or(reading.Value);
            held = ParseValue(heldText);
            latched = reading.Latched.has_value();
            readSinceSet = true;
        }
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
        const std::string last = held ? std::to_string(*held) : "\"" + ShownText(heldText) + "\"";
        voice.Err << where << ": set " << name << " \"" << value << "\" was sent";
        if (readSinceSet)
            voice.Err << "; the last value read was " << last
                      << (held && *held == value ? ", which is this change" : ", without this change") << '\n';
        else
            voice.Err << ", but no read answered after it: whether it landed is not known (it held " << last
                      << " before); \"" << StatusCommandFor(request.Server, target) << "\" shows what it holds now\n";
        return UsageError;
    };
    for (int round = 0; round < SettleRounds && console.TimeLeft(); ++round) {
        bool saidLatched = false;
        readSinceSet = false;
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
    if (const int connected = co_await Connect(target, request.Server.Timeout, password, connection); connected != Understood)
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

asio::awaitable<int> ApplyAndPersist(const ApplyRequest& request, const Target& target, const Change& change,
                                     std::string password, const Voice& voice)
{
    const int status = co_await ApplyWith(request, target, change, std::move(password), voice);
    if (status != Understood || !request.Persist)
        co_return status;
    // Another machine's file waits on ssh: beside the loop, as the other servers go on.
    if (NamesFarFile(*target.Entry->Config))
        co_return co_await Fleet::OffLoop([&] { return Persisted(request, target, change, voice); });
    co_return Persisted(request, target, change, voice);
}

// The same change of boxes on each server, each with its own read, change,
// read back and quiet spell.
int ApplyToEach(const ApplyRequest& request, const Change& change)
{
    const Passwords passwords = PasswordsOf(request.Server, true);
    const std::vector<Target>& targets = request.Server.Targets;
    return OnEachServer(request.Server.Targets, false, [&](const Target& target, const Voice& voice, nlohmann::json*) {
        const std::size_t i = static_cast<std::size_t>(&target - targets.data());
        if (!passwords.Given[i])
            return FailedBefore(passwords.Errors[i], target, voice);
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

}  // namespace

asio::awaitable<int> ApplyOnOne(const ApplyRequest& request, const Target& target, const Change& change,
                                std::string password, const Voice& voice)
{
    return ApplyAndPersist(request, target, change, std::move(password), voice);
}

int EachHasFile(const ServerOptions& options)
{
    for (const Target& target : options.Targets) {
        if (!target.Entry || !target.Entry->Config)
            return Usage("--persist: the servers file names no config for " + Quoted(target.Shown) + ": nothing sent");
        // A file that can never be edited is said before the live change, not after.
        std::string error;
        FarPathOf(*target.Entry->Config, error);
        if (!error.empty())
            return Usage("--persist: the config of " + Quoted(target.Shown) + " cannot be edited: " + error +
                         ": nothing sent");
    }
    return Understood;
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
