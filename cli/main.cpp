// bitmaskcalc: the calculators' companion on the command line. It encodes
// captions into the line a window would show, decodes values and pasted
// lines back into captions, and explains the calculators' variables in a
// server configuration, or edits one.

#include "Catalog.h"
#include "Commands.h"
#include "Version.h"

#include <CLI/CLI.hpp>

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
    const std::string names = CalculatorNames(" or ");
    // "/srv/server.cfg" is a file on every system, never a Windows-style option.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", std::string(VersionNumber));
    app.require_subcommand(1);
    app.footer("Exit status: 0 when everything read was understood (or the edit was made), 1 when a value "
               "holds bits that no box has or is not a value, 2 on a usage error or a file that cannot be read "
               "or written.");

    std::string name;
    bool json = false;
    auto* list = app.add_subcommand("list", "The four calculators: name, variable(s), number of boxes, full value");

    auto* show = app.add_subcommand("show", "Every box of a calculator: its number N, value 2^(N-1) and caption");
    show->add_option("NAME", name, names)->required();
    show->add_flag("--json", json, "One JSON document instead of text");

    int level = 1;
    std::vector<std::string> captions;
    auto* encode = app.add_subcommand("encode", "The line that sets the total of the named boxes");
    encode->add_option("NAME", name, names)->required();
    auto* levelOption = encode->add_option("--level", level, "The level, for a calculator that has levels (default 1)");
    encode->add_option("CAPTION", captions, "Captions of the boxes to tick, whole words in any letter case");

    std::string first;
    std::string second;
    auto* decode = app.add_subcommand("decode", "The captions of a value or of a pasted line, one per line");
    decode->add_option("NAME", first, "[NAME] VALUE|LINE: a value from 0 to 2147483647 with the calculator's "
                                      "name, or a line such as 'set g_weaponDisable \"40\"'")
        ->required();
    auto* valueOption = decode->add_option("VALUE", second, "The value or line when NAME is given");
    decode->add_flag("--json", json, "One JSON document instead of text");

    std::string file;
    auto* explain = app.add_subcommand("explain", "Every setting of the calculators' variables in a server "
                                                  "configuration, with its captions");
    explain->add_option("FILE", file, "The configuration file, or - for standard input")->required();
    explain->add_flag("--json", json, "One JSON document instead of text");
    bool effective = false;
    explain->add_flag("--effective", effective, "Only the last setting of each variable: the value the server "
                                                "ends with");

    Commands::EditRequest edit;
    auto* editCommand = app.add_subcommand("edit", "Change the value of a calculator's variable in a server "
                                                   "configuration, in place: the last line that sets it, or a "
                                                   "new line at the end");
    editCommand->add_option("FILE", edit.File, "The configuration file")->required();
    editCommand->add_option("NAME", edit.Name, names)->required();
    auto* editLevel = editCommand->add_option("--level", level, "The level, for a calculator that has levels (default 1)");
    // One caption each time, taken as it is given: a list option would eat
    // the "--" that lets a file name start with '-'.
    const auto captionOption = [&](const std::string& name, std::vector<std::string>& into, const std::string& help) {
        editCommand
            ->add_option_function<std::string>(
                name, [&into](const std::string& caption) { into.push_back(caption); }, help)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
            ->trigger_on_parse();
    };
    captionOption("--tick", edit.Tick, "Tick the box of this caption (repeatable)");
    captionOption("--untick", edit.Untick, "Untick the box of this caption (repeatable)");
    std::string value;
    auto* editValue = editCommand->add_option("--value", value, "The new value, 0 to 2147483647, instead of ticks");
    editCommand->add_flag("--dry-run", edit.DryRun, "Print the change as a unified diff and write nothing");

    // Named here, so the message says which word was not a command.
    if (argc > 1 && argv[1][0] != '-') {
        bool known = false;
        for (const CLI::App* command : app.get_subcommands({}))
            known = known || command->get_name() == argv[1];
        if (!known)
            return Commands::Usage("unknown command '" + std::string(argv[1]) +
                                   "' (one of: list, show, encode, decode, explain, edit)");
    }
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

    if (list->parsed())
        return Commands::List();
    if (show->parsed())
        return Commands::Show(name, json);
    if (encode->parsed())
        return Commands::Encode(name, levelOption->count() ? std::optional(level) : std::nullopt, captions);
    if (decode->parsed())
        return Commands::Decode(first, valueOption->count() ? std::optional(second) : std::nullopt, json);
    if (explain->parsed())
        return Commands::Explain(file, json, effective);
    if (editLevel->count())
        edit.Level = level;
    if (editValue->count())
        edit.Value = value;
    return Commands::Edit(edit);
}
