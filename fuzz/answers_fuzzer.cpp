// libFuzzer target for what a game server sends: the answers' parsers, and
// the remote console's exchanges over datagrams cut from the input (a 0x00
// byte ends each). Nothing may crash or hang; shown text holds no control
// character; a reading's value never holds the quote that closes it.
#include "RemoteConsole.h"
#include "ServerAnswers.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

namespace {

class FuzzedServer final : public Datagrams {
public:
    explicit FuzzedServer(std::string_view input)
    {
        std::size_t start = 0;
        while (start <= input.size()) {
            const std::size_t end = std::min(input.find('\0', start), input.size());
            datagrams_.emplace_back(input.substr(start, end - start));
            start = end + 1;
        }
    }
    void Send(std::string_view) override {}
    // Nothing is waiting before a wait: each comes as an answer.
    asio::awaitable<std::optional<std::string>> Receive(std::chrono::steady_clock::time_point until) override
    {
        if (datagrams_.empty() || until <= std::chrono::steady_clock::now())
            co_return std::nullopt;
        std::string next = std::move(datagrams_.front());
        datagrams_.pop_front();
        co_return next;
    }

private:
    std::deque<std::string> datagrams_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const unsigned char c : ShownText(input))
        if (c < 0x20 || c == 0x7f)
            std::abort();
    if (const auto status = ReadStatusAnswer(input))
        status->Value("dmflags");
    const ConsoleReading reading = ReadConsoleAnswer(input, "dmflags");
    if (reading.What == ConsoleReading::Kind::Value && reading.Value.find("^7\"") != std::string::npos)
        std::abort();
    VariableList rows;
    AddVariableRows(input, rows);
    for (const auto& [name, held] : rows.Values)
        if (name.empty() || name.find_first_of(" \"") != std::string::npos || held.Value.find('"') != std::string::npos)
            std::abort();

    RemoteTiming timing;
    timing.Try = std::chrono::milliseconds(1);
    timing.Total = std::chrono::milliseconds(5);
    for (int exchange = 0; exchange < 3; ++exchange) {
        FuzzedServer server(input);
        RemoteConsole console(server, "pw", timing);
        StatusAnswer status;
        ConsoleReading read;
        VariableList list;
        bool latched = false;
        if (exchange == 1)
            RunAlone(console.Set("dmflags", 8, latched));
        const RemoteOutcome outcome = exchange == 0 ? RunAlone(console.Status(status))
                                      : exchange == 1 ? RunAlone(console.Read("dmflags", read))
                                                      : RunAlone(console.List(list));
        if (exchange == 2 && outcome == RemoteOutcome::Answered && !list.Total)
            std::abort();
    }
    return 0;
}
