#include "RemoteConsole.h"

#include "SystemRandom.h"

#include <asio/ip/address_v6.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <set>

namespace {

using Clock = std::chrono::steady_clock;

// A status answer carries the challenge its request gave: a fresh one each
// time, from the system's randomness, drawn for many challenges at once.
std::string Challenge()
{
    static constexpr char digits[] = "0123456789abcdef";
    static unsigned char pool[256];
    static std::size_t left = 0;
    constexpr std::size_t bytes = 8;  // 16 digits
    if (left < bytes) {
        if (!SystemRandom(pool, sizeof pool))
            throw std::runtime_error("the system gives no randomness for the status challenge");
        left = sizeof pool;
    }
    std::string challenge;
    for (std::size_t i = 0; i < bytes; ++i) {
        const unsigned char byte = pool[--left];
        pool[left] = 0;  // each drawn once
        challenge += digits[byte >> 4];
        challenge += digits[byte & 15];
    }
    return challenge;
}

// What a datagram's print says about name; nothing where it is no print.
std::optional<ConsoleReading> PrintedReading(std::string_view text, std::string_view name)
{
    const std::optional<std::string_view> printed = PrintedText(text);
    if (!printed)
        return std::nullopt;
    return ReadConsoleAnswer(*printed, name);
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// An IPv6 address, written as one (no zone: the words may show it).
bool IsIPv6(std::string_view text)
{
    std::error_code error;
    return text.find_first_not_of("0123456789abcdefABCDEF:.") == std::string_view::npos &&
           (asio::ip::make_address_v6(std::string(text), error), !error);
}

bool IsPort(std::string_view text)
{
    if (!AllDigits(text) || text.size() > 5)
        return false;
    const unsigned long number = std::stoul(std::string(text));
    return number >= 1 && number <= 65535;
}

// Colons without brackets: the brackets as they would be meant, the whole
// an address or all but a last ":PORT", and no guess where neither is one.
std::string Unbracketed(std::string_view text)
{
    const std::size_t last = text.rfind(':');
    const std::string whole(text), head(text.substr(0, last)), port(text.substr(last + 1));
    const bool ported = IsPort(port) && IsIPv6(head);
    if (IsIPv6(text))
        return "an IPv6 address goes in brackets: [" + whole + "]" +
               (ported ? ", or [" + head + "]:" + port + " for port " + port + " of " + head : "");
    if (ported)
        return "an IPv6 address goes in brackets, with the port after them: [" + head + "]:" + port;
    return "an IPv6 address goes in brackets, with any port after them: [ADDRESS]:PORT";
}

}  // namespace

asio::awaitable<void> WaitUntil(std::chrono::steady_clock::time_point until)
{
    asio::steady_timer timer(co_await asio::this_coro::executor, until);
    co_await timer.async_wait(asio::use_awaitable);
}

std::optional<ServerAddress> ParseServerAddress(std::string_view text, std::string& error)
{
    ServerAddress server;
    server.Shown = std::string(text);
    std::string_view host = text;
    std::optional<std::string_view> port;
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos || (close + 1 < text.size() && text[close + 1] != ':')) {
            error = "an IPv6 address goes in brackets, with any port after them: [ADDRESS]:PORT";
            return std::nullopt;
        }
        host = text.substr(1, close - 1);
        if (close + 1 < text.size())
            port = text.substr(close + 2);
    } else if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
        if (text.find(':', colon + 1) != std::string_view::npos) {
            error = Unbracketed(text);
            return std::nullopt;
        }
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    if (host.empty()) {
        error = "no host name or address";
        return std::nullopt;
    }
    if (port) {
        const unsigned long number = AllDigits(*port) && port->size() <= 5 ? std::stoul(std::string(*port)) : 0;
        if (number < 1 || number > 65535) {
            error = "the port is a number from 1 to 65535";
            return std::nullopt;
        }
        server.Port = static_cast<std::uint16_t>(number);
    }
    server.Host = std::string(host);
    return server;
}

RemoteConsole::RemoteConsole(Datagrams& datagrams, std::string password, RemoteTiming timing, PaceRecord* record)
    : datagrams_(datagrams),
      password_(std::move(password)),
      timing_(timing),
      start_(Clock::now()),
      deadline_(start_ + timing.Total),
      pacer_(record ? *record : ownRecord_)
{
}

// A refusal of the password, as a judge's verdict.
RemoteConsole::Take RemoteConsole::Refused(ConsoleReading::Kind refusal)
{
    return refusal == ConsoleReading::Kind::BadPassword ? Take::BadPassword : Take::NoPassword;
}

bool RemoteConsole::TimeLeft() const
{
    return Clock::now() < deadline_;
}

Clock::duration RemoteConsole::Waited() const
{
    return Clock::now() - start_;
}

std::string RemoteConsole::Console(std::string_view command) const
{
    return "rcon " + password_ + " " + std::string(command);
}

asio::awaitable<bool> RemoteConsole::WaitForPace(bool console)
{
    const Clock::time_point when = pacer_.When(console);
    if (when >= deadline_)
        co_return false;
    if (when > Clock::now())
        co_await WaitUntil(when);
    co_return true;
}

asio::awaitable<void> RemoteConsole::Drain()
{
    // (A co_await in a loop's condition is miscompiled by GCC 12.)
    for (;;) {
        const std::optional<std::string> waiting = co_await datagrams_.Receive(Clock::now());
        if (!waiting)
            break;
    }
}

// How long to wait after an answer that looks whole for more of it: the
// datagrams of one answer leave the server together.
Clock::duration RemoteConsole::Linger() const
{
    return std::clamp<Clock::duration>(3 * trip_, std::chrono::milliseconds(20), std::chrono::milliseconds(200));
}

// Sends the request, again after each try's wait until the total is spent
// (or only once), and hands each out-of-band text that comes to the judge;
// a call with no text tells the judge a whole answer has had its quiet.
template <class Judge>
asio::awaitable<RemoteOutcome> RemoteConsole::Ask(std::string request, bool console, bool once, Judge judge)
{
    const std::string payload = "\xff\xff\xff\xff" + request;
    pacedOut_ = false;
    for (bool tried = false;; tried = true) {
        if (!co_await WaitForPace(console)) {
            // Never sent at all: no silence of the server's to report.
            pacedOut_ = !tried;
            break;
        }
        co_await Drain();
        datagrams_.Send(payload);
        const Clock::time_point sent = Clock::now();
        pacer_.Sent(console, sent);
        std::size_t taken = 0;
        bool answered = false;
        bool whole = false;
        Clock::time_point until = std::min(sent + timing_.Try, deadline_);
        for (;;) {
            const std::optional<std::string> datagram = co_await datagrams_.Receive(until);
            std::optional<std::string_view> text;
            if (datagram) {
                taken += datagram->size();
                if (taken > AnswerCap)
                    co_return RemoteOutcome::TooLarge;
                text = OutOfBandText(*datagram);
                if (!text)
                    continue;
            } else if (!whole) {
                break;
            }
            const Take take = judge(text);
            // Heard: the server answered this request, whatever it said.
            if (datagram && take != Take::Ignore) {
                if (!answered)
                    trip_ = Clock::now() - sent;
                answered = heard_ = true;
            }
            switch (take) {
            case Take::Done:
                co_return RemoteOutcome::Answered;
            case Take::Whole:
                whole = true;
                until = std::min(Clock::now() + Linger(), deadline_);
                break;
            case Take::BadPassword:
                co_return RemoteOutcome::BadPassword;
            case Take::NoPassword:
                co_return RemoteOutcome::NoPassword;
            case Take::Unknown:
                co_return RemoteOutcome::UnknownVariable;
            case Take::Again:
            case Take::More:
            case Take::Ignore:
                break;
            }
            if (!datagram)
                break;  // a whole answer's quiet that did not end it: this try is over, the request goes again
        }
        if (once)
            break;
        // Nothing heard from this address yet: the name's next one may answer.
        if (!heard_)
            datagrams_.NextAddress();
    }
    co_return RemoteOutcome::NoAnswer;
}

asio::awaitable<RemoteOutcome> RemoteConsole::Status(StatusAnswer& answer)
{
    const std::string challenge = Challenge();
    co_return co_await Ask("getstatus " + challenge, false, false, [&](std::optional<std::string_view> text) {
        if (!text)
            return Take::Done;
        std::optional<StatusAnswer> status = ReadStatusAnswer(*text);
        if (!status || status->Value("challenge") != challenge)
            return Take::Ignore;
        answer = std::move(*status);
        return Take::Done;
    });
}

// Every engine but the originals has print NAME, and says in its own words
// when NAME is no variable. So print asks first wherever the server may be
// another: what it answers tells the dialect, never when it answers (a
// network may hold back or reorder any datagram). The originals take a
// bare NAME; an empty or broadcast answer to print says the server is one.
asio::awaitable<RemoteOutcome> RemoteConsole::Read(std::string_view name, ConsoleReading& reading)
{
    if (pacer_.Learned() != Original) {
        bool noPrint = false;
        const RemoteOutcome outcome = co_await PrintRead(name, reading, noPrint);
        if (!noPrint)
            co_return outcome;
    }
    co_return co_await BareRead(name, reading);
}

asio::awaitable<RemoteOutcome> RemoteConsole::PrintRead(std::string_view name, ConsoleReading& reading, bool& noPrint)
{
    const std::string command = "print " + std::string(name);
    bool emptySeen = false;
    using Kind = ConsoleReading::Kind;
    co_return co_await Ask(Console(command), true, false, [&](std::optional<std::string_view> text) {
        if (!text) {
            if (!emptySeen)
                return Take::Again;
            // Only an end mark: the originals' answer to a command they lack.
            noPrint = true;
            pacer_.Learn(Original);
            return Take::Done;
        }
        const std::optional<ConsoleReading> reads = PrintedReading(*text, name);
        if (!reads)
            return Take::Ignore;
        const ConsoleReading& part = *reads;
        switch (part.What) {
        case Kind::Value:
            reading = part;
            // An answer to print: no original's.
            pacer_.Learn(part.From & ~static_cast<Dialects>(Original));
            return Take::Done;
        case Kind::Unknown:
            pacer_.Learn(part.From & ~static_cast<Dialects>(Original));
            return Take::Unknown;
        case Kind::BadPassword:
        case Kind::NoPassword:
            pacer_.Learn(part.From);
            return Refused(part.What);
        case Kind::Empty:
            emptySeen = true;
            return Take::Whole;
        case Kind::Latched:
        case Kind::Other:
            break;
        }
        // The originals broadcast the command they do not know.
        if (PrintedReading(*text, command)->What == Kind::Unknown) {
            noPrint = true;
            pacer_.Learn(Original);
            return Take::Done;
        }
        return Take::Ignore;
    });
}

// A bare NAME, as the originals answer it: the value, a latched line and an
// end mark, a datagram each, in whatever order the network brings them.
asio::awaitable<RemoteOutcome> RemoteConsole::BareRead(std::string_view name, ConsoleReading& reading)
{
    int emptyAnswers = 0;
    bool valueSeen = false;
    bool endSeen = false;
    std::optional<std::string> latched;  // a latched line that came before its value
    using Kind = ConsoleReading::Kind;
    co_return co_await Ask(Console(name), true, false, [&](std::optional<std::string_view> text) {
        if (!text) {
            if (valueSeen)
                return Take::Done;
            // Nothing printed, and nothing after it: an unknown name on some
            // servers, or an earlier answer's end. Only twice in a row tells.
            endSeen = false;
            latched.reset();
            return ++emptyAnswers >= 2 ? Take::Unknown : Take::Again;
        }
        const std::optional<ConsoleReading> reads = PrintedReading(*text, name);
        if (!reads)
            return Take::Ignore;
        const ConsoleReading& part = *reads;
        switch (part.What) {
        case Kind::Value:
            reading = part;
            if (!reading.Latched)
                reading.Latched = latched;
            valueSeen = true;
            pacer_.Learn(part.From);
            return reading.Latched && endSeen ? Take::Done : Take::Whole;
        case Kind::Latched:
            if (!valueSeen) {
                latched = part.Latched;
                return Take::More;
            }
            reading.Latched = part.Latched;
            return endSeen ? Take::Done : Take::Whole;
        case Kind::Empty:
            endSeen = true;
            return valueSeen && reading.Latched ? Take::Done : Take::Whole;
        case Kind::Unknown:
            pacer_.Learn(part.From);
            return Take::Unknown;
        case Kind::BadPassword:
        case Kind::NoPassword:
            pacer_.Learn(part.From);
            return Refused(part.What);
        case Kind::Other:
            break;
        }
        return Take::Ignore;
    });
}

asio::awaitable<RemoteOutcome> RemoteConsole::Set(std::string_view name, std::uint32_t value, bool& latched)
{
    latched = false;
    // Nothing but a name and plain digits: the console would read more.
    const std::string command = "set " + std::string(name) + " \"" + std::to_string(value) + "\"";
    co_return co_await Ask(Console(command), true, true, [&](std::optional<std::string_view> text) {
        if (!text)
            return Take::Done;
        const std::optional<std::string_view> printed = PrintedText(*text);
        if (!printed)
            return Take::Ignore;
        if (const auto refusal = PasswordRefusal(*printed))
            return Refused(*refusal);
        if (printed->empty())
            return Take::Done;
        latched = latched || SetIsLatched(*printed);
        return pacer_.Learned() & Original ? Take::Whole : Take::Done;
    });
}

asio::awaitable<RemoteOutcome> RemoteConsole::List(VariableList& list)
{
    std::set<std::string> seen;
    std::optional<std::size_t> lastCount;
    co_return co_await Ask(Console("cvarlist"), true, false, [&](std::optional<std::string_view> text) {
        if (!text) {
            // The closing line came, yet rows are missing: lost on the way,
            // or the server counts rows it does not print. The same count
            // twice tells the second.
            if (lastCount == list.Values.size())
                return Take::Done;
            lastCount = list.Values.size();
            list = {};
            seen.clear();
            return Take::Again;
        }
        const std::optional<std::string_view> printed = PrintedText(*text);
        if (!printed)
            return Take::Ignore;
        if (const auto refusal = PasswordRefusal(*printed))
            return Refused(*refusal);
        // A datagram the network repeated says nothing new.
        if (!seen.insert(std::string(*printed)).second)
            return Take::Ignore;
        AddVariableRows(*printed, list);
        if (list.Complete()) {
            pacer_.Learn(list.From);
            return Take::Done;
        }
        return list.Total ? Take::Whole : Take::More;
    });
}

asio::awaitable<RemoteOutcome> RemoteConsole::ListMatching(std::string_view prefix, VariableList& list)
{
    // The originals end every answer with an empty print; the rows before
    // it, a datagram each, may come after it on a network that reorders.
    bool ended = false;
    co_return co_await Ask(Console("cvarlist " + std::string(prefix) + "*"), true, false, [&](std::optional<std::string_view> text) {
        if (!text)
            return Take::Done;
        const std::optional<std::string_view> printed = PrintedText(*text);
        if (!printed)
            return Take::Ignore;
        if (const auto refusal = PasswordRefusal(*printed))
            return Refused(*refusal);
        AddVariableRows(*printed, list);
        ended = ended || printed->empty();
        return ended ? Take::Whole : Take::More;
    });
}
