// What the commands that talk to running servers share (RemoteCommands.h).
#include "RemoteCommands.h"

namespace Commands {

namespace {

constexpr const char* ServerHelp =
    "HOST[:PORT] (a name, an IPv4 address or [IPv6]; port 29070 unless given), a server's name from the servers "
    "file, @GROUP or @all; several joined by ','";

}  // namespace

void AddServerOptions(CLI::App& command, ServerOptions& options, bool several)
{
    if (several)
        command.add_option("SERVER", options.Servers, std::string(ServerHelp) + "; several SERVER words too")->required();
    else
        command.add_option("SERVER", options.Server, ServerHelp)->required();
    command.add_option("--servers", options.ServersFile,
                       "The servers file (default " + (DefaultServersFile().empty() ? std::string("none") : DefaultServersFile()) + ")");
    command.add_option("--password-file", options.PasswordFile,
                       "The remote console password: the first line of this file (else the servers file's, else $" +
                           std::string(Fleet::PasswordVariable) + ", else asked on the terminal)");
    command.add_option("--timeout", options.Timeout, "Seconds to wait for the server in all (default 5)")
        ->check(CLI::Range(0.1, 3600.0));
}

int ResolveServers(ServerOptions& options)
{
    std::string error;
    if (!options.Server.empty())
        options.Servers = {options.Server};
    const bool named = NeedsServersFile(options.Servers);
    const std::string path = options.ServersFile.empty() ? DefaultServersFile() : options.ServersFile;
    static std::optional<ServersFile> file;  // the targets point into it
    file = named || !options.ServersFile.empty() ? ReadServersFile(path, !options.ServersFile.empty(), error)
                                                 : std::optional<ServersFile>(ServersFile{});
    if (!file)
        return Failure(error);
    const auto targets = ResolveTargets(options.Servers, *file, error);
    if (!targets)
        return Usage(error);
    options.Targets = *targets;
    return Understood;
}

Passwords PasswordsOf(const ServerOptions& options, bool ask)
{
    return Fleet::PasswordsOf(options.Targets, options.PasswordFile, ask);
}

std::optional<std::string> Password(const ServerOptions& options, const Target& target, bool ask, std::string& error)
{
    return Fleet::Password(options.PasswordFile, target, ask, error);
}

}  // namespace Commands
