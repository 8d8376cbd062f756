// The command that reads running servers: status.
#include "RemoteCommands.h"

#include "Drift.h"
#include "Explainer.h"
#include "FarPath.h"
#include "FileToEdit.h"
#include "OffLoop.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <set>

namespace Commands {

namespace {

using nlohmann::json;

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

}  // namespace

asio::awaitable<int> StatusOfOne(const ServerOptions& options, const Target& target, std::optional<std::string> password,
                                 bool asJson, json* record, const Voice& voice)
{
    Connection connection(voice);
    if (const int status = co_await Connect(target, options.Timeout, password.value_or(""), connection); status != Understood)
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
    // Another machine's file is read once, beside the loop, as the other servers go on.
    if (entry && entry->Config && NamesFarFile(*entry->Config))
        co_await Fleet::OffLoop([&] {
            std::string error;
            return FarFileBytes(*entry->Config, error).has_value();
        });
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

namespace {

int StatusOfEach(ServerOptions& options, bool asJson)
{
    if (const int resolved = ResolveServers(options); resolved != Understood)
        return resolved;
    const Passwords passwords = PasswordsOf(options, false);
    return OnEachServer(options.Targets, asJson, [&](const Target& target, const Voice& voice, json* record) {
        const std::size_t i = static_cast<std::size_t>(&target - options.Targets.data());
        if (!passwords.Errors[i].empty())
            return FailedBefore(passwords.Errors[i], target, voice);
        return StatusOfOne(options, target, passwords.Given[i], asJson, record, voice);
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


}  // namespace Commands
