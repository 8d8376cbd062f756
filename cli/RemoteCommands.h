#pragma once

// What the commands that talk to running servers share: the SERVER words
// and their options, each server's password, a connection with its turn,
// the words for each way an exchange fails, and the runner that talks to
// every server named at once, on one event loop.
#include "Commands.h"

#include "RemoteConsole.h"
#include "ServerTurns.h"
#include "ServersFile.h"

#include <asio/awaitable.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Commands {

struct ServerOptions {
    std::vector<std::string> Servers;
    std::string Server;  // where a command takes one SERVER word (apply: NAME follows it)
    std::string ServersFile;
    std::string PasswordFile;
    double Timeout = 5;
    // The servers named, once resolved.
    std::vector<Target> Targets;
};
// Declares SERVER (several words where several), --servers, --password-file and --timeout.
void AddServerOptions(CLI::App& command, ServerOptions& options, bool several);
// The servers the words name, from the servers file where they are names.
int ResolveServers(ServerOptions& options);

// A server's password: --password-file, else its entry in the servers
// file, else the environment, else (where asked for) typed on the terminal,
// once for all the servers that need it; nothing without an error where
// none is given. It never appears in a message.
std::optional<std::string> Password(const ServerOptions& options, const Target& target, bool ask, std::string& error);
// Each server's password, found before any is asked, so that one typed on
// the terminal is typed once, before the exchanges begin.
struct Passwords {
    std::vector<std::optional<std::string>> Given;
    std::vector<std::string> Errors;
};
Passwords PasswordsOf(const ServerOptions& options, bool ask);
// The password's complaint, as a server's failure.
asio::awaitable<int> PasswordFailure(const std::string& error, const Voice& voice);

// A server to talk to, or the exit status of why not.
struct Connection {
    explicit Connection(const Voice& voice) : Out(voice.Out), Err(voice.Err) {}
    ServerAddress Address;
    std::unique_ptr<ServerTurn> Turn;
    std::unique_ptr<Datagrams> Socket;
    std::unique_ptr<RemoteConsole> Console;
    std::string Where;  // "SERVER: " as the user gave it, fit for a terminal
    std::ostream& Out;
    std::ostream& Err;
};
asio::awaitable<int> Connect(const ServerOptions& options, const Target& target, std::string password,
                             Connection& connection);
// Each way an exchange can fail, in its own words; status 2.
int Failed(const Connection& connection, RemoteOutcome outcome, std::string_view variable = {});

// What a command does on one server: its exit status. Its lines go to the
// voice; with several servers and --json, its record into record.
using ServerJob =
    std::function<asio::awaitable<int>(const Target& target, const Voice& voice, nlohmann::json* record)>;
// Runs a command on every server the words name, all at once on one event
// loop: each keeps its own pace, turn and timeout, so the whole takes about
// as long as the slowest. Each one's lines come together, in the order
// given, as soon as it and those before it are done; with several, the
// last lines say how many succeeded and which failed, each with its reason.
// The exit status is the worst of the servers'.
int OnEachServer(const ServerOptions& options, bool asJson, const ServerJob& job);

}  // namespace Commands
