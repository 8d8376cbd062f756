// What the commands that talk to running servers share (RemoteCommands.h).
#include "RemoteCommands.h"

#include "EditedFile.h"
#include "Explainer.h"
#include "HiddenInput.h"

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/this_coro.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>

namespace Commands {

namespace {

using nlohmann::json;

constexpr const char* PasswordVariable = "BITMASKCALC_RCON_PASSWORD";

constexpr const char* ServerHelp =
    "HOST[:PORT] (a name, an IPv4 address or [IPv6]; port 29070 unless given), a server's name from the servers "
    "file, @GROUP or @all; several joined by ','";

// A password file's first line (its line end, LF or CRLF, left out).
std::optional<std::string> FirstLine(const std::string& path, std::string& error)
{
    // Opened as binary, so a CR before the line end arrives on every platform and is removed by
    // hand below. An empty file fails in getline and counts as unreadable, while a first line that
    // is blank gives an empty password, which Password refuses.
    std::ifstream file(PathOf(path), std::ios::binary);
    std::string line;
    if (!file || !std::getline(file, line)) {
        error = "cannot read the password file " + Quoted(path);
        return std::nullopt;
    }
    if (line.ends_with('\r'))
        line.pop_back();
    return line;
}

// Seconds to a tenth.
std::string Seconds(std::chrono::steady_clock::duration waited)
{
    // One decimal is enough for a message: 1340 ms becomes "1.3". snprintf never writes past the
    // 32 bytes.
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", std::chrono::duration<double>(waited).count());
    return seconds;
}

// The last line of a server's complaints, without its prefix: why it failed.
std::string Reason(const std::string& complaints, const std::string& where)
{
    // Keeps the last line that is not blank, since a failure is written after whatever came before
    // it.
    std::string last;
    std::istringstream lines(complaints);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            last = line;
    // The server's own prefix is tried first, then the program's, each at most once: with "a: " as
    // where, "a: no answer" becomes "no answer". The summary puts the server's name in front
    // again.
    for (const std::string& prefix : {where, std::string("bitmaskcalc: ")})
        if (last.starts_with(prefix))
            last.erase(0, prefix.size());
    return last;
}

}  // namespace

// CLI11 keeps references to the fields of options and fills them while parsing, so options must
// outlive the command. With several the words go into Servers, otherwise the one word goes into
// Server, and ResolveServers brings the two together.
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
                           std::string(PasswordVariable) + ", else asked on the terminal)");
    // The range keeps zero, negative and endless waits out of Connect, which turns the number into
    // milliseconds.
    command.add_option("--timeout", options.Timeout, "Seconds to wait for the server in all (default 5)")
        ->check(CLI::Range(0.1, 3600.0));
}

// Takes the password from the first source that is set and does not fall back to the next if that
// one fails: an unreadable password file is an error even when the environment holds a password.
// Pass error in empty, because the last line decides by it whether the password may be used.
std::optional<std::string> Password(const ServerOptions& options, const Target& target, bool ask, std::string& error)
{
    // Lives as long as the process, so servers without a password of their own share the one
    // typed. If nothing could be typed it stays unset, and the next server asks again.
    static std::optional<std::string> typed;
    const ServerEntry* entry = target.Entry;
    std::optional<std::string> password;
    if (!options.PasswordFile.empty()) {
        password = FirstLine(options.PasswordFile, error);
        if (!password)
            return std::nullopt;
    } else if (entry && entry->Password) {
        password = entry->Password;
    } else if (entry && entry->PasswordFile) {
        password = FirstLine(*entry->PasswordFile, error);
        if (!password)
            return std::nullopt;
    } else if (const char* given = std::getenv(PasswordVariable); given && *given) {
        // An environment variable that is set but empty counts as not set, and the search goes on.
        password = given;
    } else if (typed) {
        password = typed;
    } else if (ask) {
        password = typed = AskHidden("Remote console password for " + ShownText(target.Shown) + ": ");
        if (!password) {
            error = "the remote console password is needed: set " + std::string(PasswordVariable) +
                    ", give --password-file FILE, or run it on a terminal";
            return std::nullopt;
        }
    }
    // Reached without a password only when none was found and asking was not allowed; error is
    // still empty then, which tells the caller that this is not a failure.
    if (!password)
        return std::nullopt;
    // These checks apply to a password from any source, before it is sent. The cast to unsigned
    // char keeps bytes from 0x80 up, as in UTF-8 letters, from counting as negative and so as
    // control characters.
    if (password->empty())
        error = "the remote console password is empty";
    // The server's console splits its command line at these: the rest of the
    // password would become another word. (A ';' it takes as it is.)
    else if (std::ranges::any_of(*password, [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == 0x7f; }))
        error = "the remote console password holds a blank, a control character or '\"', which the server's "
                "console would split it at: it cannot be sent";
    // Every server turns each '%' of a command into '.' before it compares.
    else if (password->find('%') != std::string::npos)
        error = "the remote console password holds '%', which every server turns into '.' before it compares "
                "the password, so it can never match: change it on the server";
    return error.empty() ? password : std::nullopt;
}


// Fills the connection step by step: address, socket, turn, console. Every failure writes its line
// to connection.Err and returns UsageError, and the console is then not set. The parameters taken
// by reference must live until the coroutine has finished; the password is its own copy.
asio::awaitable<int> Connect(const ServerOptions& options, const Target& target, std::string password,
                             Connection& connection)
{
    std::string error;
    connection.Where = ShownText(target.Shown) + ": ";
    const std::optional<ServerAddress> address = ParseServerAddress(target.Address, error);
    if (!address) {
        connection.Err << "bitmaskcalc: " << Quoted(target.Shown) << " is not a server: " << error << '\n';
        co_return UsageError;
    }
    connection.Address = *address;
    connection.Socket = OpenDatagrams(co_await asio::this_coro::executor, *address, error);
    if (!connection.Socket) {
        connection.Err << connection.Where << ShownText(error) << '\n';
        co_return UsageError;
    }
    RemoteTiming timing;
    // Rounded rather than cut, so that a fraction with no exact binary form does not lose a
    // millisecond: 0.1 gives 100, the default 5 gives 5000.
    timing.Total = std::chrono::milliseconds(static_cast<long long>(std::llround(options.Timeout * 1000)));
    // Other bitmaskcalcs on this machine talking to the same server go first.
    connection.Turn = co_await ServerTurn::Take(address->Host + ":" + std::to_string(address->Port),
                                                std::chrono::steady_clock::now() + timing.Total, error);
    if (!connection.Turn) {
        connection.Err << connection.Where << error << '\n';
        co_return UsageError;
    }
    // The console is given the socket and the turn's record by reference, so both must outlive it.
    // Connection declares it after them, and members are destroyed in reverse order.
    connection.Console =
        std::make_unique<RemoteConsole>(*connection.Socket, std::move(password), timing, &connection.Turn->Record());
    co_return Understood;
}

// Call it only after Connect has succeeded, since the first case reads the console. The variable
// is used by UnknownVariable alone, so other callers may leave it out.
int Failed(const Connection& connection, RemoteOutcome outcome, std::string_view variable)
{
    const std::string& name = connection.Address.Host;
    // An IPv6 address has colons of its own, so it gets brackets to set the port apart: "::1" is
    // shown as "[::1]:29070".
    const std::string host = (name.find(':') != std::string::npos ? "[" + ShownText(name) + "]" : ShownText(name)) + ":" +
                             std::to_string(connection.Address.Port);
    std::string message;
    switch (outcome) {
    case RemoteOutcome::NoAnswer:
        // The time really waited, and never "no answer" from a server that answered.
        message = connection.Console->Heard()
                      ? "no answer from " + host + " to the last request, though it answered before (" +
                            Seconds(connection.Console->Waited()) + " s waited in all)"
                      : "no answer from " + host + " in " + Seconds(connection.Console->Waited()) + " s (is a server running there?)";
        break;
    case RemoteOutcome::BadPassword:
        message = "the server refused the remote console password (it was not sent again: servers throttle wrong ones)";
        break;
    case RemoteOutcome::NoPassword:
        message = "the server has no remote console password set (rconpassword), so it takes no remote commands";
        break;
    case RemoteOutcome::UnknownVariable:
        message = "the server does not know the variable " + std::string(variable);
        break;
    case RemoteOutcome::TooLarge:
        message = "an answer over " + std::to_string(RemoteConsole::AnswerCap / 1024) + " KiB: nothing taken from it";
        break;
    case RemoteOutcome::Answered:
        break;
    }
    connection.Err << connection.Where << message << '\n';
    return UsageError;
}

// Turns the words into options.Targets and must run before PasswordsOf and OnEachServer, which go
// by the targets alone.
int ResolveServers(ServerOptions& options)
{
    std::string error;
    if (!options.Server.empty())
        options.Servers = {options.Server};
    // The servers file is read only when a word needs it or --servers names one; otherwise an
    // empty one stands in, so plain addresses work without any file.
    const bool named = NeedsServersFile(options.Servers);
    const std::string path = options.ServersFile.empty() ? DefaultServersFile() : options.ServersFile;
    // Static, so that it outlives this call. A second call replaces it, and targets kept from the
    // first would then point at entries that are gone.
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

// One thread runs the loop, so jobs and their completion handlers take turns and the shared
// results need no lock. Options and job must stay unchanged until it returns.
int OnEachServer(const ServerOptions& options, bool asJson, const ServerJob& job)
{
    asio::io_context loop;
    const std::size_t count = options.Targets.size();
    // An exchange that throws (out of memory, say) is that server's failure.
    const auto ended = [](const Target& target, const Voice& voice, std::exception_ptr failure, int status) {
        if (!failure)
            return status;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            voice.Err << ShownText(target.Shown) << ": " << ShownText(error.what()) << '\n';
        } catch (...) {
            voice.Err << ShownText(target.Shown) << ": the exchange failed\n";
        }
        return UsageError;
    };
    // A single server writes straight to the terminal as it goes, with no buffer, no record and no
    // summary.
    if (count == 1) {
        int status = UsageError;
        const Target& target = options.Targets.front();
        asio::co_spawn(loop, job(target, Terminal, nullptr), [&](std::exception_ptr failure, int done) {
            status = ended(target, Terminal, failure, done);
        });
        loop.run();
        return status;
    }
    // Lines refers to Out and Err of the same object, so a Result must not move; each is held by a
    // unique_ptr and stays in place while the vector grows. Status is unset until the job has
    // ended.
    struct Result {
        std::ostringstream Out, Err;
        Voice Lines{Out, Err};
        json Record;
        std::optional<int> Status;
    };
    std::vector<std::unique_ptr<Result>> results;
    std::size_t shown = 0;
    // Prints from the first result not yet shown and stops at one still running. If the third of
    // three servers ends first, nothing appears; when the first ends it is shown, and when the
    // second ends, the second and third are.
    const auto showReady = [&] {
        for (; shown < count && results[shown]->Status; ++shown)
            std::cout << results[shown]->Out.str() << std::flush, std::cerr << results[shown]->Err.str() << std::flush;
    };
    for (std::size_t i = 0; i < count; ++i) {
        results.push_back(std::make_unique<Result>());
        Result& result = *results.back();
        // Nothing runs until loop.run() below, so all results exist before the first handler calls
        // showReady. The handler copies i, because the loop variable is gone by then.
        asio::co_spawn(loop, job(options.Targets[i], result.Lines, asJson ? &result.Record : nullptr),
                       [&, i](std::exception_ptr failure, int status) {
                           results[i]->Status = ended(options.Targets[i], results[i]->Lines, failure, status);
                           showReady();
                       });
    }
    loop.run();
    int worst = Understood;
    json records = json::array();
    std::vector<std::string> failed;
    for (std::size_t i = 0; i < count; ++i) {
        const Target& target = options.Targets[i];
        const Result& result = *results[i];
        // A job that never reported an end counts as failed.
        const int status = result.Status.value_or(UsageError);
        worst = std::max(worst, status);
        std::string reason;
        // Only UsageError counts as a server that failed. One that ended with another status was
        // reached and counts as done, though its status still goes into the worst.
        if (status == UsageError) {
            reason = Reason(result.Err.str(), ShownText(target.Shown) + ": ");
            failed.push_back(ShownText(target.Shown) + " (" + reason + ")");
        }
        // A job that left no record still gets an entry, so the list has one for each target, in
        // the order given.
        if (asJson)
            records.push_back(result.Record.is_null() ? json{{"server", target.Shown}, {"failure", reason}} : result.Record);
    }
    if (asJson)
        Print({{"servers", records}});
    // The summary goes to standard error, which keeps it out of the JSON or text on standard
    // output.
    std::cerr << count - failed.size() << " of " << count << " servers done";
    if (!failed.empty()) {
        std::cerr << "; failed: ";
        for (std::size_t i = 0; i < failed.size(); ++i)
            std::cerr << (i ? ", " : "") << failed[i];
    }
    std::cerr << '\n';
    return worst;
}

// Given and Errors get one entry for each target, in the same order, so one index serves all
// three. A password that fails does not stop the loop; its error waits for that server's turn to
// be reported.
Passwords PasswordsOf(const ServerOptions& options, bool ask)
{
    Passwords passwords;
    for (const Target& target : options.Targets) {
        // Fresh for each server: Password returns nothing if error is not empty, so one server's
        // complaint would otherwise fail all that follow.
        std::string error;
        passwords.Given.push_back(Password(options, target, ask, error));
        if (ask && !passwords.Given.back() && error.empty())
            error = "the remote console password is needed";
        passwords.Errors.push_back(error);
    }
    return passwords;
}
// A coroutine, so that a job can return it in place of an exchange. It starts only when awaited,
// and error and voice must still exist then. Reason takes the "bitmaskcalc: " prefix off again for
// the summary.
asio::awaitable<int> PasswordFailure(const std::string& error, const Voice& voice)
{
    voice.Err << "bitmaskcalc: " << error << '\n';
    co_return UsageError;
}

}  // namespace Commands
