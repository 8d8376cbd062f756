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

// A word that names a program to run: a path, a shell variable or a
// Windows program, as a server's command line begins.
bool LooksLikeProgram(std::string_view word)
{
    return word.find_first_of("/\\$") != std::string_view::npos ||
           (word.size() > 4 && EqualsIgnoringCase(word.substr(word.size() - 4), ".exe"));
}

}  // namespace

const std::vector<Assignment>& ConfigScanner::Scan(std::string_view line, std::uint64_t offset, std::size_t number)
{
    assignments_.clear();
    words_.clear();
    held_ = std::move(holding_);
    holding_.clear();
    const bool continued = continuing_;
    continuing_ = false;
    commandLine_ = false;
    commandEnd_.reset();
    if (!continued)
        namesProgram_ = false;

    const auto commentAt = [line](std::size_t i) { return line.substr(i, 2) == "//"; };
    bool first = true;  // of the line's commands: the one a continued line continues
    const auto endCommand = [&](bool last) {
        const std::span<const Word> words(words_);
        // A line that starts a server: its program is no console command, and
        // each '+' word begins one.
        const auto plus = StartsCommand;
        const auto firstPlus = std::find_if(words.begin(), words.end(), plus);
        const bool server = (first && continued) ||
                            (firstPlus != words.end() && !IsSetCommand(words.front().Text) &&
                             (plus(words.front()) || !FindVariable(words.front().Text)));
        if (!server) {
            Command(words);
        } else {
            commandLine_ = true;
            if (!(first && continued))
                namesProgram_ = std::any_of(words.begin(), firstPlus, [](const Word& w) { return LooksLikeProgram(w.Text); });
            const auto shellComment = std::find_if(
                words.begin(), words.end(), [](const Word& word) { return !word.Quoted && word.Text.starts_with('#'); });
            const auto isBackslash = [](const Word& word) { return !word.Quoted && word.Text == "\\"; };
            const bool continues = last && shellComment == words.end() && !words.empty() && isBackslash(words.back());
            ServerCommands(words.first(static_cast<std::size_t>(shellComment - words.begin()) - (continues ? 1 : 0)),
                           first && continued, continues);
            continuing_ = continues;
        }
        first = false;
        words_.clear();
    };

    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (IsBlank(c)) {
            ++i;
        } else if (c == ';') {
            endCommand(false);
            ++i;
        } else if (commentAt(i)) {
            break;
        } else if (c == '"') {
            // A quoted word; an unclosed quote runs to the end of the line.
            const std::size_t close = line.find('"', i + 1);
            const bool open = close == std::string_view::npos;
            const std::size_t end = open ? line.size() : close;
            words_.push_back(
                {line.substr(i + 1, end - i - 1), offset + i + 1, offset + (open ? end : end + 1), true, open, number});
            i = open ? end : end + 1;
        } else {
            // A plain word ends where a blank, a command, a quote or a comment begins.
            const std::size_t start = i;
            while (i < line.size() && !IsBlank(line[i]) && line[i] != ';' && line[i] != '"' && !commentAt(i))
                ++i;
            words_.push_back({line.substr(start, i - start), offset + start, offset + i, false, false, number});
        }
    }
    endCommand(true);
    return assignments_;
}

bool ConfigScanner::MayMatter(std::string_view line) const
{
    return continuing_ || line.find('+') != std::string_view::npos || MentionsVariable(line);
}

const std::vector<Assignment>& ConfigScanner::Finish()
{
    assignments_.clear();
    words_.clear();
    held_ = std::move(holding_);
    holding_.clear();
    for (const HeldWord& held : held_) {
        words_.push_back(held.Place);
        words_.back().Text = held.Text;
    }
    Command(words_);
    continuing_ = false;
    return assignments_;
}

void ConfigScanner::ServerCommands(std::span<const Word> words, bool continued, bool continues)
{
    // The commands: the words before the first '+' when they continue a
    // command cut at the last line's end, then one per '+' word.
    std::vector<std::vector<Word>> commands;
    const auto plus = StartsCommand;
    const auto firstPlus = std::find_if(words.begin(), words.end(), plus);
    if (continued && !held_.empty()) {
        std::vector<Word> command;
        for (const HeldWord& held : held_) {
            command.push_back(held.Place);
            command.back().Text = held.Text;
        }
        command.insert(command.end(), words.begin(), firstPlus);
        commands.push_back(std::move(command));
    }
    for (auto from = firstPlus; from < words.end();) {
        const auto to = std::find_if(from + 1, words.end(), plus);
        std::vector<Word> command(from, to);
        command.front().Text.remove_prefix(1);
        command.front().At += 1;
        commands.push_back(std::move(command));
        from = to;
    }
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const std::vector<Word>& command = commands[i];
        const bool unfinished = !command.empty() && command.size() < (IsSetCommand(command.front().Text) ? 3u : 2u);
        if (continues && unfinished && i + 1 == commands.size()) {
            // Its value, if any, is on the next line.
            for (const Word& word : command)
                holding_.push_back({std::string(word.Text), word});
            return;
        }
        Command(command);
    }
    // Not inside a quote left open: the shell would read on into the next line.
    if (!words.empty() && !words.back().QuoteOpen)
        commandEnd_ = words.back().End;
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
        Assignment assignment{words[at].Text, std::nullopt, 0, words[at].End, words[at].QuoteOpen, words[at].Line};
        if (at + 1 < words.size()) {
            assignment.Value = words[at + 1].Text;
            assignment.ValueAt = words[at + 1].At;
        }
        assignments_.push_back(assignment);
    }
}
