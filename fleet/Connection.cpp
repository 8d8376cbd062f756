#include "Connection.h"

#include "Reading.h"
#include "ServerAnswers.h"

#include <asio/this_coro.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace Fleet {

namespace {

// Seconds to a tenth.
std::string Seconds(std::chrono::steady_clock::duration waited)
{
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", std::chrono::duration<double>(waited).count());
    return seconds;
}

}  // namespace

asio::awaitable<int> Connect(const Target& target, double timeout, std::string password, Connection& connection)
{
    std::string error;
    connection.Where = ShownText(target.Shown) + ": ";
    const std::optional<ServerAddress> address = ParseServerAddress(target.Address, error);
    if (!address) {
        connection.Err << connection.Where << "not a server: " << error << '\n';
        co_return ServerFailed;
    }
    connection.Address = *address;
    connection.Socket = OpenDatagrams(co_await asio::this_coro::executor, *address, error);
    if (!connection.Socket) {
        connection.Err << connection.Where << ShownText(error) << '\n';
        co_return ServerFailed;
    }
    RemoteTiming timing;
    timing.Total = std::chrono::milliseconds(static_cast<long long>(std::llround(timeout * 1000)));
    // Other bitmaskcalcs on this machine talking to the same server go first:
    // its turn goes by the address asked, so that a server named by a name and
    // by its address (localhost, 127.0.0.1) is one turn.
    std::string turn = connection.Socket->Address();
    if (turn.empty())
        turn = address->Host + ":" + std::to_string(address->Port);
    // The turn is waited for up to the timeout, and the exchange then has
    // its own: another admin's apply on the same server is work to wait
    // out, not a reason for this one to fail.
    connection.Turn = co_await ServerTurn::Take(turn, std::chrono::steady_clock::now() + timing.Total, error);
    if (!connection.Turn) {
        connection.Err << connection.Where << error << '\n';
        co_return ServerFailed;
    }
    connection.Console =
        std::make_unique<RemoteConsole>(*connection.Socket, std::move(password), timing, &connection.Turn->Record());
    co_return Done;
}

int Failed(const Connection& connection, RemoteOutcome outcome, std::string_view variable)
{
    const std::string& name = connection.Address.Host;
    const std::string host = (name.find(':') != std::string::npos ? "[" + ShownText(name) + "]" : ShownText(name)) + ":" +
                             std::to_string(connection.Address.Port);
    std::string message;
    switch (outcome) {
    case RemoteOutcome::NoAnswer:
        // The time really waited, and never "no answer" from a server that answered.
        message = connection.Console->PacedOut()
                      ? "the time given ran out before the server's pace let the next request go (a server takes "
                        "only so many a second): it was not sent (" +
                            Seconds(connection.Console->Waited()) + " s waited in all; a longer --timeout leaves room)"
                  : connection.Console->Heard()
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
    return ServerFailed;
}

}  // namespace Fleet
