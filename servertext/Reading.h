#pragma once

#include "Bitmask.h"
#include "Catalog.h"

#include <optional>
#include <string>
#include <string_view>

// What "decode" makes of what a user gives it: a value with a calculator's
// name, or a pasted console or configuration line. Shared by the companion
// and the browser's decoder.
struct Reading {
    const CatalogEntry* Calculator = nullptr;
    std::optional<VariableMatch> Variable;  // when a line was given
    std::uint32_t Value = 0;
    Decoded Result;
    // Empty when read; else why not, and whether that is a usage error (the
    // request itself is wrong) rather than a value that is not one.
    std::string Problem;
    bool UsageProblem = false;
};

// first is the calculator's name when second is given, else the value or line.
Reading ReadValueOrLine(std::string_view first, const std::optional<std::string_view>& second);

// Outside text made safe to quote in a message: 'text'.
std::string QuotedText(std::string_view text);
