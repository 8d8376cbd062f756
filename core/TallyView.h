#pragma once

#include "CalculatorDefinition.h"

#include <string_view>

// What the tally needs from whatever shows it.
class TallyView {
public:
    // Must call FlagTally::ApplyFlagChange before returning when, and only
    // when, the box's state really changes.
    virtual void SetFlagState(const FlagSpec& flag, FlagState state) = 0;
    virtual void SetOutputText(std::string_view text) = 0;
    // Must call FlagTally::ApplyLevelChoice before returning when the option
    // becomes selected; re-selecting the selected option runs nothing.
    virtual void SelectLevelOption(const LevelOption& option) = 0;

protected:
    ~TallyView() = default;
};
