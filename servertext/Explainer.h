#pragma once

#include "Bitmask.h"
#include "Catalog.h"

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

// Where the findings of a configuration go, as they are made.
class ExplainSink {
public:
    virtual void Setting(std::size_t line, const VariableMatch& variable, std::uint32_t value,
                         const Decoded& decoded) = 0;
    virtual void Problem(std::size_t line, std::string_view message) = 0;

protected:
    ~ExplainSink() = default;
};

// Reads a server configuration to its end in fixed memory and reports every
// command that assigns one of the calculators' variables, or with effective
// only the last of each variable (the value the server ends with), in line
// order. True when all that is reported was understood: no bad value, no
// unknown bit, no overlong line.
bool Explain(std::istream& in, ExplainSink& sink, bool effective = false);

// "no box of skerrin has the bit value 1" (or "the bit values 1, 128").
std::string UnknownBitsMessage(const CatalogEntry& calculator, const Decoded& decoded);

// Outside text made safe to print in a message: control characters shown
// as '?', and cut short when long.
std::string Printable(std::string_view text);
