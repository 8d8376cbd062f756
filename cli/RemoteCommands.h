#pragma once

// What the commands that talk to running servers share: the SERVER words
// and their options, and the servers they name. The exchanges themselves,
// each server's password and the runner of several at once are the
// fleet's (fleet/).
#include "Commands.h"

#include "Connection.h"
#include "OnEachServer.h"
#include "Passwords.h"
#include "ServersFile.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Commands {

using Fleet::Connect;
using Fleet::Connection;
using Fleet::Failed;
using Fleet::FailedBefore;
using Fleet::OnEachServer;
using Fleet::Passwords;
using Fleet::ServerJob;
using Fleet::Voice;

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
// Declares --timeout SECONDS: a plain decimal number from 0.1 to 3600.
CLI::Option* AddTimeoutOption(CLI::App& command, double& seconds, const std::string& help);
// The servers the words name, from the servers file where they are names.
int ResolveServers(ServerOptions& options);

// Each server's password, as the options give it (Fleet::Password).
Passwords PasswordsOf(const ServerOptions& options, bool ask);
std::optional<std::string> Password(const ServerOptions& options, const Target& target, bool ask, std::string& error);

// One server's status as status prints it (asJson: its record, as
// status --json gives it), on whatever loop runs it.
asio::awaitable<int> StatusOfOne(const ServerOptions& options, const Target& target, std::optional<std::string> password,
                                 bool asJson, nlohmann::json* record, const Voice& voice);

struct ApplyRequest {
    ServerOptions Server;
    ChangeRequest Change;
    bool DryRun = false;
    bool Persist = false;
};
// apply's change on one server, read back, then with Persist in its file,
// every line as apply prints it, on whatever loop runs it.
asio::awaitable<int> ApplyOnOne(const ApplyRequest& request, const Target& target, const Change& change,
                                std::string password, const Voice& voice);
// --persist needs every server's file before anything is sent: the usage
// error's status, said, where one has none.
int EachHasFile(const ServerOptions& options);

}  // namespace Commands
