// What the commands that talk to running servers share (RemoteCommands.h).
#include "RemoteCommands.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>

namespace Commands {

namespace {

constexpr const char* ServerHelp =
    "HOST[:PORT] (a name, an IPv4 address or [IPv6]; port 29070 unless given), a server's name from the servers "
    "file, @GROUP or @all; several joined by ','";

// Takes an optional minus, then digits with at most one point and at least one digit beside it:
// "5", "5.", ".5" and "-2.5" pass, "", "-", "." and "1.2.3" do not. The minus is let through so
// that "-5" is refused for its range, not as no number.
bool PlainDecimal(std::string_view text)
{
    if (text.starts_with('-'))
        text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; });
    };
    return !(whole.empty() && fraction.empty()) && digits(whole) && digits(fraction);
}

// Seconds as the help says: a plain decimal number, never the other forms a
// number's parser takes (nan, inf, 0x1, 1e3), which would wait 0 s, or a
// second for 0x1.
std::string SecondsRefused(const std::string& text)
{
    double seconds = 0;
    // The parser's end position needs no look, since PlainDecimal has already gone over the whole
    // text; the error code still catches a number too large for a double.
    if (!PlainDecimal(text) || std::from_chars(text.data(), text.data() + text.size(), seconds).ec != std::errc())
        return Quoted(text) + " is not a number of seconds: a plain decimal number from 0.1 to 3600, such as 2.5";
    if (seconds < 0.1 || seconds > 3600)
        return text + " is not from 0.1 to 3600 seconds";
    return {};
}

}  // namespace

// The check sees the word as typed, before it becomes a double, and an empty text from it means
// accepted. Without the option seconds keeps its value, so the caller sets the default beforehand.
CLI::Option* AddTimeoutOption(CLI::App& command, double& seconds, const std::string& help)
{
    return command.add_option("--timeout", seconds, help)
        ->type_name("SECONDS")
        ->check(CLI::Validator([](const std::string& text) { return SecondsRefused(text); }, ""));
}

// The options are bound by reference and filled at parsing, so they must live until then.
// ResolveServers later brings Server and Servers together.
void AddServerOptions(CLI::App& command, ServerOptions& options, bool several)
{
    // (main's BracketsKept keeps "[::1]" whole for the list.)
    if (several)
        command.add_option("SERVER", options.Servers, std::string(ServerHelp) + "; several SERVER words too")->required();
    else
        command.add_option("SERVER", options.Server, ServerHelp)->required();
    command.add_option("--servers", options.ServersFile,
                       "The servers file (default " + (DefaultServersFile().empty() ? std::string("none") : DefaultServersFile()) + ")");
    // apply alone asks on the terminal; status without one reads what any player may.
    const bool asks = command.get_name() == "apply";
    command.add_option("--password-file", options.PasswordFile,
                       "The remote console password: the first line of this file (else the servers file's, else $" +
                           std::string(Fleet::PasswordVariable) +
                           (asks ? ", else asked on the terminal)" : "; without one, the public status alone)"));
    AddTimeoutOption(command, options.Timeout, "Seconds to wait for the server in all (default 5)");
}

int ResolveServers(ServerOptions& options)
{
    std::string error;
    // A single word becomes a list of one, so the rest handles one form.
    if (!options.Server.empty())
        options.Servers = {options.Server};
    const bool named = NeedsServersFile(options.Servers);
    const std::string path = options.ServersFile.empty() ? DefaultServersFile() : options.ServersFile;
    // Static, so it outlives this call; the next call replaces it, and targets from an earlier
    // call must not be used after that.
    static std::optional<ServersFile> file;  // the targets point into it
    // Plain addresses without --servers need no file: an empty one stands in, and a missing
    // default file does not matter.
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

// Needs options.Targets filled by ResolveServers first.
Passwords PasswordsOf(const ServerOptions& options, bool ask)
{
    return Fleet::PasswordsOf(options.Targets, options.PasswordFile, ask);
}

std::optional<std::string> Password(const ServerOptions& options, const Target& target, bool ask, std::string& error)
{
    return Fleet::Password(options.PasswordFile, target, ask, error);
}

}  // namespace Commands
