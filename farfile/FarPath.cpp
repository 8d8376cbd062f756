/*
 * Decides from the text of a name alone, without looking at any disk, whether it means a file on
 * another machine. FarPathOf has three outcomes: a FarPath; nothing with error untouched, for a
 * local name; nothing with error set, for a far name that ssh must not be given. NamesFarFile
 * counts the first and the last as far.
 */
#include "FarPath.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

bool Control(char c)
{
    // The cast keeps bytes from 0x80 up, such as those of UTF-8 letters, from being negative, and
    // so counted as controls, where char is signed.
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

// A name as the terminal may show it: a control character as \xNN, never
// itself (an escape in a shared servers file would reach the terminal).
std::string Shown(std::string_view name)
{
    std::string shown;
    for (const char c : name) {
        if (Control(c)) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
            shown += escaped;
        } else
            shown += c;
    }
    return shown;
}

}  // namespace

std::optional<FarPath> FarPathOf(std::string_view name, std::string& error)
{
    const std::size_t at = name.find('@');
    std::size_t hostStart = 0;
    std::size_t colon = std::string_view::npos;
    // USER@[ADDRESS]:PATH: an IPv6 address holds colons of its own.
    const std::size_t bracket = at == std::string_view::npos ? 0 : at + 1;
    if (name.size() > bracket && name[bracket] == '[') {
        // In "me@[::1]:/a" the brackets stand at 3 and 7, so the colon that ends the machine is at
        // 8: Machine is "me@[::1]" and Destination becomes "me@::1".
        const std::size_t close = name.find(']', bracket);
        if (close == std::string_view::npos || close + 1 >= name.size() || name[close + 1] != ':')
            return std::nullopt;
        hostStart = bracket;
        colon = close + 1;
    } else {
        colon = name.find(':');
    }
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    const std::string_view machine = name.substr(0, colon);
    if (machine.find_first_of("/\\") != std::string_view::npos)
        return std::nullopt;
    if (machine.size() == 1 && std::isalpha(static_cast<unsigned char>(machine[0])))
        return std::nullopt;
    FarPath far;
    far.Machine = std::string(machine);
    far.Path = std::string(name.substr(colon + 1));
    std::string destination(machine);
    // hostStart is also 0 when the name opens with the bracket, so that case is tested apart.
    if (hostStart != 0 || (!name.empty() && name[0] == '[')) {
        const std::size_t open = destination.find('[');
        destination.erase(destination.find(']'), 1);
        destination.erase(open, 1);
    }
    const std::size_t hostAt = destination.find('@');
    const std::string host = hostAt == std::string::npos ? destination : destination.substr(hostAt + 1);
    // Nothing from a servers file may reach ssh as one of its options.
    if (destination.front() == '-' || host.empty() || host.front() == '-' ||
        destination.find_first_of(" '\"") != std::string::npos ||
        std::any_of(destination.begin(), destination.end(), Control)) {
        error = "\"" + Shown(far.Machine) + "\" is not a machine's name";
        return std::nullopt;
    }
    far.Destination = destination;
    return far;
}

bool NamesFarFile(std::string_view name)
{
    std::string error;
    return FarPathOf(name, error) || !error.empty();
}
