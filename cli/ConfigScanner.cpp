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
            const std::size_t end = std::min(line.find('"', i + 1), line.size());
            words_.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // A plain word ends where a blank, a command, a quote or a comment begins.
            const std::size_t start = i;
            while (i < line.size() && !IsBlank(line[i]) && line[i] != ';' && line[i] != '"' && !commentAt(i))
                ++i;
            words_.push_back(line.substr(start, i - start));
        }
    }
    Finish();
    return assignments_;
}

void ConfigScanner::Finish()
{
    if (!words_.empty()) {
        const bool set = IsSetCommand(words_[0]);
        const std::size_t at = set ? 1 : 0;
        // A bare "VARIABLE" only reads the variable; "set VARIABLE" without
        // a value is an assignment gone wrong.
        if (at < words_.size() && (set || words_.size() > 1)) {
            Assignment assignment{words_[at], std::nullopt};
            if (at + 1 < words_.size())
                assignment.Value = words_[at + 1];
            assignments_.push_back(assignment);
        }
    }
    words_.clear();
}
