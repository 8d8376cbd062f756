/*
 * Works out when the next request to a server may go, from a record that can be kept as one line
 * of text. When gives the earliest time and changes nothing; Sent has to follow each send, or the
 * next When does not count it. Learn narrows the dialects, which decide the limits that When
 * applies.
 */
#include "Pacing.h"

#include <algorithm>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t Milliseconds(Clock::time_point at)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

Clock::time_point At(std::int64_t milliseconds)
{
    return Clock::time_point(std::chrono::milliseconds(milliseconds));
}

}  // namespace

std::string PaceRecord::Text() const
{
    std::ostringstream text;
    text << "pace 1 " << LastConsoleMs << ' ' << Allowance << ' ' << AllowanceMs << ' ' << Learned << '\n';
    return text.str();
}

PaceRecord PaceRecord::FromText(std::string_view text)
{
    std::istringstream in{std::string(text)};
    std::string mark;
    int version = 0;
    PaceRecord record;
    if (!(in >> mark >> version >> record.LastConsoleMs >> record.Allowance >> record.AllowanceMs >> record.Learned) ||
        mark != "pace" || version != 1)
        return {};
    const std::int64_t now = Milliseconds(Clock::now());
    // Times ahead of now come from before a restart of the clock (a reboot).
    if (record.LastConsoleMs > now || record.AllowanceMs > now || !(record.Allowance >= 0 && record.Allowance <= Pacer::Burst))
        return {};
    // An empty set or an unknown bit widens to all dialects; the times and the allowance stay.
    if ((record.Learned & AnyDialect) == 0 || (record.Learned & ~AnyDialect) != 0)
        record.Learned = AnyDialect;
    return record;
}

double Pacer::AllowanceAt(Clock::time_point at) const
{
    // The count falls by one each Refill: 5 noted 2100 ms ago is 3 now.
    const double refilled = std::chrono::duration<double>(at - At(record_.AllowanceMs)) /
                            std::chrono::duration<double>(Refill);
    return std::max(0.0, record_.Allowance - std::max(0.0, refilled));
}

Clock::time_point Pacer::When(bool console) const
{
    const Clock::time_point now = now_();
    Clock::time_point when = now;
    if (console && (record_.Learned & Original))
        when = std::max(when, At(record_.LastConsoleMs) + ConsoleSpacing);
    if (record_.Learned & ~static_cast<Dialects>(Original)) {
        // Room for one more: the count must fall to Burst - 1 first.
        const double over = AllowanceAt(when) - (Burst - 1);
        // A full count of 9 is 1 over, so the wait grows by 1050 ms.
        if (over > 0)
            when += std::chrono::duration_cast<Clock::duration>(over * std::chrono::duration<double>(Refill));
    }
    return when;
}

void Pacer::Sent(bool console, Clock::time_point at)
{
    // Worked out before AllowanceMs moves, or the refill since then would be lost; the cap keeps
    // the count within what FromText accepts.
    record_.Allowance = std::min(Burst, AllowanceAt(at) + 1);
    record_.AllowanceMs = Milliseconds(at);
    if (console)
        record_.LastConsoleMs = Milliseconds(at);
}

void Pacer::Learn(Dialects possible)
{
    // An empty set stored in Learned would leave When with no limit to apply.
    if (!possible)
        return;
    // An answer that no dialect still possible could give: the server was
    // replaced, or what was known is wrong. Believe the answer.
    const Dialects both = record_.Learned & possible;
    record_.Learned = both ? both : possible;
}
