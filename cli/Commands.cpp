/*
 * Holds the table of commands and turns what the user typed into something the commands can act
 * on. A name and level become a VariableMatch, captions become pointers to boxes, and ChangeOf
 * joins them into a Change that can be applied to any value, as often as needed. The lookups that
 * take a status print their own complaint and set it when they fail, but leave it alone on
 * success, so callers must test the result and not the status. The option helpers keep references
 * to the caller's fields, which must outlive the parsing.
 */
#include "Commands.h"

#include "Reading.h"

#include <algorithm>
#include <iostream>

namespace Commands {

std::span<const Command> All()
{
    // Static, because the returned span only points at the array and is used after this function
    // has returned.
    static constexpr Command commands[] = {
        {"list", "The calculators: name, variable(s), number of boxes, full value", SetupList},
        {"show", "Every box of a calculator: its number N, value 2^(N-1) and caption", SetupShow},
        {"encode", "The line that sets the total of the named boxes", SetupEncode},
        {"decode", "The captions of a value or of a pasted line, one per line", SetupDecode},
        {"explain", "Every setting of the calculators' variables in a server configuration, with its captions",
         SetupExplain},
        {"edit", "Change the value of a calculator's variable in a server configuration, in place: the last line "
                 "that sets it, or a new line at the end",
         SetupEdit},
        {"status", "The calculators' variables that a running server holds, with their captions (the remote "
                   "console's too, given its password)",
         SetupStatus},
        {"apply", "Change the value of a calculator's variable on a running server, over its remote console, and "
                  "read it back",
         SetupApply},
        {"pick", "The calculator full-screen in the terminal: tick its boxes, and Enter prints the line", SetupPick},
        {"servers", "The servers of the servers file: name, address and groups", SetupServers},
        {"serve", "The servers page in a browser on this machine: every server's status, and apply, without a "
                  "terminal",
         SetupServe},
        {"far", "The far side of HOST:PATH files, started over ssh by another machine's bitmaskcalc (not by hand)",
         SetupFar},
    };
    return commands;
}

int Usage(const std::string& message)
{
    std::cerr << "bitmaskcalc: " << message << "\nTry 'bitmaskcalc --help' for more information.\n";
    return UsageError;
}

int Failure(const std::string& message)
{
    std::cerr << "bitmaskcalc: " << message << '\n';
    return UsageError;
}

std::string Quoted(std::string_view text)
{
    return QuotedText(text);
}

std::string QuotedFile(std::string_view path)
{
    // Whole, however long: the user must tell which file it was.
    std::string shown = "'";
    for (const char c : path) {
        // Compared as unsigned: where char is signed, a UTF-8 byte such as 0xC3 would be negative,
        // count as below 0x20 and turn into '?'. Bytes from 0x80 up pass unchanged.
        const auto byte = static_cast<unsigned char>(c);
        shown += byte < 0x20 || byte == 0x7f ? '?' : c;
    }
    return shown + "'";
}

int UnknownCalculator(const std::string& name)
{
    return Usage("unknown calculator " + Quoted(name) + " (one of: " + CalculatorNames() + ")");
}

std::string CalculatorChoice()
{
    return CalculatorNames(" or ");
}

std::optional<VariableMatch> VariableOf(const std::string& name, std::optional<int> level, int& status)
{
    const CatalogEntry* calculator = FindCalculator(name);
    if (!calculator) {
        status = UnknownCalculator(name);
        return std::nullopt;
    }
    const auto levels = static_cast<int>(calculator->Variables.size());
    // Any level is refused here, even 1, when the calculator has a single variable. The message
    // lists the calculators that do have levels, gathered from the catalog.
    if (level && levels == 1) {
        std::string leveled;
        for (const CatalogEntry& entry : Catalog())
            if (entry.Variables.size() > 1)
                leveled += (leveled.empty() ? "" : ", ") + std::string(entry.Program);
        status = Usage(std::string(calculator->Program) + " has no levels: --level is for " + leveled);
        return std::nullopt;
    }
    // Checked before the subtraction below, so that the index always falls within Variables.
    if (level && (*level < 1 || *level > levels)) {
        status = Usage("level " + std::to_string(*level) + " is not one of 1 to " + std::to_string(levels));
        return std::nullopt;
    }
    // Levels count from 1 and the index from 0: --level 2 gives index 1, and no level gives index
    // 0.
    return VariableMatch{calculator, static_cast<std::size_t>(level.value_or(1) - 1)};
}

bool FlagsCaptioned(const CatalogEntry& calculator, const std::vector<std::string>& captions,
                    std::vector<const FlagSpec*>& flags, int& status)
{
    // Boxes are appended in the order given, and a repeated caption is kept twice, which does no
    // harm as setting or clearing a bit twice changes nothing. On an unknown caption the boxes
    // found before it stay in flags, so the caller must drop them.
    for (const std::string& caption : captions) {
        const FlagSpec* flag = FlagCaptioned(*calculator.Definition, caption);
        if (!flag) {
            status = Usage("unknown caption " + Quoted(caption) + " for " + std::string(calculator.Program) +
                           " (bitmaskcalc show " + std::string(calculator.Program) + " lists them)");
            return false;
        }
        flags.push_back(flag);
    }
    return true;
}

std::string ChangedBoxes(const CalculatorDefinition& definition, std::uint32_t before, std::uint32_t after)
{
    std::string changed;
    for (const FlagSpec& flag : definition.Flags) {
        // Only bits that belong to a box are compared. From 5 to 6, the box of value 1 shows '-',
        // the box of value 2 shows '+', and the box of value 4 is skipped. A change in bits
        // without a box leaves no trace, so an empty result does not prove the values equal.
        const bool was = (before & BitOf(flag)) != 0;
        const bool is = (after & BitOf(flag)) != 0;
        if (was == is)
            continue;
        changed += changed.empty() ? "" : ", ";
        changed += is ? '+' : '-';
        changed += flag.Caption;
    }
    return changed;
}

void AddChangeOptions(CLI::App& command, ChangeRequest& request)
{
    command.add_option("NAME", request.Name, CalculatorChoice())->required();
    AddLevelOption(command, request.Level);
    AddCaptionOption(command, "--tick", request.Tick, "Tick the box of this caption (repeatable)");
    AddCaptionOption(command, "--untick", request.Untick, "Untick the box of this caption (repeatable)");
    // Kept as text, so that ChangeOf can tell a missing value from a given one and word the error
    // for a bad one itself.
    command.add_option_function<std::string>(
        "--value", [&request](const std::string& value) { request.Value = value; },
        "The new value, 0 to 2147483647, instead of ticks");
}

std::uint32_t Change::Applied(std::uint32_t value) const
{
    // A given value replaces the current one; otherwise bits that no tick or untick names are
    // carried over. From 12, ticking the box of value 1 gives 13, and unticking the box of value 4
    // then gives 9. Nothing is stored, so apply can call this again on a newer reading.
    value = Given.value_or(value);
    for (const FlagSpec* flag : Ticks)
        value |= BitOf(*flag);
    for (const FlagSpec* flag : Unticks)
        value &= ~BitOf(*flag);
    return value;
}

std::optional<Change> ChangeOf(const ChangeRequest& request, int& status)
{
    const auto variable = VariableOf(request.Name, request.Level, status);
    if (!variable)
        return std::nullopt;
    Change change{*variable, {}, {}, std::nullopt};
    if (!FlagsCaptioned(*variable->Calculator, request.Tick, change.Ticks, status) ||
        !FlagsCaptioned(*variable->Calculator, request.Untick, change.Unticks, status))
        return std::nullopt;
    const bool changesBoxes = !change.Ticks.empty() || !change.Unticks.empty();
    // The first test that fails sets the status, and only a request that passes them all reaches
    // the return of change. The search for a box on both lists compares pointers to boxes, not
    // captions. The last test also does work: it stores the parsed value in Given.
    if (request.Value && changesBoxes)
        status = Usage("--value replaces the whole value: give it without --tick and --untick");
    else if (!request.Value && !changesBoxes)
        status = Usage("nothing to change: give --tick CAPTION, --untick CAPTION or --value N");
    else if (const auto both = std::ranges::find_first_of(change.Ticks, change.Unticks); both != change.Ticks.end())
        status = Usage(Quoted((*both)->Caption) + " is both ticked and unticked");
    else if (request.Value && !(change.Given = ParseValue(*request.Value)))
        status = Usage(Quoted(*request.Value) + " is not a value: values are plain digits from 0 to 2147483647");
    else
        return change;
    return std::nullopt;
}

void AppendCaptions(std::string& line, std::uint32_t value, const Decoded& decoded)
{
    // The line already ends in the value, hence the leading spaces. Bits without a box go
    // unmentioned when at least one known box is set.
    if (decoded.Flags.empty())
        line += value == 0 ? " none" : " no known box";
    for (std::size_t i = 0; i < decoded.Flags.size(); ++i) {
        line += i == 0 ? " " : ", ";
        line += decoded.Flags[i]->Caption;
    }
}

std::string Dumped(const nlohmann::json& document, int indent)
{
    // The replace handler swaps invalid UTF-8 for the replacement character, where the default
    // would throw. Valid non-ASCII text is written as it is, not escaped.
    return document.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Print(const nlohmann::json& document)
{
    std::cout << Dumped(document, 2) << '\n';
}

nlohmann::json CaptionsOf(const Decoded& decoded)
{
    // Started as an array, so that a value with no boxes prints as [] and not as null.
    nlohmann::json captions = nlohmann::json::array();
    for (const FlagSpec* flag : decoded.Flags)
        captions.push_back(std::string(flag->Caption));
    return captions;
}

// The level stays empty unless the option is given, which is how VariableOf tells no level from
// level 1. The validator sees the raw text before it is converted, and an empty string returned
// from it means the text is accepted.
CLI::Option* AddLevelOption(CLI::App& command, std::optional<int>& level)
{
    // An empty value converts to 0, a level the user never gave.
    return command
        .add_option_function<int>(
            "--level", [&level](int value) { level = value; }, "The level, for a calculator that has levels (default 1)")
        ->check(CLI::Validator(
            [](const std::string& text) { return text.empty() ? std::string("no level given (a number: --level 2)") : ""; },
            ""));
}

void AddCaptionOption(CLI::App& command, const std::string& name, std::vector<std::string>& into, const std::string& help)
{
    // The callback runs at each occurrence, with that one caption: --tick A --tick B appends A,
    // then B. Without a policy that takes all, a repeated option would be refused.
    command
        .add_option_function<std::string>(
            name, [&into](const std::string& caption) { into.push_back(caption); }, help)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->trigger_on_parse();
}

}  // namespace Commands
