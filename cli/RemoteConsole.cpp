/*
 * Sends requests to one game server as datagrams and sorts what comes back until an answer fits, a
 * refusal comes or the time is up. Status, Read and List each hand Ask a request and a function
 * that judges each text; Ask does the sending, the waiting and the size limit, and the judging
 * function stores the result through the caller's reference. Set goes round Ask and waits for
 * nothing. The deadline is fixed when the object is built, so all its exchanges share one total
 * wait.
 */
#include "RemoteConsole.h"

#include <algorithm>
#include <cctype>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

// A status answer carries the challenge its request gave: a fresh one each time.
std::string Challenge()
{
    static constexpr char digits[] = "0123456789abcdef";
    std::random_device random;
    std::string challenge;
    for (int i = 0; i < 12; ++i)
        challenge += digits[random() % 16];
    return challenge;
}

bool AllDigits(std::string_view text)
{
    // all_of holds for no characters at all, so the empty text is refused by itself. Signs and
    // blanks fail here too, which stoul would accept.
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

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
        // For "[::1]:29071" close is 4: the host is the 3 characters from 1, "::1", and the port
        // begins at 6, past the colon. For "[::1]" nothing follows, so the default port stays.
        host = text.substr(1, close - 1);
        if (close + 1 < text.size())
            port = text.substr(close + 2);
    } else if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
        if (text.find(':', colon + 1) != std::string_view::npos) {
            error = "an IPv6 address goes in brackets: [" + std::string(text) + "]";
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
        // Five digits at most keep stoul from overflowing; a port that is empty, longer or not all
        // digits becomes 0 and fails the range test. So "host:" is an error and does not fall back
        // to the default port.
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

RemoteConsole::RemoteConsole(Datagrams& datagrams, std::string password, RemoteTiming timing)
    : datagrams_(datagrams), password_(std::move(password)), timing_(timing), deadline_(Clock::now() + timing.Total)
{
}

bool RemoteConsole::TimeLeft() const
{
    return Clock::now() < deadline_;
}

std::string RemoteConsole::Console(std::string_view command) const
{
    return "rcon " + password_ + " " + std::string(command);
}

template <class Accept>
RemoteOutcome RemoteConsole::Ask(const std::string& request, Accept accept)
{
    const std::string payload = "\xff\xff\xff\xff" + request;
    // Counts over all tries and before a datagram is judged, so passed-over ones use up the cap as
    // well.
    std::size_t taken = 0;
    for (int attempt = 0; attempt < timing_.Tries && Clock::now() < deadline_; ++attempt) {
        datagrams_.Send(payload);
        // A try does not wait past the total: with the default times, one begun 4600 ms after
        // construction waits 400 ms, not 700.
        const Clock::time_point until = std::min(Clock::now() + timing_.Try, deadline_);
        while (const std::optional<std::string> datagram = datagrams_.Receive(until)) {
            taken += datagram->size();
            if (taken > AnswerCap)
                return RemoteOutcome::TooLarge;
            const std::optional<std::string_view> text = OutOfBandText(*datagram);
            if (!text)
                continue;
            switch (accept(*text)) {
            case Take::Done:
                return RemoteOutcome::Answered;
            case Take::TooLarge:
                return RemoteOutcome::TooLarge;
            case Take::BadPassword:
                return RemoteOutcome::BadPassword;
            case Take::NoPassword:
                return RemoteOutcome::NoPassword;
            case Take::Unknown:
                return RemoteOutcome::UnknownVariable;
            // Both keep waiting within the same try and do not move its end, so a list whose
            // pieces take longer than one try is asked for again.
            case Take::More:
            case Take::Ignore:
                break;
            }
        }
    }
    return RemoteOutcome::NoAnswer;
}

RemoteOutcome RemoteConsole::Status(StatusAnswer& answer)
{
    const std::string challenge = Challenge();
    return Ask("getstatus " + challenge, [&](std::string_view text) {
        std::optional<StatusAnswer> status = ReadStatusAnswer(text);
        if (!status || status->Value("challenge") != challenge)
            return Take::Ignore;
        answer = std::move(*status);
        return Take::Done;
    });
}

RemoteOutcome RemoteConsole::Read(std::string_view name, ConsoleReading& reading)
{
    return Ask(Console(name), [&](std::string_view text) {
        const std::optional<std::string_view> printed = PrintedText(text);
        if (!printed)
            return Take::Ignore;
        // Overwritten by each print, also by one then passed over, so reading counts only when the
        // outcome is Answered.
        reading = ReadConsoleAnswer(*printed, name);
        switch (reading.What) {
        case ConsoleReading::Kind::Value:
            return Take::Done;
        case ConsoleReading::Kind::Unknown:
            return Take::Unknown;
        case ConsoleReading::Kind::BadPassword:
            return Take::BadPassword;
        case ConsoleReading::Kind::NoPassword:
            return Take::NoPassword;
        case ConsoleReading::Kind::Other:
            break;
        }
        return Take::Ignore;
    });
}

void RemoteConsole::Set(std::string_view name, std::uint32_t value)
{
    // Nothing but a name and plain digits: the console would read more.
    datagrams_.Send("\xff\xff\xff\xff" + Console("set " + std::string(name) + " \"" + std::to_string(value) + "\""));
}

RemoteOutcome RemoteConsole::List(VariableList& list)
{
    // Kept over datagrams and tries, since a line may be split between two datagrams; the whole is
    // read anew each time. Variables that come twice after a repeated request fall on the same
    // keys and are counted once.
    std::string gathered;
    return Ask(Console("cvarlist"), [&](std::string_view text) {
        const std::optional<std::string_view> printed = PrintedText(text);
        if (!printed)
            return Take::Ignore;
        if (const auto refusal = PasswordRefusal(*printed))
            return *refusal == ConsoleReading::Kind::BadPassword ? Take::BadPassword : Take::NoPassword;
        gathered += *printed;
        list = ReadVariableList(gathered);
        return list.Complete() ? Take::Done : Take::More;
    });
}
