#pragma once

#include "Pacing.h"

#include <asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

// The file that holds one server's PaceRecord, one per system
// (ServerTurns-posix.cpp, ServerTurns-win32.cpp): in the user's runtime
// folder on POSIX systems, the temporary folder on Windows. Closing it lets
// go of its lock.
class TurnFile {
public:
    enum class Lock { Held, Busy, Failed };
    // The file of that name in the folder for turns; nothing where no file can be made.
    static std::unique_ptr<TurnFile> Open(const std::string& name);
    ~TurnFile();
    TurnFile(const TurnFile&) = delete;
    TurnFile& operator=(const TurnFile&) = delete;

    Lock TryLock();
    std::string Read();
    void Replace(const std::string& text);

private:
    explicit TurnFile(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_;  // a file descriptor, or a Windows HANDLE
};

// One server's turn on this machine: every bitmaskcalc that talks to the
// server holds it for its whole command, so two of them never interleave
// their exchanges or spend each other's allowance unseen. It keeps the
// server's PaceRecord in its TurnFile, locked while held and written back
// when let go.
class ServerTurn {
public:
    // Waits for the turn until the time given, on the event loop; nothing,
    // with the reason in error, when another program held it all that time.
    // Where no file can be made or locked, the turn holds a record of its own.
    static asio::awaitable<std::unique_ptr<ServerTurn>> Take(std::string server,
                                                             std::chrono::steady_clock::time_point until,
                                                             std::string& error);
    ~ServerTurn();
    ServerTurn(const ServerTurn&) = delete;
    ServerTurn& operator=(const ServerTurn&) = delete;

    PaceRecord& Record() { return record_; }

private:
    explicit ServerTurn(std::unique_ptr<TurnFile> file) : file_(std::move(file)) {}
    std::unique_ptr<TurnFile> file_;
    PaceRecord record_;
};

// The file's name for a server: its host and port, in lower case, with
// every byte but letters, digits, '.' and '-' written as _XX.
std::string TurnFileName(const std::string& server);
