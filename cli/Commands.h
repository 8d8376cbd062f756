#pragma once

#include "Bitmask.h"
#include "Catalog.h"
#include "Voice.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The companion's commands. Each writes its result to standard output and
// its complaints to standard error, and returns the exit status: 0 all
// understood (or the change made), 1 unknown bits or bad values found, 2 a
// usage, file or server error.
namespace Commands {

inline constexpr int Understood = 0;
inline constexpr int Problems = 1;
inline constexpr int UsageError = 2;
// The picker left without accepting: nothing printed, written or sent.
inline constexpr int Cancelled = 3;

// Where a command's lines go: the program's own streams, or one server's
// buffers where several servers are talked to at once.
using Fleet::Terminal;
using Fleet::Voice;
static_assert(Fleet::Done == Understood && Fleet::ServerFailed == UsageError);

// A command declares its options on its own subcommand; what it returns
// runs the command once the whole line is parsed.
using Runner = std::function<int()>;
struct Command {
    const char* Name;
    const char* Summary;
    Runner (*Setup)(CLI::App& command);
};
// Every command, in the order --help lists them.
std::span<const Command> All();

Runner SetupList(CLI::App& command);
Runner SetupShow(CLI::App& command);
Runner SetupEncode(CLI::App& command);
Runner SetupDecode(CLI::App& command);
Runner SetupExplain(CLI::App& command);
Runner SetupEdit(CLI::App& command);
Runner SetupStatus(CLI::App& command);
Runner SetupApply(CLI::App& command);
Runner SetupPick(CLI::App& command);
Runner SetupServers(CLI::App& command);
Runner SetupFar(CLI::App& command);
Runner SetupServe(CLI::App& command);

// What the commands share.

// Prints a usage error with the hint to --help; returns UsageError.
int Usage(const std::string& message);
// Prints "bitmaskcalc: MESSAGE"; returns UsageError.
int Failure(const std::string& message);
int UnknownCalculator(const std::string& name);
std::string Quoted(std::string_view text);
// A file's name between quotes, whole, control characters shown as '?'.
std::string QuotedFile(std::string_view path);
// The help text of a NAME argument: "tolvane, skerrin, pallowen or dunmerle".
std::string CalculatorChoice();

// The variable a calculator's name and level stand for (level 1 where none
// is given); otherwise status is set to the usage error's.
std::optional<VariableMatch> VariableOf(const std::string& name, std::optional<int> level, int& status);
// The boxes of these captions; false with status set at an unknown one.
bool FlagsCaptioned(const CatalogEntry& calculator, const std::vector<std::string>& captions,
                    std::vector<const FlagSpec*>& flags, int& status);
// "+Blaster, -Melee": the boxes that a change of value ticks and unticks, in box order.
std::string ChangedBoxes(const CalculatorDefinition& definition, std::uint32_t before, std::uint32_t after);

// A change of a calculator's variable, as edit and apply take it: NAME,
// --level K, --tick and --untick CAPTION (repeatable) or --value N.
struct ChangeRequest {
    std::string Name;
    std::optional<int> Level;
    std::vector<std::string> Tick;
    std::vector<std::string> Untick;
    std::optional<std::string> Value;
};
// Declares them, NAME after whatever positional the command has taken.
void AddChangeOptions(CLI::App& command, ChangeRequest& request);
// The change understood: the variable, and what it makes of any value.
struct Change {
    VariableMatch Variable;
    std::vector<const FlagSpec*> Ticks;
    std::vector<const FlagSpec*> Unticks;
    std::optional<std::uint32_t> Given;
    std::uint32_t Applied(std::uint32_t value) const;
};
// The change, or nothing with status set to the usage error's.
std::optional<Change> ChangeOf(const ChangeRequest& request, int& status);

// Makes the change in a configuration file, as edit does, every line said
// after prefix (a server's "NAME: " where the change is made for one).
int EditFile(const std::string& file, const Change& change, bool dryRun, const std::string& prefix = {},
             const Voice& voice = Terminal);

// Whether the request names a change (else edit and apply open the picker).
bool ChangeGiven(const ChangeRequest& request);
// The variable that edit or apply without a change opens the picker on;
// nothing, with status set, when it names none or the picker cannot open
// here.
std::optional<VariableMatch> PickableVariable(const ChangeRequest& request, int& status);
// The picker on a variable's value; the change is the boxes the user
// ticked and unticked, and those alone, so that a box someone else changes
// meanwhile stays theirs. Nothing, with status set, when the picker was
// left (or could not start).
std::optional<Change> PickedChange(const VariableMatch& variable, std::uint32_t value, const std::string& note,
                                   int& status);

// " Caption, Caption" after a value, as explain and status print it (" none"
// for 0, " no known box" where no box's bit is set).
void AppendCaptions(std::string& line, std::uint32_t value, const Decoded& decoded);

// Outside text may hold any bytes: never let it stop the output.
std::string Dumped(const nlohmann::json& document, int indent = -1);
void Print(const nlohmann::json& document);
nlohmann::json CaptionsOf(const Decoded& decoded);

// Declares --level K on a command, into level.
CLI::Option* AddLevelOption(CLI::App& command, std::optional<int>& level);
// Declares a repeatable option that takes one caption each time, as given:
// a list option would eat the "--" that lets a file name start with '-'.
void AddCaptionOption(CLI::App& command, const std::string& name, std::vector<std::string>& into, const std::string& help);

}  // namespace Commands
