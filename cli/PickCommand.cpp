// The calculator as a picker in the terminal: pick, and the picker that
// edit and apply open when no change is given.
#include "Commands.h"

#include "Explainer.h"
#include "Picker.h"

#include <csignal>
#include <iostream>
#include <memory>

namespace Commands {

namespace {

// The picker ended by a signal: the terminal is already given back and
// nothing was done, so the signal now does what it would have done.
int Left(const PickResult& result)
{
    if (result.Signal != 0) {
        // The default action has to be back before the raise, or a handler still installed would
        // catch the signal again. With SIGINT the process ends here, and the shell sees it ended
        // by that signal rather than by an exit status.
        std::signal(result.Signal, SIG_DFL);
        std::raise(result.Signal);
    }
    return Cancelled;
}

// Checks the name, then the value, then the terminal, so a mistyped argument is reported even
// where no picker could open. Only the accepted line goes to standard output, which lets a shell
// capture it with $(...).
int Pick(const std::string& name, std::optional<int> level, const std::optional<std::string>& valueText)
{
    int status = Understood;
    const auto variable = VariableOf(name, level, status);
    if (!variable)
        return status;
    std::uint32_t value = 0;
    if (valueText) {
        const auto parsed = ParseValue(*valueText);
        if (!parsed)
            return Usage(Quoted(*valueText) + " is not a value: values are plain digits from 0 to 2147483647");
        value = *parsed;
        // A bit without a box would be invisible in the picker, so such a start value is refused
        // here, while PickedChange accepts it and says the bits are kept.
        const Decoded decoded = Decode(*variable->Calculator->Definition, value);
        if (!decoded.UnknownBits.empty()) {
            std::cerr << "bitmaskcalc: " << value << ": " << UnknownBitsMessage(*variable->Calculator, decoded)
                      << ", which the picker cannot show: nothing picked\n";
            return Problems;
        }
    }
    if (const std::string reason = PickerUnusable(); !reason.empty())
        return Failure("pick needs a terminal: " + reason);
    std::string error;
    const auto result = RunPicker({variable->Calculator, static_cast<int>(variable->Index) + 1, false, value, {}}, error);
    if (!result)
        return Failure("pick needs a terminal: " + error);
    if (!result->Accepted)
        return Left(*result);
    std::cout << result->Line << '\n';
    return Understood;
}

}  // namespace

bool ChangeGiven(const ChangeRequest& request)
{
    return request.Value || !request.Tick.empty() || !request.Untick.empty();
}

// Resolves the variable before it looks at the terminal, so a wrong name is reported as such. On
// nullopt the exit status is in status, and the caller has only to return it.
std::optional<VariableMatch> PickableVariable(const ChangeRequest& request, int& status)
{
    auto variable = VariableOf(request.Name, request.Level, status);
    if (!variable)
        return std::nullopt;
    if (const std::string reason = PickerUnusable(); !reason.empty()) {
        status = Usage("nothing to change: give --tick CAPTION, --untick CAPTION or --value N (the picker, which "
                       "opens without them, needs a terminal: " + reason + ")");
        return std::nullopt;
    }
    return variable;
}

// Runs the picker on the current value and turns the result into the boxes that differ. From 5 to
// 6, for example, the box of bit 1 is unticked, that of bit 2 is ticked, and that of bit 4 is in
// neither list.
std::optional<Change> PickedChange(const VariableMatch& variable, std::uint32_t value, const std::string& note,
                                   int& status)
{
    const CatalogEntry& calculator = *variable.Calculator;
    std::string said = note;
    if (const Decoded decoded = Decode(*calculator.Definition, value); !decoded.UnknownBits.empty())
        said += (said.empty() ? "" : "; ") + UnknownBitsMessage(calculator, decoded) + ": kept";
    std::string error;
    const auto result = RunPicker({&calculator, static_cast<int>(variable.Index) + 1, true, value, said}, error);
    if (!result) {
        status = Failure("the picker needs a terminal: " + error);
        return std::nullopt;
    }
    if (!result->Accepted) {
        status = Left(*result);
        return std::nullopt;
    }
    // The value stays nullopt: the change is told as ticks and unticks alone. The loop goes over
    // the calculator's own flags, so bits without a box never enter it, which is what the note's
    // "kept" relies on. Accepting without touching a box gives two empty lists.
    Change change{variable, {}, {}, std::nullopt};
    for (const FlagSpec& flag : calculator.Definition->Flags) {
        const bool was = (value & BitOf(flag)) != 0;
        const bool is = (result->Value & BitOf(flag)) != 0;
        if (was != is)
            (is ? change.Ticks : change.Unticks).push_back(&flag);
    }
    return change;
}

Runner SetupPick(CLI::App& command)
{
    struct Options {
        std::string Name;
        std::optional<int> Level;
        std::optional<std::string> Value;
    };
    // CLI11 writes into these fields when it parses, after this function has returned, so they
    // live on the heap and the returned Runner shares them.
    auto options = std::make_shared<Options>();
    command.add_option("NAME", options->Name, CalculatorChoice())->required();
    AddLevelOption(command, options->Level);
    // Kept as text here and parsed in Pick, which words the complaint about a bad value itself.
    command.add_option_function<std::string>(
        "--value", [options](const std::string& value) { options->Value = value; },
        "The value the boxes start from, 0 to 2147483647 (default 0)");
    command.footer("Drawn on the terminal itself, so line=$(bitmaskcalc pick skerrin) works. Keys: arrows or h j k l "
                   "move, Tab and Shift+Tab go in the window's order, Space ticks, 1 to 5 choose a level, r is "
                   "Reset, a is ALL, a mouse click flips a box; Enter prints the line, Esc, q or Ctrl-C leave "
                   "with nothing printed (exit status 3).");
    return [options] { return Pick(options->Name, options->Level, options->Value); };
}

}  // namespace Commands
