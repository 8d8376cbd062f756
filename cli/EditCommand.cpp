// The command that changes a file: edit.
#include "Commands.h"

#include "ConfigScanner.h"
#include "Editor.h"
#include "Explainer.h"
#include "FileToEdit.h"
#include "Reading.h"

#include <algorithm>
#include <iostream>
#include <memory>

namespace Commands {

namespace {

struct EditRequest {
    std::string File;
    ChangeRequest Change;
    bool DryRun = false;
};

// A failure said after a server's prefix, else as the program's own.
int FailureAt(const std::string& prefix, const std::string& message, std::ostream& err)
{
    if (prefix.empty())
        return Failure(message);
    err << prefix << message << '\n';
    return UsageError;
}

// The file opened and the edit of the variable planned; a status other
// than Understood when the file cannot be read or the edit is refused.
int OpenAndPlan(const std::string& file, const VariableMatch& variable, FileToEdit& edited, EditPlan& plan,
                const std::string& prefix = {}, std::ostream& err = std::cerr)
{
    // Each failure is said here, so callers only pass the status on.
    if (const std::string reason = edited.Open(); !reason.empty())
        return FailureAt(prefix, "cannot edit " + QuotedFile(file) + ": " + reason, err);
    plan = PlanEdit(edited.Read(), variable);
    // A failed read ends the input early, so this comes after planning and before the plan is
    // used: a plan made from half a file could miss the line that sets the variable.
    if (edited.Read().bad())
        return FailureAt(prefix, "cannot read " + QuotedFile(file), err);
    if (!plan.Refusal.empty()) {
        err << prefix << file << ":" << plan.RefusalLine << ": " << plan.Refusal << ": nothing written\n";
        return UsageError;
    }
    return Understood;
}

// The file's value of the variable; where no line sets it, ticks start
// from nothing. Nothing, and said at where when asked, when the line holds
// no value.
std::optional<std::uint32_t> OldValue(const EditPlan& plan, const std::string& where, bool said,
                                      std::ostream& err = std::cerr)
{
    const std::optional<std::uint32_t> old =
        plan.Line == 0 ? std::optional<std::uint32_t>(0) : ParseValue(plan.OldValue.value_or(""));
    if (!old && said)
        err << where << ": "
                  << (plan.OldValue ? "\"" + Printable(*plan.OldValue) + "\" is not a value" : std::string("no value"))
                  << ": nothing written (--value N replaces it)\n";
    return old;
}

}  // namespace

// Plans the edit, works out the new value from the old one and then replaces the file or prints
// the diff. Understood also covers the case where nothing needed writing; Problems means the
// file's value could not serve as a start for the ticks.
int EditFile(const std::string& file, const Change& edit, bool dryRun, const std::string& prefix, const Voice& voice)
{
    const Change* change = &edit;
    const VariableMatch* variable = &change->Variable;
    const std::unique_ptr<FileToEdit> opened = FileToEditNamed(file);
    FileToEdit& edited = *opened;
    EditPlan plan;
    if (const int status = OpenAndPlan(file, *variable, edited, plan, prefix, voice.Err); status != Understood)
        return status;

    const std::string where = prefix + file + ":" + std::to_string(EditedLine(plan)) + ": " + variable->Name();
    // A value given outright does not need the old one, so an unreadable old value is only
    // complained about when ticks must start from it.
    const std::optional<std::uint32_t> old = OldValue(plan, where, !change->Given, voice.Err);
    if (!old && !change->Given)
        return Problems;
    // The fallback to 0 is reached only with a given value; the list of changed boxes below then
    // compares against 0.
    const std::uint32_t before = old.value_or(0);
    const std::uint32_t value = change->Applied(before);

    const CalculatorDefinition& definition = *variable->Calculator->Definition;
    const Decoded decoded = Decode(definition, value);
    // Bits without a box are reported but do not stop the edit, and value is written with them.
    if (!decoded.UnknownBits.empty())
        voice.Err << where << " = " << value << ": " << UnknownBitsMessage(*variable->Calculator, decoded)
                  << "; kept\n";
    // All three tests are needed. With a new value of 0, an unset variable and an unreadable old
    // value both give before == value, yet the file does not say 0 and must still be written.
    if (plan.Line != 0 && old && before == value) {
        voice.Out << where << " = " << value << ", already so: nothing written\n";
        return Understood;
    }

    if (NeedsHandEdit(plan)) {
        voice.Err << prefix << file << ": a start script without a server command line to take " << variable->Name()
                  << ": add " << CommandLineWords(*variable, value)
                  << " to the line that starts the server; nothing written\n";
        return UsageError;
    }
    if (plan.ByteOrderMark)
        voice.Err << prefix << file << ":1: starts with a UTF-8 byte-order mark; kept\n";
    const std::string replacement = Replacement(plan, *variable, value);
    // Everything that can refuse the edit before writing has run by now, so a dry run refuses what
    // a real one would. It prints the diff in place of the "old -> new" line.
    if (dryRun) {
        WriteEditDiff(edited.Read(), voice.Out, plan, replacement, file);
        return Understood;
    }
    // The new content is copied from the opened file while Replace supplies the output, so edited
    // must outlive this call. An empty reason means success.
    const std::string reason =
        edited.Replace([&](std::ostream& out) { return CopyEdited(edited.Read(), out, plan, replacement); });
    if (!reason.empty()) {
        return FailureAt(prefix,
                         "cannot edit " + QuotedFile(file) + ": " + reason + (edited.SurelyUnchanged() ? "; it is unchanged" : ""),
                         voice.Err);
    }

    // Four cases: no line sets the variable, its value was read, its value is text that is no
    // number (shown quoted), or the line ends before a value. The order matters, since old is also
    // 0 for an unset variable.
    const std::string was = plan.Line == 0 ? "(unset)"
                            : old          ? std::to_string(before)
                            : plan.OldValue ? "\"" + Printable(*plan.OldValue) + "\""
                                            : "(no value)";
    voice.Out << where << " = " << was << " -> " << value;
    const std::string changed = ChangedBoxes(definition, before, value);
    if (!changed.empty())
        voice.Out << ": " << changed;
    voice.Out << '\n';
    return Understood;
}

namespace {

int EditWith(const EditRequest& request, const Change* change)
{
    return EditFile(request.File, *change, request.DryRun);
}

// The file's value of the variable, for the picker to start from; it is
// read again for the edit itself, so a change made meanwhile is kept.
int PickAndEdit(const EditRequest& request)
{
    int status = Understood;
    const auto variable = PickableVariable(request.Change, status);
    if (!variable)
        return status;
    const std::string& file = request.File;
    std::uint32_t value = 0;
    {
        // The block closes this first opening before the picker waits for the user; EditFile opens
        // the file afresh afterwards.
        const std::unique_ptr<FileToEdit> edited = FileToEditNamed(file);
        EditPlan plan;
        if (const int opened = OpenAndPlan(file, *variable, *edited, plan); opened != Understood)
            return opened;
        const std::optional<std::uint32_t> old =
            OldValue(plan, file + ":" + std::to_string(plan.Line) + ": " + variable->Name(), true);
        if (!old)
            return Problems;
        value = *old;
    }
    const std::optional<Change> change = PickedChange(*variable, value, file + ": " + variable->Name(), status);
    if (!change)
        return status;
    // The picked change is a set of ticks and unticks, not a total, which is why it can be applied
    // to the value read again. Without either there is nothing to apply, and the file is not
    // opened a second time.
    if (change->Ticks.empty() && change->Unticks.empty()) {
        std::cout << file << ": " << variable->Name() << ": no box changed: nothing written\n";
        return Understood;
    }
    return EditWith(request, &*change);
}

int Edit(const EditRequest& request)
{
    if (!ChangeGiven(request.Change))
        return PickAndEdit(request);
    int status = Understood;
    // When the words make no change, status holds the result to return.
    const std::optional<Change> change = ChangeOf(request.Change, status);
    return change ? EditWith(request, &*change) : status;
}

}  // namespace

Runner SetupEdit(CLI::App& command)
{
    // Shared with the runner: the options write into these fields during parsing, after this
    // function has returned.
    auto request = std::make_shared<EditRequest>();
    command.add_option("FILE", request->File, "The configuration file: a path, or [USER@]HOST:PATH on another machine")
        ->required();
    AddChangeOptions(command, request->Change);
    command.add_flag("--dry-run", request->DryRun, "Print the change as a unified diff and write nothing");
    command.footer("Without --tick, --untick and --value, on a terminal, the calculator opens full-screen on the "
                   "file's value (bitmaskcalc pick --help lists its keys); the boxes changed there are the change.");
    return [request] { return Edit(*request); };
}

}  // namespace Commands
