/*
 * Finds the last assignment of a variable in a configuration, builds the text that changes it, and
 * either copies the input with that text put in or shows the change as a unified diff. PlanEdit
 * records a byte offset and length, and the other functions work from that plan; a Line of 0 means
 * that no assignment was found. CopyEdited and WriteEditDiff read the input again, so they need
 * the same bytes from the start.
 */
#include "Editor.h"

#include "ConfigScanner.h"
#include "LineReader.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t Context = 3;

// The line end takes part in the comparison, so a last line that merely gains a line end counts as
// changed in the diff.
struct HeldLine {
    std::string Text;
    std::string End;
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
        // CR LF is one line end, and so is a lone CR or LF: "a\rb\r\n" gives two lines. Text that
        // finishes with a line end yields no empty line after it.
        const std::size_t end = text.substr(stop, 2) == "\r\n" ? 2 : 1;
        lines.push_back({std::string(text.substr(0, stop)), std::string(text.substr(stop, end))});
        text.remove_prefix(stop + end);
    }
    return lines;
}

void WriteDiffLine(std::ostream& out, char mark, const HeldLine& line)
{
    out << mark << line.Text;
    if (line.End.empty())
        out << "\n\\ No newline at end of file\n";
    else
        out << (line.End == "\r\n" ? "\r\n" : "\n");
}

}  // namespace

EditPlan PlanEdit(std::istream& in, const VariableMatch& variable)
{
    EditPlan plan;
    LineReader reader(in);
    ConfigScanner scanner;
    LineReader::Line line;
    bool sawLineEnd = false;
    while (reader.Next(line)) {
        if (!sawLineEnd && !line.End.empty()) {
            plan.LineEnd = line.End;
            sawLineEnd = true;
        }
        plan.Lines = line.Number;
        plan.EndsWithLineEnd = !line.End.empty();
        if (line.TooLong)
            continue;
        for (const Assignment& assignment : scanner.Scan(line.Text)) {
            const auto found = FindVariable(assignment.Variable);
            if (!found || found->Calculator != variable.Calculator || found->Index != variable.Index)
                continue;
            // Each later match overwrites the plan, so the last assignment is the one that gets
            // edited.
            plan.Line = line.Number;
            if (assignment.Value) {
                // The subtraction needs Value to be a view into line.Text. A value 8 characters
                // into a line at offset 100 gives 108.
                plan.Offset = line.Offset + static_cast<std::uint64_t>(assignment.Value->data() - line.Text.data());
                plan.Length = assignment.Value->size();
                plan.OldValue = std::string(*assignment.Value);
                plan.OpenQuote = false;
            } else {
                plan.Offset = line.Offset + assignment.VariableEnd;
                plan.Length = 0;
                plan.OldValue.reset();
                plan.OpenQuote = assignment.VariableQuoteOpen;
            }
        }
    }
    if (plan.Line == 0) {
        // The end of the input, where the appended line goes: edits are of
        // files, whose end the stream knows.
        in.clear();
        in.seekg(0, std::ios::end);
        plan.Offset = static_cast<std::uint64_t>(std::max<std::streamoff>(in.tellg(), 0));
        plan.Length = 0;
    }
    return plan;
}

std::string Replacement(const EditPlan& plan, const VariableMatch& variable, std::uint32_t value)
{
    const std::string digits = std::to_string(value);
    if (plan.Line == 0)
        return (plan.EndsWithLineEnd ? "" : plan.LineEnd) + "seta " + variable.Name() + " \"" + digits + "\"" +
               plan.LineEnd;
    // With no value to overwrite, the text adds a quoted one after the name: for 5 that is a space
    // and "5". If the name's own quote is still open, a closing quote goes first.
    if (!plan.OldValue)
        return (plan.OpenQuote ? "\" \"" : " \"") + digits + "\"";
    return digits;
}

std::size_t EditedLine(const EditPlan& plan)
{
    return plan.Line != 0 ? plan.Line : plan.Lines + 1;
}

bool CopyEdited(std::istream& in, std::ostream& out, const EditPlan& plan, std::string_view replacement)
{
    std::vector<char> buffer(64 * 1024);
    const auto copy = [&](std::uint64_t count) {
        // Copies in pieces of at most 64 KiB: 150000 bytes take reads of 65536, 65536 and 18928.
        // If the input ends early, count stays above 0 and the copy reports failure.
        while (count > 0 && in) {
            const auto want = static_cast<std::streamsize>(std::min<std::uint64_t>(count, buffer.size()));
            in.read(buffer.data(), want);
            out.write(buffer.data(), in.gcount());
            count -= static_cast<std::uint64_t>(in.gcount());
        }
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
    return !in.bad() && static_cast<bool>(out);
}

void WriteEditDiff(std::istream& in, std::ostream& out, const EditPlan& plan, std::string_view replacement,
                   std::string_view name)
{
    // The lines round the edit, as they are; an overlong line ends the context.
    const std::size_t target = plan.Line != 0 ? plan.Line : plan.Lines;
    const std::size_t first = target > Context ? target - Context : 1;
    const std::size_t last = plan.Line != 0 ? target + Context : target;
    std::string before;
    std::uint64_t start = 0;
    std::size_t firstHeld = 0;
    LineReader reader(in);
    LineReader::Line line;
    while (reader.Next(line) && line.Number <= last) {
        if (line.Number < first)
            continue;
        // Held lines have to be contiguous, since the hunk has a single start: an overlong line
        // before the target discards those already held, one after it ends the hunk.
        if (line.TooLong) {
            if (line.Number > target)
                break;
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
    if (firstHeld == 0) {
        firstHeld = target + 1;
        start = plan.Offset;
    }
    std::string after = before;
    // Held lines keep their ends, so distances in before equal those in the file: with start 80
    // and Offset 108 the change is at 28.
    after.replace(static_cast<std::size_t>(plan.Offset - start), static_cast<std::size_t>(plan.Length), replacement);

    const auto old = SplitLines(before);
    const auto now = SplitLines(after);
    std::size_t same = 0;
    while (same < old.size() && same < now.size() && old[same] == now[same])
        ++same;
    std::size_t sameEnd = 0;
    // The bounds keep the common end from overlapping the common start. Old {a} and new {a, a}
    // share one line at the start, which must not be counted again at the end.
    while (sameEnd < old.size() - same && sameEnd < now.size() - same &&
           old[old.size() - 1 - sameEnd] == now[now.size() - 1 - sameEnd])
        ++sameEnd;

    // In a unified diff an empty range names the line before it: with firstHeld 1, a count of 0
    // gives "0,0" and a count of 1 gives "1,1".
    const auto range = [firstHeld](std::size_t count) {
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
