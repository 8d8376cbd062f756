/*
 * Cuts a line into words, groups them into console commands and keeps those that may assign a
 * variable. Scan gathers words up to a ';', a comment or the end of the line; Finish then hands
 * them to Command, as one command or, for a line that starts a server, once for each '+' word. The
 * two member buffers are reused, so the returned reference shows the latest line only, and its
 * texts need that line's characters to stay alive.
 */
#include "ConfigScanner.h"

#include "Catalog.h"

#include <algorithm>
#include <array>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool IsSetCommand(std::string_view word)
{
    static constexpr std::array commands{"set", "seta", "sets", "setu"};
    for (std::string_view command : commands)
        if (EqualsIgnoringCase(word, command))
            return true;
    return false;
}

}  // namespace

const std::vector<Assignment>& ConfigScanner::Scan(std::string_view line)
{
    assignments_.clear();
    words_.clear();
    const auto commentAt = [line](std::size_t i) { return line.substr(i, 2) == "//"; };
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (IsBlank(c)) {
            ++i;
        } else if (c == ';') {
            Finish();
            ++i;
        } else if (commentAt(i)) {
            break;
        } else if (c == '"') {
            // A quoted word; an unclosed quote runs to the end of the line.
            const std::size_t close = line.find('"', i + 1);
            const bool open = close == std::string_view::npos;
            const std::size_t end = open ? line.size() : close;
            // Empty quotes still make a word, with empty text, so an empty value differs from an
            // absent one.
            words_.push_back({line.substr(i + 1, end - i - 1), open ? end : end + 1, true, open});
            i = words_.back().End;
        } else {
            // A plain word ends where a blank, a command, a quote or a comment begins.
            const std::size_t start = i;
            while (i < line.size() && !IsBlank(line[i]) && line[i] != ';' && line[i] != '"' && !commentAt(i))
                ++i;
            words_.push_back({line.substr(start, i - start), i});
        }
    }
    Finish();
    return assignments_;
}

void ConfigScanner::Finish()
{
    const std::span<const Word> words(words_);
    // A line that starts a server: its program is no console command, and
    // each '+' word begins one.
    const auto plus = [](const Word& word) { return !word.Quoted && word.Text.starts_with('+'); };
    const auto firstPlus = std::find_if(words.begin(), words.end(), plus);
    // "set NAME +5", or "NAME +5" with a known variable first, stays one command: there the '+'
    // belongs to the value.
    const bool startsServer = firstPlus != words.end() && !IsSetCommand(words.front().Text) &&
                              (plus(words.front()) || !FindVariable(words.front().Text));
    if (!startsServer) {
        Command(words);
        words_.clear();
        return;
    }
    const auto shellComment = std::find_if(words.begin(), words.end(),
                                           [](const Word& word) { return !word.Quoted && word.Text.starts_with('#'); });
    // A '+' word behind the '#' starts nothing, because firstPlus is then not below shellComment.
    for (auto from = firstPlus; from < shellComment;) {
        const auto to = std::find_if(from + 1, shellComment, plus);
        auto last = to;
        // The size test keeps the '+' word itself, so command is never empty at front() below.
        if (last - from > 1 && !(last - 1)->Quoted && (last - 1)->Text == "\\")
            --last;
        std::vector<Word> command(from, last);
        // "+set" becomes "set" in the copy; End still counts from the start of the scanned line.
        command.front().Text.remove_prefix(1);
        Command(command);
        from = to;
    }
    words_.clear();
}

void ConfigScanner::Command(std::span<const Word> words)
{
    if (words.empty())
        return;
    const bool set = IsSetCommand(words[0].Text);
    const std::size_t at = set ? 1 : 0;
    // A bare "VARIABLE" only reads the variable; "set VARIABLE" without a
    // value is an assignment gone wrong.
    if (at < words.size() && (set || words.size() > 1)) {
        Assignment assignment{words[at].Text, std::nullopt, words[at].End, words[at].QuoteOpen};
        if (at + 1 < words.size())
            assignment.Value = words[at + 1].Text;
        assignments_.push_back(assignment);
    }
}
