/*
 * Plans and carries out the change of one variable's value without touching the other bytes of a
 * configuration. PlanEdit reads the input through ReadConfig and records a byte range, Replacement
 * turns the plan into the text for that range, and CopyEdited or WriteEditDiff applies that text
 * to the input. Offsets count from the start of the input, so a stream that PlanEdit has read must
 * be back at its start before it is copied or compared. A plan with a Refusal still has its other
 * fields filled, so callers have to look at Refusal themselves.
 */
#include "Editor.h"

#include "ConfigReader.h"
#include "LineReader.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t Context = 3;

struct HeldLine {
    std::string Text;
    std::string End;
    // Compares the line end as well, so a last line that merely gains its line end shows up as
    // changed.
    bool operator==(const HeldLine&) const = default;
};

// Splits text into lines the way LineReader does.
std::vector<HeldLine> SplitLines(std::string_view text)
{
    std::vector<HeldLine> lines;
    while (!text.empty()) {
        const std::size_t stop = text.find_first_of("\r\n");
        if (stop == std::string_view::npos) {
            lines.push_back({std::string(text), ""});
            break;
        }
        // "\r\n" is one line end; a lone '\r' or '\n' also ends a line.
        const std::size_t end = text.substr(stop, 2) == "\r\n" ? 2 : 1;
        lines.push_back({std::string(text.substr(0, stop)), std::string(text.substr(stop, end))});
        text.remove_prefix(stop + end);
    }
    return lines;
}

void WriteDiffLine(std::ostream& out, char mark, const HeldLine& line)
{
    out << mark << line.Text;
    // A line without an end still needs one in the diff, followed by the marker that says the
    // input has none. A lone '\r' is written as '\n'.
    if (line.End.empty())
        out << "\n\\ No newline at end of file\n";
    else
        out << (line.End == "\r\n" ? "\r\n" : "\n");
}

}  // namespace

namespace {

// Finds the last setting of one variable, as explain reads the file.
class Planner final : public ConfigVisitor {
public:
    Planner(EditPlan& plan, const VariableMatch& variable) : plan_(plan), variable_(variable) {}

    // Each match overwrites the one before, so after the last line the plan holds the last
    // setting. Both branches set the same fields, or a valueless "set" would keep the length and
    // old value of an earlier line.
    void Assigned(std::size_t line, const VariableMatch& variable, const Assignment& assignment) override
    {
        if (variable.Calculator != variable_.Calculator || variable.Index != variable_.Index)
            return;
        plan_.Line = line;
        if (assignment.Value) {
            plan_.Offset = assignment.ValueAt;
            plan_.Length = assignment.Value->size();
            plan_.OldValue = std::string(*assignment.Value);
            plan_.OpenQuote = false;
        } else {
            plan_.Offset = assignment.VariableEndAt;
            plan_.Length = 0;
            plan_.OldValue.reset();
            plan_.OpenQuote = assignment.VariableQuoteOpen;
        }
    }
    void Unread(std::size_t line, TextProblem problem) override
    {
        if (problem == TextProblem::Utf16)
            Refuse(line, TextProblemMessage(problem));
        else if (problem == TextProblem::TooLong)
            lastUnread_ = line;
    }
    void Refuse(std::size_t line, const std::string& why)
    {
        // The first reason stays, with its line; later ones are dropped.
        if (plan_.Refusal.empty()) {
            plan_.Refusal = why;
            plan_.RefusalLine = line;
        }
    }
    std::size_t LastUnread() const { return lastUnread_; }

private:
    EditPlan& plan_;
    const VariableMatch& variable_;
    std::size_t lastUnread_ = 0;
};

}  // namespace

EditPlan PlanEdit(std::istream& in, const VariableMatch& variable)
{
    EditPlan plan;
    Planner planner(plan, variable);
    const ConfigShape shape = ReadConfig(in, planner);
    plan.Lines = shape.Lines;
    plan.LineEnd = shape.LineEnd;
    plan.EndsWithLineEnd = shape.EndsWithLineEnd;
    plan.StartScript = shape.StartScript;
    plan.ByteOrderMark = shape.ByteOrderMark;
    // Never guess past what was not read: a later setting may hide there.
    if (planner.LastUnread() > plan.Line)
        planner.Refuse(planner.LastUnread(),
                       "line longer than " + std::to_string(LineReader::MaxLength) + " characters, not read: it may set " +
                           variable.Name() + (plan.Line != 0 ? " after line " + std::to_string(plan.Line) : ""));
    if ((plan.Line == 1 || (plan.Line == 0 && shape.CommandLine == 1)) && shape.ByteOrderMark)
        planner.Refuse(1, "the setting follows a UTF-8 byte-order mark: whether the server reads it depends on how "
                          "it treats those bytes (save the file without the mark)");
    // A line added after a '\' would join the command it continues.
    if (plan.Line == 0 && !shape.StartScript && shape.EndsContinued)
        planner.Refuse(shape.Lines, "the last line continues a command line with a '\\': a line added after it "
                                    "would join that command");
    if (plan.Line == 0 && shape.StartScript) {
        // A console line in a start script would run as a shell command.
        plan.CommandLine = shape.CommandLine;
        plan.Offset = shape.CommandEnd;
        plan.Length = 0;
    } else if (plan.Line == 0) {
        // The new line goes behind the last byte of the input.
        plan.Offset = shape.Size;
        plan.Length = 0;
    }
    return plan;
}

bool NeedsHandEdit(const EditPlan& plan)
{
    // Ask this before using Replacement: such a plan has Offset 0 and no command line, and
    // Replacement would answer with a "seta" line.
    return plan.Line == 0 && plan.StartScript && plan.CommandLine == 0;
}

std::string CommandLineWords(const VariableMatch& variable, std::uint32_t value)
{
    return "+set " + variable.Name() + " \"" + std::to_string(value) + "\"";
}

std::string Replacement(const EditPlan& plan, const VariableMatch& variable, std::uint32_t value)
{
    const std::string digits = std::to_string(value);
    if (plan.Line == 0 && plan.CommandLine != 0)
        return " " + CommandLineWords(variable, value);
    // An unended last line is ended first, or the new command would run on from its text.
    if (plan.Line == 0)
        return (plan.EndsWithLineEnd ? "" : plan.LineEnd) + "seta " + variable.Name() + " \"" + digits + "\"" +
               plan.LineEnd;
    // With 50, "set X" gains a quoted value and becomes: set X "50". Where the name's quote was
    // left open, as in: set "X, the added text closes it first and gives: set "X" "50".
    if (!plan.OldValue)
        return (plan.OpenQuote ? "\" \"" : " \"") + digits + "\"";
    // Quotes round an old value lie outside the replaced range, so bare digits are enough, even
    // for an empty quoted value.
    return digits;
}

std::size_t EditedLine(const EditPlan& plan)
{
    return plan.Line != 0 ? plan.Line : plan.CommandLine != 0 ? plan.CommandLine : plan.Lines + 1;
}

bool CopyEdited(std::istream& in, std::ostream& out, const EditPlan& plan, std::string_view replacement)
{
    std::vector<char> buffer(64 * 1024);
    const auto copy = [&](std::uint64_t count) {
        while (count > 0 && in) {
            const auto want = static_cast<std::streamsize>(std::min<std::uint64_t>(count, buffer.size()));
            in.read(buffer.data(), want);
            out.write(buffer.data(), in.gcount());
            count -= static_cast<std::uint64_t>(in.gcount());
        }
        // A short read puts the stream in a failed state and ends the loop with bytes still owed,
        // so an input shorter than the plan expects gives false.
        return count == 0;
    };
    if (!copy(plan.Offset))
        return false;
    out.write(replacement.data(), static_cast<std::streamsize>(replacement.size()));
    in.ignore(static_cast<std::streamsize>(plan.Length));
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        out.write(buffer.data(), in.gcount());
    }
    // The last read normally runs into the end and sets the fail bit too, so only bad() tells a
    // read error from a finished copy.
    return !in.bad() && static_cast<bool>(out);
}

void WriteEditDiff(std::istream& in, std::ostream& out, const EditPlan& plan, std::string_view replacement,
                   std::string_view name)
{
    // The lines round the edit, as they are; an overlong line ends the context.
    const bool appended = plan.Line == 0 && plan.CommandLine == 0;
    const std::size_t target = appended ? plan.Lines : EditedLine(plan);
    const std::size_t first = target > Context ? target - Context : 1;
    const std::size_t last = appended ? target : target + Context;
    std::string before;
    std::uint64_t start = 0;
    std::size_t firstHeld = 0;
    LineReader reader(in);
    LineReader::Line line;
    while (reader.Next(line) && line.Number <= last) {
        if (line.Number < first)
            continue;
        if (line.TooLong) {
            if (line.Number > target)
                break;
            // Context has to be unbroken, so an overlong line before the target drops what was
            // gathered and the hunk starts behind it.
            before.clear();
            firstHeld = 0;
            continue;
        }
        if (firstHeld == 0) {
            firstHeld = line.Number;
            start = line.Offset;
        }
        before.append(line.Text).append(line.End);
    }
    // Nothing is held for an empty input: target is 0, so the new line is numbered 1.
    if (firstHeld == 0) {
        firstHeld = target + 1;
        start = plan.Offset;
    }
    std::string after = before;
    // The plan's offset counts from the start of the input, while before begins at byte start.
    after.replace(static_cast<std::size_t>(plan.Offset - start), static_cast<std::size_t>(plan.Length), replacement);

    const auto old = SplitLines(before);
    const auto now = SplitLines(after);
    std::size_t same = 0;
    while (same < old.size() && same < now.size() && old[same] == now[same])
        ++same;
    std::size_t sameEnd = 0;
    // Both bounds leave out the lines already matched from the front, so no line counts as both
    // leading and trailing context.
    while (sameEnd < old.size() - same && sameEnd < now.size() - same &&
           old[old.size() - 1 - sameEnd] == now[now.size() - 1 - sameEnd])
        ++sameEnd;

    const auto range = [firstHeld](std::size_t count) {
        // An empty side names the line before it, as unified diffs do: adding to an empty input
        // gives "-0,0 +1,1".
        return std::to_string(count == 0 ? firstHeld - 1 : firstHeld) + "," + std::to_string(count);
    };
    out << "--- " << name << "\n+++ " << name << "\n@@ -" << range(old.size()) << " +" << range(now.size())
        << " @@\n";
    for (std::size_t i = 0; i < same; ++i)
        WriteDiffLine(out, ' ', old[i]);
    for (std::size_t i = same; i < old.size() - sameEnd; ++i)
        WriteDiffLine(out, '-', old[i]);
    for (std::size_t i = same; i < now.size() - sameEnd; ++i)
        WriteDiffLine(out, '+', now[i]);
    for (std::size_t i = old.size() - sameEnd; i < old.size(); ++i)
        WriteDiffLine(out, ' ', old[i]);
}
