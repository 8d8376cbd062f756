/*
 * Reads a configuration and reports what its calculator variables hold, either each assignment as
 * it is met or, when effective is set, the last one of each variable. Explain finds the
 * assignments; Report parses and decodes a value and passes the outcome to the sink. The result is
 * false once a line is too long, a value is missing or cannot be parsed, or a value has unknown
 * bits, but reading goes on regardless.
 */
#include "Explainer.h"

#include "ConfigScanner.h"
#include "LineReader.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {
constexpr std::size_t LongestQuotedText = 40;
}

std::string Printable(std::string_view text)
{
    std::string shown;
    for (char c : text.substr(0, LongestQuotedText)) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters. Through unsigned char they are kept, while a tab becomes '?'.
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
    const auto value = text ? ParseValue(*text) : std::nullopt;
    if (!value) {
        const std::string what = text ? "\"" + Printable(*text) + "\" is not a value" : std::string("no value");
        sink.Problem(line, variable.Name() + ": " + what + " (values are 0 to 2147483647)");
        return false;
    }
    const Decoded decoded = Decode(*variable.Calculator->Definition, *value);
    // A value with unknown bits reaches the sink twice, here as a setting and below as a problem;
    // one that cannot be parsed arrives only as a problem.
    sink.Setting(line, variable, *value, decoded);
    if (decoded.UnknownBits.empty())
        return true;
    sink.Problem(line, variable.Name() + " = " + std::to_string(*value) + ": " +
                           UnknownBitsMessage(*variable.Calculator, decoded));
    return false;
}

void ReportOverlong(std::size_t line, ExplainSink& sink)
{
    sink.Problem(line, "line longer than " + std::to_string(LineReader::MaxLength) + " characters, not read");
}

// The last assignment of one variable, kept for an effective explanation.
struct LastAssignment {
    std::size_t Order = 0;  // among all assignments read
    std::size_t Line = 0;
    VariableMatch Variable;
    // An owned copy, because the scanned text belongs to a line that the next read overwrites.
    std::optional<std::string> Value;
};

}  // namespace

bool Explain(std::istream& in, ExplainSink& sink, bool effective)
{
    bool understood = true;
    LineReader reader(in);
    ConfigScanner scanner;
    LineReader::Line line;
    std::vector<LastAssignment> last;  // one per variable met
    std::vector<std::size_t> overlong;  // lines that may hide a setting
    std::size_t order = 0;
    while (reader.Next(line)) {
        if (line.TooLong) {
            if (effective)
                overlong.push_back(line.Number);
            else
                ReportOverlong(line.Number, sink);
            understood = false;
            continue;
        }
        for (const Assignment& assignment : scanner.Scan(line.Text)) {
            const auto variable = FindVariable(assignment.Variable);
            if (!variable)
                continue;
            if (!effective) {
                // Report stands first, or && would skip it once understood is false and later
                // assignments would go unreported.
                understood = Report(line.Number, *variable, assignment.Value, sink) && understood;
                continue;
            }
            auto kept = std::find_if(last.begin(), last.end(), [&](const LastAssignment& a) {
                return a.Variable.Calculator == variable->Calculator && a.Variable.Index == variable->Index;
            });
            if (kept == last.end())
                kept = last.insert(last.end(), {0, 0, *variable, std::nullopt});
            // Counts assignments, not lines, so two on one line keep their order. After A, B, A
            // the output is B, then A, since A's last assignment came later.
            kept->Order = ++order;
            kept->Line = line.Number;
            kept->Value = assignment.Value ? std::optional<std::string>(*assignment.Value) : std::nullopt;
        }
    }
    if (!effective)
        return understood;
    std::sort(last.begin(), last.end(), [](const auto& a, const auto& b) { return a.Order < b.Order; });
    auto next = overlong.begin();
    for (const LastAssignment& assignment : last) {
        for (; next != overlong.end() && *next < assignment.Line; ++next)
            ReportOverlong(*next, sink);
        understood = Report(assignment.Line, assignment.Variable, assignment.Value, sink) && understood;
    }
    for (; next != overlong.end(); ++next)
        ReportOverlong(*next, sink);
    return understood;
}
