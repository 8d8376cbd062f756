/*
 * Works out which calculator and value a user's text means, then decodes the value. Text without
 * letters or underscores is taken as a bare value, which needs the calculator's name in first;
 * other text must be a line that sets one variable, and the variable leads to the calculator. Each
 * check that fails returns through Refused, which starts a fresh Reading, so a refused one carries
 * no calculator or value found before.
 */
#include "Reading.h"

#include "ConfigScanner.h"
#include "Explainer.h"

#include <algorithm>
#include <cctype>

namespace {

// A text without letters is meant as a value, not as a pasted line.
bool LooksLikeValue(std::string_view text)
{
    // An empty text passes too and is handled as a value. The cast is needed because isalpha is
    // undefined for a negative char, which a byte above 127 can be.
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; });
}

Reading Refused(std::string problem, bool usage)
{
    Reading reading;
    reading.Problem = std::move(problem);
    reading.UsageProblem = usage;
    return reading;
}

Reading NotAValue(std::string_view text)
{
    return Refused(QuotedText(text) + " is not a value: values are plain digits from 0 to 2147483647", false);
}

}  // namespace

std::string QuotedText(std::string_view text)
{
    return "'" + Printable(text) + "'";
}

Reading ReadValueOrLine(std::string_view first, const std::optional<std::string_view>& second)
{
    Reading reading;
    if (second) {
        reading.Calculator = FindCalculator(first);
        if (!reading.Calculator)
            return Refused("unknown calculator " + QuotedText(first) + " (one of: " + CalculatorNames() + ")", true);
    }
    const std::string_view text = second ? *second : first;
    if (LooksLikeValue(text)) {
        const auto value = ParseValue(text);
        if (!value)
            return NotAValue(text);
        if (!reading.Calculator)
            return Refused("a value alone does not say which calculator: bitmaskcalc decode NAME " + Printable(text), true);
        reading.Value = *value;
    } else {
        ConfigScanner scanner;
        const auto& assignments = scanner.Scan(text);
        if (assignments.size() != 1)
            return Refused(QuotedText(text) + " is not one command that sets a variable (explain reads several)", true);
        const Assignment& assignment = assignments.front();
        reading.Variable = FindVariable(assignment.Variable);
        if (!reading.Variable)
            return Refused("unknown variable " + QuotedText(assignment.Variable), true);
        // Entries are compared by address: a name given in first must belong to the same catalog
        // entry as the line's variable.
        if (reading.Calculator && reading.Variable->Calculator != reading.Calculator)
            return Refused(QuotedText(assignment.Variable) + " is not a variable of " +
                               std::string(reading.Calculator->Program),
                           true);
        reading.Calculator = reading.Variable->Calculator;
        const auto value = assignment.Value ? ParseValue(*assignment.Value) : std::nullopt;
        // A command without a value ends here too, and is quoted as ''.
        if (!value)
            return NotAValue(assignment.Value.value_or(""));
        reading.Value = *value;
    }
    // Unknown bits are no refusal here; they stay in Result for the caller to see.
    reading.Result = Decode(*reading.Calculator->Definition, reading.Value);
    return reading;
}
