/*
 * Translates between a decimal total, the bits in it and the flags of a calculator that own those
 * bits. Text goes through ParseValue and then Decode; in the other direction, chosen flags go
 * through TotalOf and then AssignmentLine. That way back uses the calculator's own tally and line
 * joining, so the results agree with the windows. Decode and FlagCaptioned return pointers into
 * the definition, which must outlive them.
 */
#include "Bitmask.h"

#include "Catalog.h"
#include "FlagTally.h"
#include "HeadlessCalculator.h"

#include <charconv>

std::optional<std::uint32_t> ParseValue(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    // Any run of digits whose value fits, leading zeros and all: stop
    // counting only once the value is past the largest.
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so value is at most 2147483647 before the next multiplication
        // and 64 bits can't overflow, however long the text. "2147483648" fails at its last digit;
        // "007" gives 7.
        if (value > LargestValue)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::uint32_t BitOf(const FlagSpec& flag)
{
    return static_cast<std::uint32_t>(flag.Value);
}

int NumberOf(const FlagSpec& flag)
{
    return ControlNumber(flag.ControlName, "Check");
}

Decoded Decode(const CalculatorDefinition& definition, std::uint32_t value)
{
    Decoded decoded;
    std::uint32_t known = 0;
    for (const FlagSpec& flag : definition.Flags) {
        known |= BitOf(flag);
        if (value & BitOf(flag))
            decoded.Flags.push_back(&flag);
    }
    // With flags 1, 2 and 4, the value 13 yields flags 1 and 4 and leaves 8 unknown.
    const std::uint32_t unknown = value & ~known;
    // When bit 31 is unknown, bit <= unknown holds for every bit; the loop then ends because the
    // last shift makes bit zero.
    for (std::uint32_t bit = 1; bit != 0 && bit <= unknown; bit <<= 1)
        if (unknown & bit)
            decoded.UnknownBits.push_back(bit);
    return decoded;
}

const FlagSpec* FlagCaptioned(const CalculatorDefinition& definition, std::string_view caption)
{
    for (const FlagSpec& flag : definition.Flags)
        if (EqualsIgnoringCase(flag.Caption, caption))
            return &flag;
    return nullptr;
}

std::string TotalOf(const CalculatorDefinition& definition, std::span<const FlagSpec* const> flags)
{
    HeadlessCalculator calculator(definition);
    // Click acts on a box's present state, so a flag listed again is skipped once its box is
    // ticked.
    for (const FlagSpec* flag : flags)
        if (calculator.StateOf(flag->ControlName) == FlagState::Unticked)
            calculator.Click(flag->ControlName);
    return calculator.Tally().State().Total;
}

std::string AssignmentLine(std::string_view variable, std::string_view total)
{
    TallyState state;
    state.Prefix = "set ";
    state.Prefix += variable;
    state.Total = total;
    std::string line;
    AppendCommandLine(state, line);
    return line;
}

std::uint32_t FullValue(const CalculatorDefinition& definition)
{
    std::uint32_t full = 0;
    // Joined with OR, not added, so flags sharing a bit can't carry into another: 1, 2 and 4 give
    // 7.
    for (const FlagSpec& flag : definition.Flags)
        full |= BitOf(flag);
    return full;
}
