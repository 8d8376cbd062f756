#pragma once

#include "Pacing.h"
#include "ServerAnswers.h"

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>

#include <chrono>
#include <cstdint>
#include <exception>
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

// Every exchange is a coroutine on one event loop (Asio's), so that one
// command talks to many servers at once: a wait holds up no other server.

// Waits on the event loop, not the thread.
asio::awaitable<void> WaitUntil(std::chrono::steady_clock::time_point until);

// Runs work on an event loop of its own to its end: one exchange by itself.
template <class T>
T RunAlone(asio::awaitable<T> work)
{
    asio::io_context loop;
    std::optional<T> result;
    std::exception_ptr failure;
    asio::co_spawn(loop, std::move(work), [&](std::exception_ptr thrown, T value) {
        failure = thrown;
        result = std::move(value);
    });
    loop.run();
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

// Datagrams to and from one server, and from no one else. The one part that
// touches sockets (UdpDatagrams.cpp); tests put their own in its place.
class Datagrams {
public:
    virtual ~Datagrams() = default;
    virtual void Send(std::string_view payload) = 0;
    // The next datagram from the server, or nothing once until has passed.
    virtual asio::awaitable<std::optional<std::string>> Receive(std::chrono::steady_clock::time_point until) = 0;
    // Turns to the next address the server's name resolved to (round and
    // round); false where there is no other.
    virtual bool NextAddress() { return false; }
    // The address asked first, as ADDRESS:PORT or [ADDRESS]:PORT, whatever
    // name the user gave it by; empty where there is none to tell.
    virtual std::string Address() const { return {}; }
};
// Resolves the server's name and opens a socket to it on the loop that
// executor runs; nothing, with the reason in error, when the name does not
// resolve or no socket opens.
std::unique_ptr<Datagrams> OpenDatagrams(const asio::any_io_executor& executor, const ServerAddress& server,
                                         std::string& error);

struct RemoteTiming {
    std::chrono::milliseconds Try{700};     // the wait for one answer before the request goes again
    std::chrono::milliseconds Total{5000};  // the whole command's wait
};

// How an exchange ended.
enum class RemoteOutcome { Answered, NoAnswer, BadPassword, NoPassword, UnknownVariable, TooLarge };

// The engine family's out-of-band protocol over one server's datagrams: the
// public status and the remote console, in any of the consoles' dialects.
// One request at a time, paced to the server's limits; an answer counts
// only where it names what was asked (or, for a status, carries the
// request's own challenge), and datagrams that were waiting before a
// request are dropped unread. A wrong password is never sent twice.
class RemoteConsole {
public:
    // The record is shared with the other programs that talk to the server
    // (ServerTurns.h); without one, the console keeps its own.
    RemoteConsole(Datagrams& datagrams, std::string password, RemoteTiming timing, PaceRecord* record = nullptr);

    // Largest answer taken, all the datagrams of one try together.
    static constexpr std::size_t AnswerCap = 64 * 1024;

    // Each exchange is awaited; what it takes by reference must live until it ends.
    asio::awaitable<RemoteOutcome> Status(StatusAnswer& answer);
    // The variable's value (and a value latched for the next map).
    asio::awaitable<RemoteOutcome> Read(std::string_view name, ConsoleReading& reading);
    // Sends set NAME "VALUE" once and waits a little for its answer, which
    // names nothing: only a reading after it tells what the server holds.
    // latched tells whether the server said the value waits for the next map.
    asio::awaitable<RemoteOutcome> Set(std::string_view name, std::uint32_t value, bool& latched);
    // Every variable's value, by cvarlist: one request, many datagrams.
    asio::awaitable<RemoteOutcome> List(VariableList& list);
    // The variables whose names start with prefix, by cvarlist PREFIX*, on
    // the servers that end each answer with an empty print (the originals).
    asio::awaitable<RemoteOutcome> ListMatching(std::string_view prefix, VariableList& list);
    // Whether a cvarlist is cheap here: on the originals it is a datagram
    // for each column of each row, so variables are read one by one there.
    bool ListsCheaply() const { return !(pacer_.Learned() & Original); }

    bool TimeLeft() const;
    // Whether the server has answered any request yet, and the time waited since the start.
    bool Heard() const { return heard_; }
    // Whether the last NoAnswer came of the server's pace, not of its
    // silence: the request was due only after the time given ran out, so
    // it was never sent.
    bool PacedOut() const { return pacedOut_; }
    std::chrono::steady_clock::duration Waited() const;
    Dialects Speaks() const { return pacer_.Learned(); }

private:
    enum class Take { Done, Whole, More, Ignore, Again, BadPassword, NoPassword, Unknown };
    static Take Refused(ConsoleReading::Kind refusal);
    asio::awaitable<RemoteOutcome> PrintRead(std::string_view name, ConsoleReading& reading, bool& noPrint);
    asio::awaitable<RemoteOutcome> BareRead(std::string_view name, ConsoleReading& reading);
    template <class Judge>
    asio::awaitable<RemoteOutcome> Ask(std::string request, bool console, bool once, Judge judge);
    std::string Console(std::string_view command) const;
    asio::awaitable<bool> WaitForPace(bool console);
    asio::awaitable<void> Drain();
    std::chrono::steady_clock::duration Linger() const;

    Datagrams& datagrams_;
    std::string password_;
    RemoteTiming timing_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point deadline_;
    PaceRecord ownRecord_;
    Pacer pacer_;
    bool heard_ = false;
    bool pacedOut_ = false;
    std::chrono::steady_clock::duration trip_{};
};
