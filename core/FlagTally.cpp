#include "FlagTally.h"

#include <charconv>
#include <system_error>

// A total is a sum and difference of whole powers of two, exact in a
// double and in a 64-bit integer alike, so the digits are the integer's:
// no floating-point conversion, which not every C++ library has.
std::string FormatTotal(double total)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(total));
    return std::string(buffer, result.ptr);
}

double ParseTotal(std::string_view text)
{
    long long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return static_cast<double>(value);
}

FlagTally::FlagTally(const CalculatorDefinition& definition, TallyView& view)
    : definition_(definition), view_(view)
{
    state_.Prefix = definition.InitialPrefix;
}

void FlagTally::ApplyFlagChange(const FlagSpec& flag, FlagState newState)
{
    const double total = ParseTotal(state_.Total);
    state_.Total = FormatTotal(newState == FlagState::Unticked ? total - flag.Value : total + flag.Value);
}

void FlagTally::ResetTally()
{
    if (!definition_.LevelOptions.empty())
        view_.SelectLevelOption(definition_.LevelOptions.front());
    for (const FlagSpec& flag : definition_.Flags)
        view_.SetFlagState(flag, FlagState::Unticked);
    // After the subtractions, never before: written first, they would take the total below zero.
    state_.Total = FormatTotal(0);
}

void FlagTally::TickAllFlags()
{
    for (const FlagSpec& flag : definition_.Flags)
        view_.SetFlagState(flag, FlagState::Ticked);
}

void FlagTally::SetPrefix(std::string_view prefix)
{
    state_.Prefix = prefix;
}

void FlagTally::ApplyLevelChoice(const LevelOption& option)
{
    SetPrefix(option.Prefix);
}

void AppendCommandLine(const TallyState& state, std::string& line)
{
    line += state.Prefix;
    line += state.Separator;
    line += state.Quote;
    line += state.Total;
    line += state.Quote;
}

std::string FlagTally::ComposeCommandLine() const
{
    std::string line;
    AppendCommandLine(state_, line);
    return line;
}

void FlagTally::RefreshOutput()
{
    refreshBuffer_.clear();
    AppendCommandLine(state_, refreshBuffer_);
    view_.SetOutputText(refreshBuffer_);
}
