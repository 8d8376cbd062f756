#pragma once

#include "Catalog.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

// Where a configuration sets a variable for the last time, read as explain
// reads it, and what to change there: only the value's own characters, so
// every other byte (quotes, comments, line ends, a trailing '\') stays.
struct EditPlan {
    std::size_t Line = 0;   // the line that sets the variable last; 0 when none does
    std::size_t Lines = 0;  // lines in the input
    std::uint64_t Offset = 0;  // in the input: where the old value begins, or where a new one goes
    std::uint64_t Length = 0;  // characters of the old value
    std::optional<std::string> OldValue;  // absent when the line names the variable without a value
    bool OpenQuote = false;    // the variable's quote runs to the end of the line: close it first
    std::string LineEnd = "\n";       // the input's first line end
    bool EndsWithLineEnd = true;      // the input is empty or its last line is ended
    // No line sets the variable and the input is a start script: the
    // setting goes onto this line of the server's command line, as "+set".
    std::size_t CommandLine = 0;
    bool StartScript = false;
    bool ByteOrderMark = false;
    // Why the edit cannot know which setting the server ends with, at which
    // line; empty when it can.
    std::string Refusal;
    std::size_t RefusalLine = 0;
};

EditPlan PlanEdit(std::istream& in, const VariableMatch& variable);

// What replaces the plan's Length characters at Offset to give the variable
// this value: the digits, or where no line sets it, a line of its own (on
// a start script's command line, one more "+set").
std::string Replacement(const EditPlan& plan, const VariableMatch& variable, std::uint32_t value);

// Where no line sets the variable, a start script without a command line to
// take it: the words to add to the server's command line by hand.
bool NeedsHandEdit(const EditPlan& plan);
std::string CommandLineWords(const VariableMatch& variable, std::uint32_t value);

// The line the setting ends up on.
std::size_t EditedLine(const EditPlan& plan);

// Copies in to out with the replacement made; false when reading or writing fails.
bool CopyEdited(std::istream& in, std::ostream& out, const EditPlan& plan, std::string_view replacement);

// A unified diff of the edit, with up to three lines of context, both sides named name.
void WriteEditDiff(std::istream& in, std::ostream& out, const EditPlan& plan, std::string_view replacement,
                   std::string_view name);
