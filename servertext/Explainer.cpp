/*
 * Explains the settings of a configuration to an ExplainSink, as decoded values or as problems.
 * Explain runs ReadConfig with an Explanation as its visitor and then calls Finish. In the plain
 * mode each assignment is reported as it is met; in the effective mode the last one of each
 * variable is kept and nothing is said until Finish. The result is false as soon as one reported
 * value or piece of text was a problem.
 */
#include "Explainer.h"

#include "ConfigReader.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {
constexpr std::size_t LongestQuotedText = 40;
}

// Makes text from the input fit for a one-line message: control characters, tabs included, become
// '?', and 41 characters or more are cut to 40 plus "...".
std::string Printable(std::string_view text)
{
    std::string shown;
    for (char c : text.substr(0, LongestQuotedText)) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        shown += byte < 0x20 || byte == 0x7F ? '?' : c;
    }
    if (text.size() > LongestQuotedText)
        shown += "...";
    return shown;
}

std::string UnknownBitsMessage(const CatalogEntry& calculator, const Decoded& decoded)
{
    std::string message = "no box of ";
    message += calculator.Program;
    message += decoded.UnknownBits.size() == 1 ? " has the bit value " : " has the bit values ";
    for (std::size_t i = 0; i < decoded.UnknownBits.size(); ++i) {
        if (i > 0)
            message += ", ";
        message += std::to_string(decoded.UnknownBits[i]);
    }
    return message;
}

namespace {

// Reports one assignment of a calculator's variable; false when it holds a problem.
bool Report(std::size_t line, const VariableMatch& variable, std::optional<std::string_view> text, ExplainSink& sink)
{
    // A missing value and one that does not parse both end up empty here; text tells them apart
    // for the message.
    const auto value = text ? ParseValue(*text) : std::nullopt;
    if (!value) {
        const std::string what = text ? "\"" + Printable(*text) + "\" is not a value" : std::string("no value");
        sink.Problem(line, variable.Name() + ": " + what + " (values are 0 to 2147483647)");
        return false;
    }
    const Decoded decoded = Decode(*variable.Calculator->Definition, *value);
    // The setting is reported even when some bits are unknown; the problem follows it.
    sink.Setting(line, variable, *value, decoded);
    if (decoded.UnknownBits.empty())
        return true;
    sink.Problem(line, variable.Name() + " = " + std::to_string(*value) + ": " +
                           UnknownBitsMessage(*variable.Calculator, decoded));
    return false;
}

// The last assignment of one variable, kept for an effective explanation.
struct LastAssignment {
    // Two assignments can share a line, as in "set A 1; set B 2", so the line alone cannot order
    // them.
    std::size_t Order = 0;  // among all assignments read
    std::size_t Line = 0;
    VariableMatch Variable;
    std::optional<std::string> Value;
};

class Explanation final : public ConfigVisitor {
public:
    Explanation(ExplainSink& sink, bool effective) : sink_(sink), effective_(effective) {}

    void Assigned(std::size_t line, const VariableMatch& variable, const Assignment& assignment) override
    {
        if (!effective_) {
            // Report stands first so that && cannot skip it after an earlier problem.
            understood_ = Report(line, variable, assignment.Value, sink_) && understood_;
            return;
        }
        auto kept = std::find_if(last_.begin(), last_.end(), [&](const LastAssignment& a) {
            return a.Variable.Calculator == variable.Calculator && a.Variable.Index == variable.Index;
        });
        if (kept == last_.end())
            kept = last_.insert(last_.end(), {0, 0, variable, std::nullopt});
        kept->Order = ++order_;
        kept->Line = line;
        // Copied, because the assignment's text is valid only until the next scan.
        kept->Value = assignment.Value ? std::optional<std::string>(*assignment.Value) : std::nullopt;
    }
    void Unread(std::size_t line, TextProblem problem) override
    {
        understood_ = false;
        // Said in line order among the settings an effective view keeps.
        if (effective_)
            unread_.push_back({line, problem});
        else
            sink_.Problem(line, TextProblemMessage(problem));
    }

    bool Finish()
    {
        if (!effective_)
            return understood_;
        std::sort(last_.begin(), last_.end(), [](const auto& a, const auto& b) { return a.Order < b.Order; });
        auto next = unread_.begin();
        for (const LastAssignment& assignment : last_) {
            // On the same line the problem comes before the setting.
            for (; next != unread_.end() && next->first <= assignment.Line; ++next)
                sink_.Problem(next->first, TextProblemMessage(next->second));
            understood_ = Report(assignment.Line, assignment.Variable, assignment.Value, sink_) && understood_;
        }
        // Problems behind the last kept setting, or all of them when there is no setting.
        for (; next != unread_.end(); ++next)
            sink_.Problem(next->first, TextProblemMessage(next->second));
        return understood_;
    }

private:
    ExplainSink& sink_;
    bool effective_;
    bool understood_ = true;
    std::vector<LastAssignment> last_;  // one per variable met
    std::vector<std::pair<std::size_t, TextProblem>> unread_;  // text that may hide a setting
    std::size_t order_ = 0;
};

}  // namespace

bool Explain(std::istream& in, ExplainSink& sink, bool effective)
{
    Explanation explanation(sink, effective);
    ReadConfig(in, explanation);
    return explanation.Finish();
}
