/*
 * Runs a calculator without a window, holding the box states and the chosen level in memory as the
 * tally's TallyView. Click and ChooseLevel look a control up by name, then take the same path as
 * the tally's own calls: SetFlagState and SelectLevelOption drop a request that changes nothing
 * and report a real change back to the tally before returning.
 */
#include "HeadlessCalculator.h"

#include <algorithm>
#include <stdexcept>

// The tally receives *this while the object is still being built, which works because FlagTally's
// constructor only keeps the reference and calls nothing through it.
HeadlessCalculator::HeadlessCalculator(const CalculatorDefinition& definition)
    : definition_(definition), tally_(definition, *this), states_(definition.Flags.size(), FlagState::Unticked)
{
    const auto& options = definition.LevelOptions;
    const auto initial = std::find_if(options.begin(), options.end(), [](const LevelOption& o) { return o.InitiallySelected; });
    selectedLevel_ = initial == options.end() ? 0 : static_cast<std::size_t>(initial - options.begin());
}

std::size_t HeadlessCalculator::IndexOf(std::string_view controlName) const
{
    const auto& flags = definition_.Flags;
    const auto it = std::find_if(flags.begin(), flags.end(), [&](const FlagSpec& f) { return f.ControlName == controlName; });
    if (it == flags.end())
        throw std::invalid_argument("no such box");
    return static_cast<std::size_t>(it - flags.begin());
}

void HeadlessCalculator::Click(std::string_view controlName)
{
    const std::size_t i = IndexOf(controlName);
    SetFlagState(definition_.Flags[i], states_[i] == FlagState::Ticked ? FlagState::Unticked : FlagState::Ticked);
}

void HeadlessCalculator::SetFlagState(const FlagSpec& flag, FlagState state)
{
    // The index comes from the address, so flag must be an element of definition_.Flags, not a
    // copy.
    const std::size_t i = static_cast<std::size_t>(&flag - definition_.Flags.data());
    // Without this check, ticking a ticked box of value 8 would add 8 again.
    if (states_.at(i) == state)
        return;
    states_[i] = state;
    ++flagChangesHandled_;
    tally_.ApplyFlagChange(flag, state);
}

void HeadlessCalculator::ChooseLevel(std::string_view optionName)
{
    for (const LevelOption& option : definition_.LevelOptions)
        if (option.ControlName == optionName)
            return SelectLevelOption(option);
    throw std::invalid_argument("no such level option");
}

void HeadlessCalculator::SelectLevelOption(const LevelOption& option)
{
    const std::size_t i = static_cast<std::size_t>(&option - definition_.LevelOptions.data());
    if (i == selectedLevel_)
        return;
    selectedLevel_ = i;
    tally_.ApplyLevelChoice(option);
}

FlagState HeadlessCalculator::StateOf(std::string_view controlName) const
{
    return states_[IndexOf(controlName)];
}

const LevelOption* HeadlessCalculator::SelectedLevel() const
{
    // With no options selectedLevel_ is still 0, which would index an empty list.
    return definition_.LevelOptions.empty() ? nullptr : &definition_.LevelOptions[selectedLevel_];
}
