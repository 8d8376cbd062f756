#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a game server answers over UDP, read as untrusted text: out-of-band
// datagrams (four 0xFF bytes, then a text), its public status and its remote
// console's prints. Nothing here trusts a length, a quote or a line end.
//
// The engines' consoles answer the same questions in different words (their
// dialects). Every shape is in one table (ServerAnswers.cpp); each answer
// read says which dialects could have written it, so the console learns the
// server's dialect from what it answers, never from an option.

// The dialects, as bits: a set of them is what an answer leaves possible.
enum Dialect : unsigned {
    MaintainedNew = 1,  // the maintained engine of the later game: ^9Cvar ^7NAME = ^9"^7VALUE^9"^7
    Original = 2,       // both games' original releases: a datagram per print, an empty print ends each answer
    MaintainedOld = 4,  // the maintained engine of the earlier game: ^7"NAME" is:"VALUE^7"
    Standin = 8,        // ioquake3 with OpenArena's game logic
};
using Dialects = unsigned;
inline constexpr Dialects AnyDialect = MaintainedNew | Original | MaintainedOld | Standin;
// The engines that latch the weapon and force-power variables (a set
// takes effect at the next map), and those whose cvarlist rows show a
// latched value; elsewhere only a read of the variable shows it.
inline constexpr Dialects LatchWeapons = MaintainedNew | Original | MaintainedOld;
inline constexpr Dialects RowsShowLatched = MaintainedNew;

// The text of an out-of-band datagram, or nothing when it is not one.
std::optional<std::string_view> OutOfBandText(std::string_view datagram);

// A server's text as a terminal may show it: control characters (escape
// sequences among them) and colour codes (^1) removed.
std::string ShownText(std::string_view text);

// "statusResponse\n\key\value...\nplayer lines": the server-info pairs in
// their order, or nothing when the text is no status answer.
struct StatusAnswer {
    std::vector<std::pair<std::string, std::string>> Info;
    std::size_t Players = 0;
    // The value of a key, in any letter case.
    std::optional<std::string> Value(std::string_view key) const;
};
std::optional<StatusAnswer> ReadStatusAnswer(std::string_view text);

// "print\n" and what the remote console printed; nothing when not a print.
std::optional<std::string_view> PrintedText(std::string_view text);

// What one datagram of the remote console's answer to a variable's name
// (or to any command about it) says. The originals send each line as a
// datagram of its own, so a value and its latched line may come apart.
struct ConsoleReading {
    enum class Kind {
        Value,        // the variable's value (and maybe a latched one)
        Latched,      // only a latched line: it belongs to the value before it
        Unknown,      // the server says it has no such variable or command
        BadPassword,  // Bad rconpassword.
        NoPassword,   // No rconpassword set (on the server).
        Empty,        // nothing printed: a set's answer, an end mark, or an unknown name
        Other,        // anything else: not an answer to this question
    };
    Kind What = Kind::Other;
    std::string Value;                   // as the server holds it, colour codes removed
    std::optional<std::string> Latched;  // the value waiting for the next map
    Dialects From = AnyDialect;          // the dialects that answer in these words
};
ConsoleReading ReadConsoleAnswer(std::string_view printed, std::string_view name);

// Whether a print is the remote console refusing the password.
std::optional<ConsoleReading::Kind> PasswordRefusal(std::string_view printed);

// Whether a set's answer says the value waits for the next map.
bool SetIsLatched(std::string_view printed);

// The rows of "cvarlist". Each datagram is read by itself: a server cuts its
// output only between its print calls, and a variable's name and value are
// printed by one call, so a row is never made up of two datagrams (which a
// network may repeat or reorder). Lines cut at a datagram's edge hold only
// flag columns and are passed over.
struct VariableList {
    struct Held {
        std::string Value;
        std::optional<std::string> Latched;
    };
    std::map<std::string, Held> Values;  // by the name in lower case
    std::optional<std::size_t> Total;    // from the closing "N total cvars"
    Dialects From = AnyDialect;
    bool Complete() const { return Total && *Total == Values.size(); }
    // The variable, its name in any letter case.
    const Held* Find(std::string_view name) const;
    void Put(std::string_view name, Held held);
};
// Adds the rows of one datagram's print.
void AddVariableRows(std::string_view printed, VariableList& list);
