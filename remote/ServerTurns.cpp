#include "ServerTurns.h"

#include <cctype>
#include <cstdio>
#include <thread>

std::string TurnFileName(const std::string& server)
{
    std::string name = "server-";
    for (const unsigned char c : server) {
        if (std::isalnum(c) || c == '.' || c == '-') {
            name += static_cast<char>(std::tolower(c));
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "_%02X", c);
            name += escaped;
        }
    }
    return name;
}

std::unique_ptr<ServerTurn> ServerTurn::Take(const std::string& server, std::chrono::steady_clock::time_point until,
                                             std::string& error)
{
    std::unique_ptr<TurnFile> file = TurnFile::Open(TurnFileName(server));
    for (TurnFile::Lock lock; file && (lock = file->TryLock()) != TurnFile::Lock::Held;) {
        if (lock == TurnFile::Lock::Failed) {
            file.reset();
        } else if (std::chrono::steady_clock::now() >= until) {
            error = "another bitmaskcalc kept talking to this server all the time given";
            return nullptr;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    auto turn = std::unique_ptr<ServerTurn>(new ServerTurn(std::move(file)));
    if (turn->file_)
        turn->record_ = PaceRecord::FromText(turn->file_->Read());
    return turn;
}

ServerTurn::~ServerTurn()
{
    if (file_)
        file_->Replace(record_.Text());
}
