#pragma once

#include "ServersFile.h"
#include "Voice.h"

#include <asio/awaitable.hpp>
#include <asio/io_context.hpp>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Fleet {

// What a command does on one server: its exit status. Its lines go to the
// voice; with several servers and --json, its record into record.
using ServerJob =
    std::function<asio::awaitable<int>(const Target& target, const Voice& voice, nlohmann::json* record)>;

// Runs a command on every target at once, on one event loop: each keeps its
// own pace, turn and timeout, so the whole takes about as long as the
// slowest. Each one's lines come together, in the order given, as soon as
// it and those before it are done; with several, the last lines say how
// many succeeded and which failed, each with its reason. The exit status is
// the worst of the servers'.
int OnEachServer(const std::vector<Target>& targets, bool asJson, const ServerJob& job);

// The same on a loop of the caller's (a page server's): each server's
// lines, status and record handed to ended as soon as it is done, in the
// order they end, so a slow one holds back none of the others. As many at
// once as the limit on open files allows; started as loop runs.
struct ServerEnded {
    std::size_t Index = 0;
    int Status = ServerFailed;
    std::string Out, Err;
    nlohmann::json Record;
};
void StartOnEachServer(asio::io_context& loop, std::shared_ptr<const std::vector<Target>> targets, bool asJson,
                       ServerJob job, std::function<void(ServerEnded)> ended);

// Why a server failed, from its lines on standard error: the last, without
// the server's name or the program's.
std::string WhyFailed(const std::string& complaints, const Target& target);

// A complaint found before the exchange (a password that cannot be sent,
// say), as that server's failure, on a line of its own name (the words
// kept: it runs after its caller returns).
asio::awaitable<int> FailedBefore(std::string error, const Target& target, const Voice& voice);

}  // namespace Fleet
