#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// One command of a server configuration line that may assign a variable:
// "set VARIABLE VALUE" (also seta, sets, setu) or "VARIABLE VALUE". The
// texts point into the scanned line.
struct Assignment {
    std::string_view Variable;
    std::optional<std::string_view> Value;  // absent when the command ends early
    // Where a value would go when there is none: just past the variable's
    // word, and whether that word is a quote left open to the end of the line.
    std::size_t VariableEnd = 0;
    bool VariableQuoteOpen = false;
};

// Splits configuration lines as the server's console does: commands
// separated by ';', a "//" comment running to the end of the line, blanks
// and tabs between words, and double quotes keeping a word together
// (';' and "//" inside quotes are plain text).
//
// A line that starts a server, such as "./server +set dedicated 2 +set
// g_weaponDisable 48 \", holds one console command after each '+' word; the
// words before the first are the program and its own options, a lone '\'
// continues the shell line, and a word starting with '#' begins a shell
// comment.
class ConfigScanner {
public:
    // The commands of one line that look like assignments, in order.
    const std::vector<Assignment>& Scan(std::string_view line);

private:
    struct Word {
        std::string_view Text;
        std::size_t End = 0;  // just past the word, its closing quote included
        bool Quoted = false;
        bool QuoteOpen = false;
    };
    void Finish();
    void Command(std::span<const Word> words);

    std::vector<Word> words_;              // of the command being read; reused
    std::vector<Assignment> assignments_;  // reused from line to line
};
