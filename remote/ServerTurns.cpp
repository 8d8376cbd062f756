/*
 * Lets separate runs of the program take turns at one server. Take opens the server's file, polls
 * its lock without blocking the event loop, then loads the pacing record, which the destructor
 * stores again. The lock must be held from that read to that write, or one run would overwrite
 * what another recorded.
 */
#include "ServerTurns.h"

#include "RemoteConsole.h"

#include <cctype>
#include <cstdio>

std::string TurnFileName(const std::string& server)
{
    std::string name = "server-";
    for (const unsigned char c : server) {
        if (std::isalnum(c) || c == '.' || c == '-') {
            name += static_cast<char>(std::tolower(c));
        } else {
            char escaped[4];
            // "Host:80" becomes "server-host_3A80"; an underscore itself becomes _5F, so an escape
            // can't be mistaken for plain text.
            std::snprintf(escaped, sizeof escaped, "_%02X", c);
            name += escaped;
        }
    }
    return name;
}

asio::awaitable<std::unique_ptr<ServerTurn>> ServerTurn::Take(std::string server,
                                                              std::chrono::steady_clock::time_point until, std::string& error)
{
    std::unique_ptr<TurnFile> file = TurnFile::Open(TurnFileName(server));
    for (TurnFile::Lock lock; file && (lock = file->TryLock()) != TurnFile::Lock::Held;) {
        // Dropping the file ends the loop, and the turn goes on with a default record that is
        // neither loaded nor saved.
        if (lock == TurnFile::Lock::Failed) {
            file.reset();
        } else if (std::chrono::steady_clock::now() >= until) {
            error = "another bitmaskcalc kept talking to this server all the time given";
            co_return nullptr;
        } else {
            co_await WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(10));
        }
    }
    auto turn = std::unique_ptr<ServerTurn>(new ServerTurn(std::move(file)));
    if (turn->file_)
        turn->record_ = PaceRecord::FromText(turn->file_->Read());
    co_return turn;
}

ServerTurn::~ServerTurn()
{
    // The body runs before file_ is destroyed, so the record is written while the lock is still
    // held.
    if (file_)
        file_->Replace(record_.Text());
}
