#pragma once

#include <optional>
#include <string_view>
#include <vector>

// One command of a server configuration line that may assign a variable:
// "set VARIABLE VALUE" (also seta, sets, setu) or "VARIABLE VALUE". The
// texts point into the scanned line.
struct Assignment {
    std::string_view Variable;
    std::optional<std::string_view> Value;  // absent when the command ends early
};

// Splits configuration lines as the server's console does: commands
// separated by ';', a "//" comment running to the end of the line, blanks
// and tabs between words, and double quotes keeping a word together
// (';' and "//" inside quotes are plain text).
class ConfigScanner {
public:
    // The commands of one line that look like assignments, in order.
    const std::vector<Assignment>& Scan(std::string_view line);

private:
    void Finish();

    std::vector<std::string_view> words_;  // of the command being read; reused
    std::vector<Assignment> assignments_;  // reused from line to line
};
