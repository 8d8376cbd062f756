#pragma once

#include "CalculatorDefinition.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Every total of every calculator lies in 0..2^31-1.
inline constexpr std::uint32_t LargestValue = 2147483647;

// Plain decimal digits from 0 to 2147483647; anything else (a sign, a
// point, blanks, an empty text, a larger number) is not a value.
std::optional<std::uint32_t> ParseValue(std::string_view text);

struct Decoded {
    std::vector<const FlagSpec*> Flags;     // the boxes whose bits are set, in box-number order
    std::vector<std::uint32_t> UnknownBits;  // set bits that no box of the calculator has, smallest first
};
Decoded Decode(const CalculatorDefinition& definition, std::uint32_t value);

// The box with this caption, compared whole and in any letter case.
const FlagSpec* FlagCaptioned(const CalculatorDefinition& definition, std::string_view caption);

// The total of the given boxes ticked, added up by the same tally the
// windows run (a box named twice counts once).
std::string TotalOf(const CalculatorDefinition& definition, std::span<const FlagSpec* const> flags);

// "set VARIABLE "TOTAL"", joined as the windows join their line.
std::string AssignmentLine(std::string_view variable, std::string_view total);

std::uint32_t FullValue(const CalculatorDefinition& definition);
std::uint32_t BitOf(const FlagSpec& flag);
int NumberOf(const FlagSpec& flag);
