#pragma once

#include "FlagTally.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A calculator without a screen: a list of box states, one selected level
// and one output text, wired to the tally exactly as the window is.
class HeadlessCalculator final : public TallyView {
public:
    explicit HeadlessCalculator(const CalculatorDefinition& definition);

    // What a user's click does: flips the box.
    void Click(std::string_view controlName);
    void ClickReset() { tally_.ResetTally(); }
    void ClickAll() { tally_.TickAllFlags(); }
    void ChooseLevel(std::string_view optionName);
    void Tick() { tally_.RefreshOutput(); }

    void SetFlagState(const FlagSpec& flag, FlagState state) override;
    void SetOutputText(std::string_view text) override { output_ = text; }
    void SelectLevelOption(const LevelOption& option) override;

    FlagState StateOf(std::string_view controlName) const;
    const std::string& Output() const { return output_; }
    const LevelOption* SelectedLevel() const;
    const FlagTally& Tally() const { return tally_; }
    // How many times the change handling has run, to show it runs once per change.
    int FlagChangesHandled() const { return flagChangesHandled_; }

private:
    std::size_t IndexOf(std::string_view controlName) const;

    const CalculatorDefinition& definition_;
    FlagTally tally_;
    std::vector<FlagState> states_;
    std::size_t selectedLevel_ = 0;
    std::string output_;
    int flagChangesHandled_ = 0;
};
