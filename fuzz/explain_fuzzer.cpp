// Feeds arbitrary bytes to the configuration reader behind
// "bitmaskcalc explain" and checks what it reports, then edits them as
// "bitmaskcalc edit" does and checks what the edit leaves.

#include "Editor.h"
#include "Explainer.h"
#include "LineReader.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Every reported setting must add up: its boxes and unknown bits are
// exactly its value, and lines come in order.
class CheckingSink final : public ExplainSink {
public:
    void Setting(std::size_t line, const VariableMatch& variable, std::uint32_t value, const Decoded& decoded) override
    {
        Require(value <= LargestValue);
        Require(variable.Index < variable.Calculator->Variables.size());
        std::uint32_t sum = 0;
        for (const FlagSpec* flag : decoded.Flags)
            sum |= BitOf(*flag);
        for (std::uint32_t bit : decoded.UnknownBits)
            sum |= bit;
        Require(sum == value);
        Follows(line);
    }
    void Problem(std::size_t line, std::string_view message) override
    {
        Require(!message.empty());
        Follows(line);
    }

private:
    void Follows(std::size_t line)
    {
        Require(line >= last_ && line > 0);
        last_ = line;
    }
    std::size_t last_ = 0;
};

// Remembers the last setting of one variable.
class LastSetting final : public ExplainSink {
public:
    explicit LastSetting(const VariableMatch& variable) : variable_(variable) {}
    void Setting(std::size_t line, const VariableMatch& variable, std::uint32_t value, const Decoded&) override
    {
        if (variable.Calculator == variable_.Calculator && variable.Index == variable_.Index) {
            Line = line;
            Value = value;
        }
    }
    void Problem(std::size_t, std::string_view) override {}
    std::size_t Line = 0;
    std::uint32_t Value = 0;

private:
    VariableMatch variable_;
};

struct HeldLine {
    std::string Text;
    std::string End;
    bool TooLong = false;
    bool operator==(const HeldLine&) const = default;
};

std::vector<HeldLine> LinesOf(const std::string& text)
{
    std::istringstream in(text);
    LineReader reader(in);
    LineReader::Line line;
    std::vector<HeldLine> lines;
    while (reader.Next(line))
        lines.push_back({std::string(line.Text), std::string(line.End), line.TooLong});
    return lines;
}

// Any edit of any input: the variable's value is the new one on the edited
// line, and every other line is as it was.
void CheckEdit(const std::string& input, const VariableMatch& variable, std::uint32_t value)
{
    std::istringstream planned(input);
    const EditPlan plan = PlanEdit(planned, variable);
    // Where the edit cannot be sure, it writes nothing.
    if (!plan.Refusal.empty() || NeedsHandEdit(plan))
        return;
    std::istringstream in(input);
    std::ostringstream out;
    Require(CopyEdited(in, out, plan, Replacement(plan, variable, value)));
    const std::string edited = out.str();

    std::istringstream again(edited);
    LastSetting last(variable);
    Explain(again, last, true);
    const std::size_t line = EditedLine(plan);
    Require(last.Line == line && last.Value == value);

    const auto before = LinesOf(input);
    const auto after = LinesOf(edited);
    const bool appended = plan.Line == 0 && plan.CommandLine == 0;
    Require(after.size() == (appended ? before.size() + 1 : before.size()));
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (i + 1 == line)
            continue;
        if (appended && i + 1 == before.size() && before[i].End.empty())
            Require(after[i].Text == before[i].Text && after[i].TooLong == before[i].TooLong);  // now ended
        else
            Require(after[i] == before[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::istringstream in(input);
    CheckingSink sink;
    Explain(in, sink);

    // The first bytes choose the variable and the new value; all of it is the file.
    std::vector<VariableMatch> variables;
    for (const CatalogEntry& calculator : Catalog())
        for (std::size_t i = 0; i < calculator.Variables.size(); ++i)
            variables.push_back({&calculator, i});
    std::uint32_t value = 0;
    for (std::size_t i = 1; i < 5 && i < size; ++i)
        value = value << 8 | data[i];
    CheckEdit(input, variables[size > 0 ? data[0] % variables.size() : 0], value & LargestValue);
    return 0;
}
