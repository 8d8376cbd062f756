#pragma once

#include "CalculatorDefinition.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A calculator as the companion sees it: its program name, its definition,
// and the server variables it assigns, read from the definition's prefixes.
struct CatalogEntry {
    std::string_view Program;
    const CalculatorDefinition* Definition = nullptr;
    // One variable, or one per level, level 1 first.
    std::vector<std::string> Variables;
};

std::span<const CatalogEntry> Catalog();

// The level a level option stands for: the number its caption ends with
// (the options do not stand in level order).
int LevelOf(const LevelOption& option);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);

const CatalogEntry* FindCalculator(std::string_view program);

// The calculators' names in list order, joined by ", " and the last by
// lastJoin: "a, b, c or d".
std::string CalculatorNames(std::string_view lastJoin = ", ");

struct VariableMatch {
    const CatalogEntry* Calculator = nullptr;
    std::size_t Index = 0;  // into Calculator->Variables
    const std::string& Name() const { return Calculator->Variables[Index]; }
};

// The calculator whose variable this is, in any letter case.
std::optional<VariableMatch> FindVariable(std::string_view name);

// Whether the text holds one of the variables' names anywhere, in any
// letter case: lines that do not are passed over quickly.
bool MentionsVariable(std::string_view text);
