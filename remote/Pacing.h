#pragma once

#include "ServerAnswers.h"

#include <chrono>
#include <cstdint>
#include <string>

// What this machine has lately sent one server, and what it has learned of
// it. Every bitmaskcalc on the machine shares it (ServerTurns.h), so that
// together they stay within the server's limits, which count addresses,
// not programs. Times are the steady clock's, which all processes share.
struct PaceRecord {
    std::int64_t LastConsoleMs = 0;  // the last remote console command sent
    double Allowance = 0;            // requests the server still counts against this address
    std::int64_t AllowanceMs = 0;    // when it was that
    Dialects Learned = AnyDialect;   // the dialects the server's answers left possible

    // One line of text, and back; a record that does not read is a fresh one.
    std::string Text() const;
    static PaceRecord FromText(std::string_view text);
};

// When a request may go, for whichever dialects the server may speak:
// the originals drop any remote console command within 500 ms of the last
// one, from anyone, without a word; the others take a burst of 10 requests
// from one address, then one a second, and drop the rest as silently.
class Pacer {
public:
    using Clock = std::chrono::steady_clock;
    using Now = Clock::time_point (*)();
    // now: the clock read, the steady clock's unless a test steps its own.
    explicit Pacer(PaceRecord& record, Now now = Clock::now) : record_(record), now_(now) {}

    static constexpr std::chrono::milliseconds ConsoleSpacing{550};  // 500 ms and a margin for the clocks
    static constexpr double Burst = 9;                               // one below the servers' 10
    static constexpr std::chrono::milliseconds Refill{1050};         // one request back a second, and a margin

    Clock::time_point When(bool console) const;
    void Sent(bool console, Clock::time_point at);
    // What the answers have told of the server's dialect.
    void Learn(Dialects possible);
    Dialects Learned() const { return record_.Learned; }

private:
    double AllowanceAt(Clock::time_point at) const;
    PaceRecord& record_;
    Now now_;
};
