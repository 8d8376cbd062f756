// The command that changes a file: edit.
#include "Commands.h"

#include "ConfigScanner.h"
#include "EditedFile.h"
#include "Editor.h"
#include "Explainer.h"
#include "Reading.h"

#include <algorithm>
#include <iostream>
#include <memory>

namespace Commands {

namespace {

struct EditRequest {
    std::string File;
    std::string Name;
    std::optional<int> Level;
    std::vector<std::string> Tick;
    std::vector<std::string> Untick;
    std::optional<std::string> Value;
    bool DryRun = false;
};

int Edit(const EditRequest& request)
{
    int status = Understood;
    const auto variable = VariableOf(request.Name, request.Level, status);
    std::vector<const FlagSpec*> ticks;
    std::vector<const FlagSpec*> unticks;
    if (!variable || !FlagsCaptioned(*variable->Calculator, request.Tick, ticks, status) ||
        !FlagsCaptioned(*variable->Calculator, request.Untick, unticks, status))
        return status;
    const bool changesBoxes = !ticks.empty() || !unticks.empty();
    if (request.Value && changesBoxes)
        return Usage("--value replaces the whole value: give it without --tick and --untick");
    if (!request.Value && !changesBoxes)
        return Usage("nothing to change: give --tick CAPTION, --untick CAPTION or --value N");
    for (const FlagSpec* flag : ticks)
        if (std::find(unticks.begin(), unticks.end(), flag) != unticks.end())
            return Usage(Quoted(flag->Caption) + " is both ticked and unticked");
    std::optional<std::uint32_t> given;
    if (request.Value && !(given = ParseValue(*request.Value)))
        return Usage(Quoted(*request.Value) + " is not a value: values are plain digits from 0 to 2147483647");

    const std::string& file = request.File;
    EditedFile edited;
    if (const std::string reason = edited.Open(PathOf(file)); !reason.empty())
        return Failure("cannot edit " + Quoted(file) + ": " + reason);
    const EditPlan plan = PlanEdit(edited.Read(), *variable);
    if (edited.Read().bad())
        return Failure("cannot read " + Quoted(file));
    if (!plan.Refusal.empty()) {
        std::cerr << file << ":" << plan.RefusalLine << ": " << plan.Refusal << ": nothing written\n";
        return UsageError;
    }

    const std::string where = file + ":" + std::to_string(EditedLine(plan)) + ": " + variable->Name();
    // Where no line sets the variable, ticks start from nothing.
    const std::optional<std::uint32_t> old =
        plan.Line == 0 ? std::optional<std::uint32_t>(0) : ParseValue(plan.OldValue.value_or(""));
    if (!old && !given) {
        std::cerr << where << ": "
                  << (plan.OldValue ? "\"" + Printable(*plan.OldValue) + "\" is not a value" : std::string("no value"))
                  << ": nothing written (--value N replaces it)\n";
        return Problems;
    }
    const std::uint32_t before = old.value_or(0);
    std::uint32_t value = given.value_or(before);
    for (const FlagSpec* flag : ticks)
        value |= BitOf(*flag);
    for (const FlagSpec* flag : unticks)
        value &= ~BitOf(*flag);

    const CalculatorDefinition& definition = *variable->Calculator->Definition;
    const Decoded decoded = Decode(definition, value);
    if (!decoded.UnknownBits.empty())
        std::cerr << where << " = " << value << ": " << UnknownBitsMessage(*variable->Calculator, decoded)
                  << "; kept\n";
    if (plan.Line != 0 && old && before == value) {
        std::cout << where << " = " << value << ", already so: nothing written\n";
        return Understood;
    }

    if (NeedsHandEdit(plan)) {
        std::cerr << file << ": a start script without a server command line to take " << variable->Name()
                  << ": add " << CommandLineWords(*variable, value)
                  << " to the line that starts the server; nothing written\n";
        return UsageError;
    }
    if (plan.ByteOrderMark)
        std::cerr << file << ":1: starts with a UTF-8 byte-order mark; kept\n";
    const std::string replacement = Replacement(plan, *variable, value);
    if (request.DryRun) {
        WriteEditDiff(edited.Read(), std::cout, plan, replacement, file);
        return Understood;
    }
    const std::string reason =
        edited.Replace([&](std::ostream& out) { return CopyEdited(edited.Read(), out, plan, replacement); });
    if (!reason.empty())
        return Failure("cannot edit " + Quoted(file) + ": " + reason + "; it is unchanged");

    const std::string was = plan.Line == 0 ? "(unset)"
                            : old          ? std::to_string(before)
                            : plan.OldValue ? "\"" + Printable(*plan.OldValue) + "\""
                                            : "(no value)";
    std::cout << where << " = " << was << " -> " << value;
    const std::string changed = ChangedBoxes(definition, before, value);
    if (!changed.empty())
        std::cout << ": " << changed;
    std::cout << '\n';
    return Understood;
}

}  // namespace

Runner SetupEdit(CLI::App& command)
{
    auto request = std::make_shared<EditRequest>();
    command.add_option("FILE", request->File, "The configuration file")->required();
    command.add_option("NAME", request->Name, CalculatorChoice())->required();
    AddLevelOption(command, request->Level);
    AddCaptionOption(command, "--tick", request->Tick, "Tick the box of this caption (repeatable)");
    AddCaptionOption(command, "--untick", request->Untick, "Untick the box of this caption (repeatable)");
    command.add_option_function<std::string>(
        "--value", [request = request.get()](const std::string& value) { request->Value = value; },
        "The new value, 0 to 2147483647, instead of ticks");
    command.add_flag("--dry-run", request->DryRun, "Print the change as a unified diff and write nothing");
    return [request] { return Edit(*request); };
}

}  // namespace Commands
