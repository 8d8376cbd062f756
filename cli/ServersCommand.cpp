// servers: what the servers file names, for the user and for completion.
#include "Commands.h"

#include "ServersFile.h"

#include <iostream>
#include <memory>
#include <set>

namespace Commands {

// Binds the options of the servers command and returns the runner that does the work. The runner
// reads the servers file and prints a line for each server in the file's order, with its address
// and groups; with --names it prints bare names, then each group once, sorted.
Runner SetupServers(CLI::App& command)
{
    struct Options {
        std::string File;
        bool Names = false;
    };
    // Shared with the returned runner, because the option bindings refer to these fields after
    // this function has returned.
    auto options = std::make_shared<Options>();
    command.add_option("--servers", options->File, "The servers file (default " +
                       (DefaultServersFile().empty() ? std::string("none") : DefaultServersFile()) + ")");
    command.add_flag("--names", options->Names, "Only the names and @GROUPs a SERVER may be, one a line (for completion)");
    return [options] {
        std::string error;
        const std::string path = options->File.empty() ? DefaultServersFile() : options->File;
        // A missing file is an error only where the user named it; a missing default reads as no
        // servers.
        const auto file = ReadServersFile(path, !options->File.empty(), error);
        if (!file)
            return Failure(error);
        std::set<std::string> groups;
        for (const ServerEntry& entry : file->Servers) {
            groups.insert(entry.Groups.begin(), entry.Groups.end());
            if (options->Names) {
                std::cout << entry.Name << '\n';
                continue;
            }
            std::cout << entry.Name << ' ' << entry.Address;
            for (const std::string& group : entry.Groups)
                std::cout << " @" << group;
            std::cout << '\n';
        }
        // @all is offered only when there is a server, as ResolveTargets refuses it for an empty
        // file.
        if (options->Names && !file->Servers.empty()) {
            for (const std::string& group : groups)
                std::cout << '@' << group << '\n';
            std::cout << "@all\n";
        }
        return Understood;
    };
}

}  // namespace Commands
