#pragma once

#include "ServerAnswers.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A running server, as HOST[:PORT]: a name, an IPv4 address or [IPv6].
struct ServerAddress {
    std::string Host;
    std::uint16_t Port = 29070;  // the servers these variables come from listen here by default
    std::string Shown;           // as the user gave it, for messages
};
// The address, or nothing with the reason in error.
std::optional<ServerAddress> ParseServerAddress(std::string_view text, std::string& error);

// Datagrams to and from one server, and from no one else. The one part that
// touches sockets (UdpDatagrams.cpp); tests put their own in its place.
class Datagrams {
public:
    virtual ~Datagrams() = default;
    virtual void Send(std::string_view payload) = 0;
    // The next datagram from the server, or nothing once until has passed.
    virtual std::optional<std::string> Receive(std::chrono::steady_clock::time_point until) = 0;
};
// Resolves the server's name and opens a socket to it; nothing, with the
// reason in error, when the name does not resolve or no socket opens.
std::unique_ptr<Datagrams> OpenDatagrams(const ServerAddress& server, std::string& error);

struct RemoteTiming {
    std::chrono::milliseconds Try{700};     // the wait for one answer before the request goes again
    int Tries = 4;                          // a lost datagram is sent again, up to this many times in all
    std::chrono::milliseconds Total{5000};  // the whole command's wait
};

// How an exchange ended.
enum class RemoteOutcome { Answered, NoAnswer, BadPassword, NoPassword, UnknownVariable, TooLarge };

// The engine family's out-of-band protocol over one server's datagrams: the
// public status and the remote console. One request at a time; an answer
// counts only where it names what was asked (or, for a status, carries the
// request's own challenge), so a late or repeated answer to an earlier
// request is passed over. A wrong password is never sent twice.
class RemoteConsole {
public:
    RemoteConsole(Datagrams& datagrams, std::string password, RemoteTiming timing);

    // Largest answer taken, all its datagrams together.
    static constexpr std::size_t AnswerCap = 64 * 1024;

    RemoteOutcome Status(StatusAnswer& answer);
    // The variable's value (and a value latched for the next map).
    RemoteOutcome Read(std::string_view name, ConsoleReading& reading);
    // Sends set NAME "VALUE" once and waits for nothing: its answer names
    // nothing, so only a reading after it tells what the server holds.
    void Set(std::string_view name, std::uint32_t value);
    // Every variable's value, by cvarlist: one request, several datagrams.
    RemoteOutcome List(VariableList& list);

    bool TimeLeft() const;

private:
    enum class Take { Done, More, Ignore, TooLarge, BadPassword, NoPassword, Unknown };
    template <class Accept>
    RemoteOutcome Ask(const std::string& request, Accept accept);
    std::string Console(std::string_view command) const;

    Datagrams& datagrams_;
    std::string password_;
    RemoteTiming timing_;
    std::chrono::steady_clock::time_point deadline_;
};
