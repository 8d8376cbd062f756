/*
 * Takes apart the texts a game server sends. OutOfBandText strips the mark from a datagram; the
 * rest goes to ReadStatusAnswer, or through PrintedText to ReadConsoleAnswer or ReadVariableList.
 * These three readers walk their text with NextLine and copy what they find into strings, while
 * OutOfBandText and PrintedText return views that last only as long as the caller's datagram. Text
 * that does not fit is no error: it gives nothing, the kind Other or a skipped line.
 */
#include "ServerAnswers.h"

#include "Catalog.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view OutOfBandMark = "\xff\xff\xff\xff";

std::string Lower(std::string_view text)
{
    std::string lower(text);
    // The unsigned char matters: tolower is undefined for the negative values a signed char gives
    // from 0x80 up.
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// A colour code as the engine draws it: '^' and a letter or digit.
bool ColourCodeAt(std::string_view text, std::size_t i)
{
    return text[i] == '^' && i + 1 < text.size() && std::isalnum(static_cast<unsigned char>(text[i + 1]));
}

std::string WithoutColourCodes(std::string_view text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skips two characters, this one and the loop's own step: "^1Red" gives "Red". In "^^1x"
        // the first '^' is followed by no letter or digit and stays, giving "^x".
        if (ColourCodeAt(text, i))
            ++i;
        else
            plain += text[i];
    }
    return plain;
}

// The next line of text from position on, without its end; position moves past it.
std::string_view NextLine(std::string_view text, std::size_t& position)
{
    // Without a line end the rest of the text is the line, and position ends at size + 1. Another
    // call from there would make substr throw, so callers test position first.
    const std::size_t end = std::min(text.find('\n', position), text.size());
    const std::string_view line = text.substr(position, end - position);
    position = end + 1;
    return line;
}

}  // namespace

std::optional<std::string_view> OutOfBandText(std::string_view datagram)
{
    if (!datagram.starts_with(OutOfBandMark))
        return std::nullopt;
    return datagram.substr(OutOfBandMark.size());
}

std::string ShownText(std::string_view text)
{
    std::string shown;
    // A signed char would put bytes from 0x80 up below 0x20, so the test casts first and letters
    // outside ASCII stay.
    for (const char c : WithoutColourCodes(text))
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            shown += c;
    return shown;
}

std::optional<std::string> StatusAnswer::Value(std::string_view key) const
{
    // Where a key comes twice, the first one counts.
    for (const auto& [name, value] : Info)
        if (EqualsIgnoringCase(name, key))
            return value;
    return std::nullopt;
}

std::optional<StatusAnswer> ReadStatusAnswer(std::string_view text)
{
    std::size_t position = 0;
    // A position past the end means the first line had no line end, so no info line follows.
    if (NextLine(text, position) != "statusResponse" || position > text.size())
        return std::nullopt;
    const std::string_view info = NextLine(text, position);
    if (!info.starts_with('\\'))
        return std::nullopt;
    StatusAnswer answer;
    // \key\value\key\value: a key without its value ends the list.
    std::size_t at = 1;
    while (at < info.size()) {
        // For \a\1\b the first round has at 1, keyEnd 2 and valueEnd 4 and stores a with 1. The
        // second starts at 5, finds no further backslash after b and stops.
        const std::size_t keyEnd = info.find('\\', at);
        if (keyEnd == std::string_view::npos)
            break;
        const std::size_t valueEnd = std::min(info.find('\\', keyEnd + 1), info.size());
        answer.Info.emplace_back(info.substr(at, keyEnd - at), info.substr(keyEnd + 1, valueEnd - keyEnd - 1));
        at = valueEnd + 1;
    }
    while (position < text.size())
        if (!NextLine(text, position).empty())
            ++answer.Players;
    return answer;
}

std::optional<std::string_view> PrintedText(std::string_view text)
{
    if (!text.starts_with("print\n"))
        return std::nullopt;
    return text.substr(6);
}

std::optional<ConsoleReading::Kind> PasswordRefusal(std::string_view printed)
{
    if (printed.starts_with("Bad rconpassword."))
        return ConsoleReading::Kind::BadPassword;
    if (printed.starts_with("No rconpassword set on the server."))
        return ConsoleReading::Kind::NoPassword;
    return std::nullopt;
}

ConsoleReading ReadConsoleAnswer(std::string_view printed, std::string_view name)
{
    ConsoleReading reading;
    // Tested first, since a refusal names no variable and would otherwise end as Other.
    if (const auto refusal = PasswordRefusal(printed)) {
        reading.What = *refusal;
        return reading;
    }
    std::size_t position = 0;
    const std::string_view first = NextLine(printed, position);
    // The 17 is the length of the phrase before the name. The rest of the line must be the name
    // asked for, so a late answer about another one stays Other.
    if (first.starts_with("unknown command: ") && EqualsIgnoringCase(first.substr(17), name)) {
        reading.What = ConsoleReading::Kind::Unknown;
        return reading;
    }
    // "NAME" is:"VALUE^7" default:"...^7" or "NAME" is:"VALUE^7", the default;
    // the server closes the value with ^7 and a quote.
    if (first.size() < name.size() + 7 || first[0] != '"' || !EqualsIgnoringCase(first.substr(1, name.size()), name) ||
        first.substr(name.size() + 1, 5) != "\" is:" || first[name.size() + 6] != '"')
        return reading;
    // For g_x the line "g_x" is:"5^7" has its value's opening quote at 3 + 6 = 9, so rest starts
    // at 10 and is 5^7 with a quote; close is 1 and the value is 5. The length test above comes
    // first to keep these positions inside the line.
    const std::string_view rest = first.substr(name.size() + 7);
    const std::size_t close = rest.find("^7\"");
    if (close == std::string_view::npos)
        return reading;
    reading.What = ConsoleReading::Kind::Value;
    reading.Value = std::string(rest.substr(0, close));
    // latched: "VALUE" on a line of its own, where the value waits for the next map.
    while (position < printed.size()) {
        const std::string_view line = NextLine(printed, position);
        // The opening part is 10 long, so 11 makes sure that the closing quote is not the opening
        // one. For latched: "5", 12 characters, one character from 10 on is taken.
        if (line.starts_with("latched: \"") && line.size() >= 11 && line.ends_with('"'))
            reading.Latched = WithoutColourCodes(line.substr(10, line.size() - 11));
    }
    return reading;
}

std::optional<std::string> VariableList::Value(std::string_view name) const
{
    const auto found = Values.find(Lower(name));
    return found == Values.end() ? std::nullopt : std::optional(found->second);
}

VariableList ReadVariableList(std::string_view printed)
{
    VariableList list;
    std::size_t position = 0;
    while (position < printed.size()) {
        // A last line that has come only in part usually lacks its closing quote and is passed
        // over; List reads it again once more has arrived.
        const std::string_view line = NextLine(printed, position);
        // "282 total cvars"
        if (line.ends_with(" total cvars")) {
            // " total cvars" is 12 long, so "282 total cvars" leaves "282". At most nine digits
            // are read, which fit an unsigned long of 32 bits.
            const std::string_view count = line.substr(0, line.size() - 12);
            if (!count.empty() && count.size() < 10 && std::ranges::all_of(count, [](char c) { return c >= '0' && c <= '9'; }))
                list.Total = static_cast<std::size_t>(std::stoul(std::string(count)));
            continue;
        }
        // Nine flag columns, a blank, then NAME "VALUE".
        if (line.size() < 13 || !line.ends_with('"'))
            continue;
        const std::string_view entry = line.substr(10);
        const std::size_t open = entry.find(" \"");
        if (open == 0 || open == std::string_view::npos || entry.substr(0, open).find(' ') != std::string_view::npos)
            continue;
        // For g_x "5" open is 3 and the size 7: the value starts at 5 and is 7 - 3 - 3 = 1 long. A
        // name listed again replaces its value and leaves the count as it is.
        list.Values[Lower(entry.substr(0, open))] = std::string(entry.substr(open + 2, entry.size() - open - 3));
    }
    return list;
}
