#pragma once

#include "CalculatorDefinition.h"
#include "TallyView.h"

#include <string>
#include <string_view>

// The four texts the command line is made of. The total lives only here,
// as decimal text.
struct TallyState {
    std::string Prefix;
    std::string Separator = " ";
    std::string Quote = "\"";
    std::string Total = "0";
};

// The running total of the ticked boxes and the command line built from it.
// It reaches the window only through TallyView, so any view (a real window
// or a plain list of states) drives the same behaviour.
class FlagTally {
public:
    FlagTally(const CalculatorDefinition& definition, TallyView& view);

    // Runs exactly once per real change of a box; looks only at the new state.
    void ApplyFlagChange(const FlagSpec& flag, FlagState newState);
    void ResetTally();
    void TickAllFlags();
    void SetPrefix(std::string_view prefix);
    void ApplyLevelChoice(const LevelOption& option);
    std::string ComposeCommandLine() const;
    void RefreshOutput();

    const TallyState& State() const { return state_; }
    const CalculatorDefinition& Definition() const { return definition_; }

private:
    const CalculatorDefinition& definition_;
    TallyView& view_;
    TallyState state_;
    std::string refreshBuffer_;  // reused so the idle tick allocates nothing
};

// The command line: Prefix, Separator, Quote, Total and Quote, joined with
// nothing added, trimmed or escaped.
void AppendCommandLine(const TallyState& state, std::string& line);

// Plain decimal digits of a whole number: no sign, grouping, point or exponent.
std::string FormatTotal(double total);
double ParseTotal(std::string_view text);
