#include "ServerAnswers.h"

#include "Catalog.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr std::string_view OutOfBandMark = "\xff\xff\xff\xff";

// A variable's value as a console read prints it: OPEN NAME MIDDLE VALUE CLOSE.
struct ValueShape {
    Dialects From;
    std::string_view Open, Middle, Close;
};
constexpr std::array ReadShapes{
    ValueShape{MaintainedNew, "^9Cvar ^7", " = ^9\"^7", "^9\""},
    ValueShape{MaintainedOld, "^7\"", "\" is:\"", "^7\""},
    ValueShape{Original | Standin, "\"", "\" is:\"", "^7\""},
};
// The line after a read that holds the value waiting for the next map: OPEN VALUE CLOSE.
constexpr std::array LatchedShapes{
    ValueShape{MaintainedNew, "     latched = ^9\"^7", "", "^9\""},
    ValueShape{MaintainedOld, "^7latched: \"", "", "\""},
    ValueShape{Original | Standin, "latched: \"", "", "\""},
};
// The remote console's refusals, whole lines.
struct Refusal {
    Dialects From;
    std::string_view Line;
    ConsoleReading::Kind What;
};
constexpr std::array Refusals{
    Refusal{MaintainedNew | Original | Standin, "Bad rconpassword.", ConsoleReading::Kind::BadPassword},
    Refusal{MaintainedOld, "^7Bad rconpassword.", ConsoleReading::Kind::BadPassword},
    Refusal{MaintainedNew | Original, "No rconpassword set.", ConsoleReading::Kind::NoPassword},
    Refusal{MaintainedOld, "^7No rconpassword set.", ConsoleReading::Kind::NoPassword},
    Refusal{Standin, "No rconpassword set on the server.", ConsoleReading::Kind::NoPassword},
};
// Lines that say a name is no variable: OPEN NAME then CLOSE (an empty CLOSE:
// nothing, or the broadcast's literal "\n" after a read's lone word).
constexpr std::array Unknowns{
    ValueShape{MaintainedNew | Standin, "Cvar ", "", " does not exist."},
    ValueShape{MaintainedOld, "^7Cvar \"", "", "\" does not exist."},
    ValueShape{Standin, "unknown command: ", "", ""},
    // The originals broadcast an unknown command to the players, and so does
    // the earlier game's maintained engine, where a bare unknown name is one.
    ValueShape{Original, "broadcast: print \"server: ", "", ""},
    ValueShape{MaintainedOld, "^7broadcast: print \"server: ", "", ""},
};
// A cvarlist row after its flag columns: OPEN NAME MIDDLE VALUE CLOSE.
constexpr std::array RowShapes{
    ValueShape{MaintainedNew, "^7 ", " = ^9\"^7", "^9\"^7"},
    ValueShape{Original | MaintainedOld | Standin, " ", " \"", "\""},
};
constexpr std::string_view RowLatched = ", latched = ^9\"^7";  // then VALUE ^9"^7 (maintained-new)
constexpr std::string_view FlagLetters = "SsURIALC? ";

std::string Lower(std::string_view text)
{
    std::string lower(text);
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
    const std::size_t end = std::min(text.find('\n', position), text.size());
    const std::string_view line = text.substr(position, end - position);
    position = end + 1;
    return line;
}

// The value of a line OPEN NAME MIDDLE VALUE CLOSE..., the rest after CLOSE in rest.
std::optional<std::string_view> ValueIn(std::string_view line, const ValueShape& shape, std::string_view name,
                                        std::string_view& rest)
{
    if (!line.starts_with(shape.Open))
        return std::nullopt;
    line.remove_prefix(shape.Open.size());
    if (line.size() < name.size() || !EqualsIgnoringCase(line.substr(0, name.size()), name))
        return std::nullopt;
    line.remove_prefix(name.size());
    if (!line.starts_with(shape.Middle))
        return std::nullopt;
    line.remove_prefix(shape.Middle.size());
    const std::size_t close = line.find(shape.Close);
    if (close == std::string_view::npos)
        return std::nullopt;
    rest = line.substr(close + shape.Close.size());
    return line.substr(0, close);
}

bool NamesUnknown(std::string_view line, const ValueShape& shape, std::string_view name)
{
    std::string_view rest;
    if (!line.starts_with(shape.Open) || line.size() < shape.Open.size() + name.size() ||
        !EqualsIgnoringCase(line.substr(shape.Open.size(), name.size()), name))
        return false;
    rest = line.substr(shape.Open.size() + name.size());
    if (!shape.Close.empty())
        return rest == shape.Close;
    return rest.empty() || rest.starts_with("\\n");
}

// Where a cvarlist row's name part opens, after the flag columns (letters,
// blanks and ^7): the first place where the shape's opening is followed by
// a name (no blank, quote or caret) and the shape's middle.
std::optional<std::size_t> RowOpening(std::string_view line, const ValueShape& shape)
{
    for (std::size_t open = 0; open < line.size();) {
        const std::string_view from = line.substr(open);
        if (from.starts_with(shape.Open)) {
            const std::string_view after = from.substr(shape.Open.size());
            const std::size_t nameEnd = after.find(shape.Middle);
            if (nameEnd != 0 && nameEnd != std::string_view::npos &&
                after.substr(0, nameEnd).find_first_of(" \"^") == std::string_view::npos)
                return open;
        }
        if (from.starts_with("^7"))
            open += 2;
        else if (FlagLetters.find(from.front()) != std::string_view::npos)
            ++open;
        else
            break;
    }
    return std::nullopt;
}

bool DigitsOnly(std::string_view text)
{
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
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
    for (const char c : WithoutColourCodes(text))
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            shown += c;
    return shown;
}

std::optional<std::string> StatusAnswer::Value(std::string_view key) const
{
    for (const auto& [name, value] : Info)
        if (EqualsIgnoringCase(name, key))
            return value;
    return std::nullopt;
}

std::optional<StatusAnswer> ReadStatusAnswer(std::string_view text)
{
    std::size_t position = 0;
    if (NextLine(text, position) != "statusResponse" || position > text.size())
        return std::nullopt;
    const std::string_view info = NextLine(text, position);
    if (!info.starts_with('\\'))
        return std::nullopt;
    StatusAnswer answer;
    // \key\value\key\value: a key without its value ends the list.
    std::size_t at = 1;
    while (at < info.size()) {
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
    std::size_t position = 0;
    const std::string_view first = NextLine(printed, position);
    for (const Refusal& refusal : Refusals)
        if (first == refusal.Line)
            return refusal.What;
    return std::nullopt;
}

ConsoleReading ReadConsoleAnswer(std::string_view printed, std::string_view name)
{
    ConsoleReading reading;
    if (printed.empty()) {
        reading.What = ConsoleReading::Kind::Empty;
        return reading;
    }
    // Line by line: a late answer to another command may share the datagram.
    std::size_t position = 0;
    while (position < printed.size()) {
        const std::string_view line = NextLine(printed, position);
        for (const Refusal& refusal : Refusals)
            if (line == refusal.Line) {
                reading.What = refusal.What;
                reading.From = refusal.From;
                return reading;
            }
        if (reading.What != ConsoleReading::Kind::Value) {
            for (const ValueShape& shape : ReadShapes) {
                std::string_view rest;
                // No console can put a '"' in a value: a line with one
                // between the quotes is no answer of this shape.
                if (const auto value = ValueIn(line, shape, name, rest); value && value->find('"') == std::string_view::npos) {
                    reading.What = ConsoleReading::Kind::Value;
                    reading.Value = WithoutColourCodes(*value);
                    reading.From = shape.From;
                    break;
                }
            }
            if (reading.What == ConsoleReading::Kind::Value)
                continue;
            for (const ValueShape& shape : Unknowns)
                if (NamesUnknown(line, shape, name)) {
                    reading.What = ConsoleReading::Kind::Unknown;
                    reading.From = shape.From;
                }
        }
        // The latched line comes after the value (in a datagram of its own on the originals).
        if (reading.What == ConsoleReading::Kind::Value || reading.What == ConsoleReading::Kind::Other)
            for (const ValueShape& shape : LatchedShapes) {
                std::string_view rest;
                if (const auto value = ValueIn(line, shape, "", rest); value && rest.empty()) {
                    reading.Latched = WithoutColourCodes(*value);
                    if (reading.What == ConsoleReading::Kind::Other) {
                        reading.What = ConsoleReading::Kind::Latched;
                        reading.From = shape.From;
                    }
                    break;
                }
            }
    }
    return reading;
}

bool SetIsLatched(std::string_view printed)
{
    std::size_t position = 0;
    while (position < printed.size()) {
        const std::string line = WithoutColourCodes(NextLine(printed, position));
        if ((line.find(" will be changed ") != std::string::npos && line.ends_with(" upon restarting.")) ||
            (line.starts_with("Cvar ") && line.find(" is already latched to ") != std::string::npos))
            return true;
    }
    return false;
}

const VariableList::Held* VariableList::Find(std::string_view name) const
{
    const auto found = Values.find(Lower(name));
    return found == Values.end() ? nullptr : &found->second;
}

void VariableList::Put(std::string_view name, Held held)
{
    Values[Lower(name)] = std::move(held);
}

void AddVariableRows(std::string_view printed, VariableList& list)
{
    std::size_t position = 0;
    while (position < printed.size()) {
        const std::size_t end = printed.find('\n', position);
        if (end == std::string_view::npos)
            break;  // cut at the datagram's edge: only flag columns
        const std::string_view line = printed.substr(position, end - position);
        position = end + 1;
        // "282 total cvars"
        if (line.ends_with(" total cvars")) {
            const std::string_view count = line.substr(0, line.size() - 12);
            if (DigitsOnly(count) && count.size() < 10)
                list.Total = static_cast<std::size_t>(std::stoul(std::string(count)));
            continue;
        }
        for (const ValueShape& shape : RowShapes) {
            std::string_view rest;
            const std::optional<std::size_t> open = RowOpening(line, shape);
            if (!open)
                continue;
            const std::string_view row = line.substr(*open + shape.Open.size());
            const std::string_view name = row.substr(0, row.find(shape.Middle));
            const auto value = ValueIn(row, ValueShape{shape.From, "", shape.Middle, shape.Close}, name, rest);
            if (!value || value->find('"') != std::string_view::npos)  // as in a reading: no value holds one
                continue;
            VariableList::Held held{WithoutColourCodes(*value), std::nullopt};
            if (rest.starts_with(RowLatched) && rest.ends_with("^9\"^7")) {
                held.Latched = WithoutColourCodes(rest.substr(RowLatched.size(), rest.size() - RowLatched.size() - 5));
                if (held.Latched->find('"') != std::string::npos)
                    continue;
                rest = {};
            }
            if (!rest.empty())
                continue;
            // Only the earlier game's maintained engine colours its flag columns.
            list.From = line.substr(0, *open).find("^7") != std::string_view::npos ? Dialects{MaintainedOld} : shape.From;
            list.Values[Lower(name)] = std::move(held);
            break;
        }
    }
}
