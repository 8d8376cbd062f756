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

// The remote console's answer to a variable's name alone, or to any command.
struct ConsoleReading {
    enum class Kind {
        Value,        // "NAME" is:"VALUE^7" ...
        Unknown,      // unknown command: NAME
        BadPassword,  // Bad rconpassword.
        NoPassword,   // No rconpassword set on the server.
        Other,        // anything else: not an answer to this question
    };
    Kind What = Kind::Other;
    std::string Value;                  // as the server holds it, colour codes removed
    std::optional<std::string> Latched; // the value waiting for the next map
};
ConsoleReading ReadConsoleAnswer(std::string_view printed, std::string_view name);

// Whether a print is the remote console refusing the password.
std::optional<ConsoleReading::Kind> PasswordRefusal(std::string_view printed);

// The lines of "cvarlist", gathered from its datagrams in the order they
// came: each variable's value by its name in lower case, and whether the
// closing "N total cvars" line has come with as many variables listed.
struct VariableList {
    std::map<std::string, std::string> Values;
    std::optional<std::size_t> Total;
    bool Complete() const { return Total && *Total == Values.size(); }
    // The value of a variable, its name in any letter case.
    std::optional<std::string> Value(std::string_view name) const;
};
VariableList ReadVariableList(std::string_view printed);
