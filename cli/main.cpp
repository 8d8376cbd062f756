// bitmaskcalc: the calculators' companion on the command line. It encodes
// captions into the line a window would show, decodes values and pasted
// lines back into captions, and explains the calculators' variables in a
// server configuration, or edits one. Each command declares its own
// options beside its code (Commands::All()).

#include "Catalog.h"
#include "Commands.h"
#include "Version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#endif

int main(int argc, char* argv[])
{
    // Only iostreams write here: no need to keep them in step with stdio.
    std::ios::sync_with_stdio(false);
#ifdef _WIN32
    // Bytes as they are, as on Linux: LF line ends out, and a Ctrl-Z byte in
    // a configuration read from standard input is a byte like any other.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    CLI::App app{"Encode, decode, explain and edit the bitmask values of the calculators (" + CalculatorNames() +
                     ") in server configurations.",
                 "bitmaskcalc"};
    // "/srv/server.cfg" is a file on every system, never a Windows-style option.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", std::string(VersionNumber));
    app.require_subcommand(1);
    app.footer("Exit status: 0 when everything read was understood (or the edit was made), 1 when a value "
               "holds bits that no box has or is not a value, 2 on a usage error or a file that cannot be read "
               "or written, 3 when the picker was left without accepting.");

    std::vector<std::pair<CLI::App*, Commands::Runner>> commands;
    std::string names;
    for (const Commands::Command& command : Commands::All()) {
        CLI::App* subcommand = app.add_subcommand(command.Name, command.Summary);
        commands.emplace_back(subcommand, command.Setup(*subcommand));
        names += (names.empty() ? "" : ", ") + std::string(command.Name);
    }

    // Named here, so the message says which word was not a command.
    const auto known = [&](const char* word) {
        return std::ranges::any_of(commands, [&](const auto& command) { return command.first->get_name() == word; });
    };
    if (argc > 1 && argv[1][0] != '-' && !known(argv[1]))
        return Commands::Usage("unknown command '" + std::string(argv[1]) + "' (one of: " + names + ")");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return Commands::Usage(e.what());
    }
    for (const auto& [subcommand, run] : commands)
        if (subcommand->parsed())
            return run();
    return Commands::UsageError;
}
