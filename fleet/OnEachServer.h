#pragma once

#include "ServersFile.h"
#include "Voice.h"

#include <asio/awaitable.hpp>
#include <nlohmann/json.hpp>

#include <functional>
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

// A complaint found before the exchange (a password that cannot be sent,
// say), as that server's failure.
asio::awaitable<int> FailedBefore(const std::string& error, const Voice& voice);

}  // namespace Fleet
