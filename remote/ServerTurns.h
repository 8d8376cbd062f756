#pragma once

#include "Pacing.h"

#include <chrono>
#include <memory>
#include <string>

// One server's turn on this machine: every bitmaskcalc that talks to the
// server holds it for its whole command, so two of them never interleave
// their exchanges or spend each other's allowance unseen. It keeps the
// server's PaceRecord in a file of the user's runtime folder (on Windows,
// the temporary folder), locked while held and written back when let go.
class ServerTurn {
public:
    // Waits for the turn until the time given; nothing, with the reason in
    // error, when another program held it all that time. Where no file can
    // be made, the turn holds a record of its own.
    static std::unique_ptr<ServerTurn> Take(const std::string& server, std::chrono::steady_clock::time_point until,
                                            std::string& error);
    ~ServerTurn();
    ServerTurn(const ServerTurn&) = delete;
    ServerTurn& operator=(const ServerTurn&) = delete;

    PaceRecord& Record() { return record_; }

    struct File;  // the system's own (ServerTurns-posix.cpp, ServerTurns-win32.cpp)

private:
    explicit ServerTurn(std::unique_ptr<File> file);
    std::unique_ptr<File> file_;
    PaceRecord record_;
};

// The file's name for a server: its host and port, with every byte but
// letters, digits, '.' and '-' written as _XX.
std::string TurnFileName(const std::string& server);
