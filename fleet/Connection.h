#pragma once

#include "ServersFile.h"
#include "Voice.h"

#include "RemoteConsole.h"
#include "ServerTurns.h"

#include <asio/awaitable.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace Fleet {

// A server to talk to: its socket, its turn among this machine's programs
// and its console, or the exit status of why not.
struct Connection {
    explicit Connection(const Voice& voice) : Err(voice.Err) {}
    ServerAddress Address;
    std::unique_ptr<ServerTurn> Turn;
    std::unique_ptr<Datagrams> Socket;
    std::unique_ptr<RemoteConsole> Console;
    std::string Where;  // "SERVER: " as the user gave it, fit for a terminal
    std::ostream& Err;
};
// Opens the socket and takes the turn, within timeout seconds in all.
asio::awaitable<int> Connect(const Target& target, double timeout, std::string password, Connection& connection);
// Each way an exchange can fail, in its own words; ServerFailed.
int Failed(const Connection& connection, RemoteOutcome outcome, std::string_view variable = {});

}  // namespace Fleet
