#pragma once

#include "CalculatorDefinition.h"

#include <span>
#include <string_view>

// Every calculator by program name, for the tools and tests that cover all.
struct NamedCalculator {
    std::string_view Program;
    const CalculatorDefinition& Definition;
};

std::span<const NamedCalculator> AllCalculators();
