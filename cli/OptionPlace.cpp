/*
 * Checks and rearranges command-line words by asking the CLI11 program and its subcommands which
 * options they declare. The functions work on plain words, without the program's name, and parse
 * nothing themselves. PlaceOptions puts the command's name first, the order that BracketsKept
 * relies on when it looks the command up in the first word. Takers answers which commands know an
 * option, and both error paths for a misplaced option build their message from it through
 * GoesWith.
 */
#include "OptionPlace.h"

#include <algorithm>

namespace {

// "--servers" from "--servers=FILE".
std::string OptionName(const std::string& word)
{
    // Without a '=' find gives npos, and substr then returns the whole word.
    return word.substr(0, word.find('='));
}

bool IsOption(const std::string& word)
{
    // A lone "-" is an ordinary word, and "--" is the mark that ends the options.
    return word.size() > 1 && word[0] == '-' && word != "--";
}

const CLI::App* CommandNamed(const CLI::App& app, const std::string& name)
{
    // The empty filter makes CLI11 return all declared subcommands; the call without an argument
    // would return only those already parsed, none before parsing.
    for (const CLI::App* command : app.get_subcommands({}))
        if (command->get_name() == name)
            return command;
    return nullptr;
}

// The commands that take this option, in --help's order.
std::vector<const CLI::App*> Takers(const CLI::App& app, const std::string& name)
{
    std::vector<const CLI::App*> takers;
    for (const CLI::App* command : app.get_subcommands({}))
        if (command->get_option_no_throw(name))
            takers.push_back(command);
    return takers;
}

// "show, decode, explain or status".
std::string Listed(const std::vector<const CLI::App*>& commands)
{
    std::string listed;
    for (std::size_t i = 0; i < commands.size(); ++i)
        listed += (i == 0 ? "" : i + 1 == commands.size() ? " or " : ", ") + commands[i]->get_name();
    return listed;
}

std::string GoesWith(const std::string& name, const std::string& command, const std::vector<const CLI::App*>& takers)
{
    return name + " is not an option of " + command + ": it goes with " + Listed(takers) + ", after the command's name";
}

}  // namespace

std::optional<std::vector<std::string>> PlaceOptions(const CLI::App& app, std::vector<std::string> words,
                                                      std::string& error)
{
    std::vector<std::string> leading;
    std::size_t at = 0;
    // Collects options and their values in leading; afterwards at is the index of the first word
    // that belongs to neither.
    for (; at < words.size() && IsOption(words[at]); ++at) {
        const std::string name = OptionName(words[at]);
        // The program's own options, and words the parser refuses anyway.
        if (app.get_option_no_throw(name) || name == "-h")
            return words;
        const std::vector<const CLI::App*> takers = Takers(app, name);
        if (takers.empty())
            return words;
        leading.push_back(words[at]);
        // Only the first taker is asked, so commands that share an option's name must agree on
        // whether it takes a value.
        const bool takesValue = takers.front()->get_option_no_throw(name)->get_items_expected_max() != 0;
        if (takesValue && words[at].find('=') == std::string::npos && at + 1 < words.size())
            leading.push_back(words[++at]);
    }
    // A command's name taken as the value of the option before it: that
    // option was given no value (bitmaskcalc --timeout status ...).
    if (leading.size() > 1 && !IsOption(leading.back()) && CommandNamed(app, leading.back()) &&
        (at == words.size() || !CommandNamed(app, words[at]))) {
        // For "--timeout status web", leading is {"--timeout", "status"} and "web" is no command,
        // so the option before "status" lacks its value. In "--servers status status" a command
        // still follows, so the first "status" stays a value.
        const std::string name = OptionName(leading[leading.size() - 2]);
        error = name + ": 1 required " + Takers(app, name).front()->get_option_no_throw(name)->get_type_name() + " missing";
        return std::nullopt;
    }
    if (at == words.size())
        return words;
    const CLI::App* command = CommandNamed(app, words[at]);
    if (!command) {
        // Named here, so the message says which word was not a command.
        const std::vector<const CLI::App*> all = app.get_subcommands({});
        std::string names;
        for (const CLI::App* each : all)
            names += (names.empty() ? "" : ", ") + each->get_name();
        error = "unknown command '" + words[at] + "' (one of: " + names + ")";
        return std::nullopt;
    }
    if (leading.empty())
        return words;
    for (const std::string& word : leading) {
        if (!IsOption(word))
            continue;
        const std::string name = OptionName(word);
        // The loop above only made sure that some command takes the option; this asks the command
        // actually named.
        if (!command->get_option_no_throw(name)) {
            error = GoesWith(name, command->get_name(), Takers(app, name));
            return std::nullopt;
        }
    }
    // "--servers FILE status @all" becomes "status --servers FILE @all": leading options keep
    // their order and come before the command's own words.
    std::vector<std::string> placed{words[at]};
    placed.insert(placed.end(), leading.begin(), leading.end());
    placed.insert(placed.end(), words.begin() + static_cast<std::ptrdiff_t>(at) + 1, words.end());
    return placed;
}

std::vector<std::string> EmptyValuesGiven(const CLI::App& app, std::vector<std::string> words)
{
    for (auto word = words.begin(); word != words.end() && *word != "--"; ++word) {
        // The first '=' must also be the last character, so "--name=a=" keeps its value "a=".
        if (!IsOption(*word) || !word->ends_with('=') || word->find('=') + 1 != word->size())
            continue;
        const std::string name = OptionName(*word);
        const std::vector<const CLI::App*> takers = Takers(app, name);
        if (takers.empty() || takers.front()->get_option_no_throw(name)->get_items_expected_max() == 0)
            continue;
        *word = name;
        // insert may move the vector's storage, so word is taken from its result. It then stands
        // on the new empty word, which the loop's ++word steps over.
        word = words.insert(word + 1, "");
    }
    return words;
}

std::vector<std::string> BracketsKept(const CLI::App& app, std::vector<std::string> words)
{
    const CLI::App* command = words.empty() ? nullptr : CommandNamed(app, words.front());
    const CLI::Option* servers = command ? command->get_option_no_throw("SERVER") : nullptr;
    // Only a SERVER option that accepts a list needs the added comma.
    if (!servers || !servers->get_allow_extra_args())
        return words;
    bool positional = false;  // after "--"
    for (std::size_t at = 1; at < words.size(); ++at) {
        std::string& word = words[at];
        if (!positional && word == "--") {
            positional = true;
        } else if (!positional && IsOption(word)) {
            const CLI::Option* option = command->get_option_no_throw(OptionName(word));
            // Skips the option's value, so a bracketed value there gets no comma.
            if (option && option->get_items_expected_max() != 0 && word.find('=') == std::string::npos)
                ++at;  // its value
        } else if (word.size() > 1 && word.front() == '[' && word.back() == ']') {
            word += ',';
        }
    }
    return words;
}

std::string MisplacedOption(const CLI::App& app, const std::vector<std::string>& words)
{
    const auto named = std::ranges::find_if(words, [&](const std::string& word) { return CommandNamed(app, word); });
    if (named == words.end())
        return {};
    const CLI::App& command = *CommandNamed(app, *named);
    for (auto word = named + 1; word != words.end() && *word != "--"; ++word) {
        if (!IsOption(*word))
            continue;
        const std::string name = OptionName(*word);
        // Options of the program itself pass here, and those that no command takes pass below;
        // neither has a better place to name.
        if (command.get_option_no_throw(name) || app.get_option_no_throw(name))
            continue;
        if (const std::vector<const CLI::App*> takers = Takers(app, name); !takers.empty())
            return GoesWith(name, command.get_name(), takers);
    }
    return {};
}
