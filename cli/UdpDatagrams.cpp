// The remote console's datagrams over UDP, through standalone Asio: the
// same code on Linux and, through Winsock, on Windows.
#include "RemoteConsole.h"

#include <asio.hpp>

#include <array>

namespace {

class UdpDatagrams final : public Datagrams {
public:
    // Resolves and opens; the reason in error where that fails.
    bool Open(const ServerAddress& server, std::string& error)
    {
        asio::error_code failure;
        asio::ip::udp::resolver resolver(context_);
        const auto found = resolver.resolve(server.Host, std::to_string(server.Port), failure);
        if (failure || found.empty()) {
            error = "cannot resolve " + server.Host + (failure ? ": " + failure.message() : "");
            return false;
        }
        server_ = found.begin()->endpoint();
        socket_.open(server_.protocol(), failure);
        if (failure)
            error = "cannot open a socket: " + failure.message();
        return !failure;
    }

    void Send(std::string_view payload) override
    {
        asio::error_code ignored;  // a datagram that does not leave is a lost one: the wait tells
        socket_.send_to(asio::buffer(payload.data(), payload.size()), server_, 0, ignored);
    }

    std::optional<std::string> Receive(std::chrono::steady_clock::time_point until) override
    {
        for (;;) {
            std::optional<std::string> got;
            bool done = false;
            asio::ip::udp::endpoint from;
            socket_.async_receive_from(asio::buffer(buffer_), from, [&](const asio::error_code& error, std::size_t size) {
                done = true;
                if (!error)
                    got = std::string(buffer_.data(), size);
            });
            context_.restart();
            context_.run_until(until);
            if (!done) {
                socket_.cancel();
                context_.restart();
                context_.run();
            }
            if (!got)
                return std::nullopt;
            // Only the server that was asked: anyone may send to this port.
            if (from == server_)
                return got;
        }
    }

private:
    asio::io_context context_;  // before the socket, which it outlives
    asio::ip::udp::socket socket_{context_};
    asio::ip::udp::endpoint server_;
    std::array<char, 65536> buffer_{};
};

}  // namespace

std::unique_ptr<Datagrams> OpenDatagrams(const ServerAddress& server, std::string& error)
{
    auto datagrams = std::make_unique<UdpDatagrams>();
    if (!datagrams->Open(server, error))
        return nullptr;
    return datagrams;
}
