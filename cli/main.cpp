// bitmaskcalc: the calculators' companion on the command line. It encodes
// captions into the line a window would show, decodes values and pasted
// lines back into captions, and explains the calculators' variables in a
// server configuration, or edits one. Each command declares its own
// options beside its code (Commands::All()).

#include "Catalog.h"
#include "Commands.h"
#include "OptionPlace.h"
#include "Version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#endif

namespace {

// What a command printed must reach its reader: output that could not be
// written (a full disk, a closed descriptor) fails the command, where a
// script would otherwise take an empty report for a good one.
int OutputWritten(int status)
{
    std::cout.flush();
    if (std::cout)
        return status;
    // The stream may have failed at any earlier line: errno no longer says why.
    std::cerr << "bitmaskcalc: its output could not be written" << std::endl;
    return std::max(status, Commands::UsageError);
}

}  // namespace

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
    app.footer("Exit status: 0 when everything read was understood (or the edit or change was made), 1 when a "
               "value holds bits that no box has or is not a value, 2 on a usage error, a file that cannot be read "
               "or written (its output too), or a server that did not answer or refused (with several, any one of "
               "them), 3 when the picker was left without accepting.");

    std::vector<std::pair<CLI::App*, Commands::Runner>> commands;
    for (const Commands::Command& command : Commands::All()) {
        CLI::App* subcommand = app.add_subcommand(command.Name, command.Summary);
        commands.emplace_back(subcommand, command.Setup(*subcommand));
    }
    // An empty file name would read as none given, and the default file be
    // taken in its place: every command's file options refuse it.
    const CLI::Validator needsFile(
        [](const std::string& name) { return name.empty() ? std::string("needs a file, not an empty name") : ""; }, "");
    for (CLI::App* subcommand : app.get_subcommands({}))
        for (const char* name : {"--servers", "--password-file"})
            if (CLI::Option* option = subcommand->get_option_no_throw(name))
                option->check(needsFile);

    // An option of the command before the command's name goes after it.
    std::string misplaced;
    const std::optional<std::vector<std::string>> words =
        PlaceOptions(app, EmptyValuesGiven(app, std::vector<std::string>(argv + 1, argv + argc)), misplaced);
    if (!words)
        return Commands::Usage(misplaced);
    const std::vector<std::string> kept = BracketsKept(app, *words);
    std::vector<char*> placed{argv[0]};
    for (const std::string& word : kept)
        placed.push_back(const_cast<char*>(word.c_str()));
    try {
        app.parse(static_cast<int>(placed.size()), placed.data());
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // An option of another command says where it goes.
        const std::string where = MisplacedOption(app, *words);
        return Commands::Usage(where.empty() ? e.what() : where);
    }
    for (const auto& [subcommand, run] : commands)
        if (subcommand->parsed())  // far says so itself, in its own words
            return subcommand->get_name() == "far" ? run() : OutputWritten(run());
    return Commands::UsageError;
}
