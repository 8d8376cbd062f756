#include "Explainer.h"

#include "ConfigScanner.h"
#include "LineReader.h"

namespace {
constexpr std::size_t LongestQuotedText = 40;
}

std::string Printable(std::string_view text)
{
    std::string shown;
    for (char c : text.substr(0, LongestQuotedText)) {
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

bool Explain(std::istream& in, ExplainSink& sink)
{
    bool understood = true;
    LineReader reader(in);
    ConfigScanner scanner;
    LineReader::Line line;
    while (reader.Next(line)) {
        if (line.TooLong) {
            sink.Problem(line.Number, "line longer than " + std::to_string(LineReader::MaxLength) +
                                          " characters, not read");
            understood = false;
            continue;
        }
        for (const Assignment& assignment : scanner.Scan(line.Text)) {
            const auto variable = FindVariable(assignment.Variable);
            if (!variable)
                continue;
            const auto value = assignment.Value ? ParseValue(*assignment.Value) : std::nullopt;
            if (!value) {
                const std::string what = assignment.Value ? "\"" + Printable(*assignment.Value) + "\" is not a value"
                                                          : std::string("no value");
                sink.Problem(line.Number, variable->Name() + ": " + what + " (values are 0 to 2147483647)");
                understood = false;
                continue;
            }
            const Decoded decoded = Decode(*variable->Calculator->Definition, *value);
            sink.Setting(line.Number, *variable, *value, decoded);
            if (!decoded.UnknownBits.empty()) {
                sink.Problem(line.Number, variable->Name() + " = " + std::to_string(*value) + ": " +
                                              UnknownBitsMessage(*variable->Calculator, decoded));
                understood = false;
            }
        }
    }
    return understood;
}
