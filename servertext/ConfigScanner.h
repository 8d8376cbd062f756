#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One command of a server configuration line that may assign a variable:
// "set VARIABLE VALUE" (also seta, sets, setu) or "VARIABLE VALUE". The
// texts are valid until the next scan.
struct Assignment {
    std::string_view Variable;
    std::optional<std::string_view> Value;  // absent when the command ends early
    std::uint64_t ValueAt = 0;  // in the input: where the value's characters begin
    // Where a value would go when there is none: just past the variable's
    // word, and whether that word is a quote left open to the end of the line.
    std::uint64_t VariableEndAt = 0;
    bool VariableQuoteOpen = false;
    // The line of the variable's word: earlier than the value's where a
    // command is cut by a '\' and continued.
    std::size_t VariableLine = 0;
};

// Splits configuration lines as the server's console does: commands
// separated by ';', a "//" comment running to the end of the line, blanks
// and tabs between words, and double quotes keeping a word together
// (';' and "//" inside quotes are plain text).
//
// A line that starts a server, such as "./server +set dedicated 2 +set
// g_weaponDisable 48 \", holds one console command after each '+' word; the
// words before the first are the program and its own options, a lone '\'
// at the end continues the shell command on the next line (a command cut
// there takes its value from that line), and a word starting with '#'
// begins a shell comment.
class ConfigScanner {
public:
    // The commands of one line that look like assignments, in order. offset
    // is the line's own in the input; positions are reported from it.
    // number is the line's own, for the lines reported.
    const std::vector<Assignment>& Scan(std::string_view line, std::uint64_t offset = 0, std::size_t number = 0);
    // At the end of the input: a command continued past the last line.
    const std::vector<Assignment>& Finish();

    // Of the line scanned last: whether it is (part of) a server's command
    // line, whether that command names a program (a path, a variable or an
    // .exe before its first '+'), and where one more "+set" would go on it
    // (absent when a command continues on the next line unfinished).
    bool CommandLine() const { return commandLine_; }
    // Whether the line scanned last continues its command on the next line.
    bool Continues() const { return continuing_; }
    // Whether a line may matter at all: the scan of one that cannot finds
    // nothing and changes nothing.
    bool MayMatter(std::string_view line) const;
    bool NamesProgram() const { return namesProgram_; }
    std::optional<std::uint64_t> CommandEnd() const { return commandEnd_; }

private:
    struct Word {
        std::string_view Text;
        std::uint64_t At = 0;   // of the text in the input
        std::uint64_t End = 0;  // just past the word, its closing quote included
        bool Quoted = false;
        bool QuoteOpen = false;
        std::size_t Line = 0;
    };
    struct HeldWord {
        std::string Text;
        Word Place;
    };
    // A '+' word of a server's command line: it begins a console command.
    static bool StartsCommand(const Word& word) { return !word.Quoted && word.Text.starts_with('+'); }
    void ServerCommands(std::span<const Word> words, bool continued, bool continues);
    void Command(std::span<const Word> words);

    std::vector<Word> words_;              // of the command being read; reused
    std::vector<Assignment> assignments_;  // reused from line to line
    std::vector<HeldWord> held_;           // an unfinished command continued on the next line
    std::vector<HeldWord> holding_;        // the same, being filled for the next line
    bool continuing_ = false;              // the last line ended with a lone '\'
    bool commandLine_ = false;
    bool namesProgram_ = false;
    std::optional<std::uint64_t> commandEnd_;
};
