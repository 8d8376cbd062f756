// The remote console's datagrams over UDP, through standalone Asio: the
// same code on Linux and, through Winsock, on Windows.
#include "RemoteConsole.h"

#include <asio.hpp>
#include <asio/redirect_error.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

class UdpDatagrams final : public Datagrams {
public:
    explicit UdpDatagrams(const asio::any_io_executor& executor) : socket_(executor) {}

    // Resolves and opens; the reason in error where that fails.
    bool Open(const ServerAddress& server, std::string& error)
    {
        asio::error_code failure;
        // An address needs no resolver, which would ask the system about
        // its interfaces first: a command for many servers does it once each.
        if (const asio::ip::address address = asio::ip::make_address(server.Host, failure); !failure) {
            addresses_.emplace_back(address, server.Port);
            return OpenTo(0, error);
        }
        asio::ip::udp::resolver resolver(socket_.get_executor());
        const auto found = resolver.resolve(server.Host, std::to_string(server.Port), failure);
        if (failure || found.empty()) {
            error = "cannot resolve " + server.Host + (failure ? ": " + failure.message() : "");
            return false;
        }
        for (const auto& entry : found)
            if (std::ranges::find(addresses_, entry.endpoint()) == addresses_.end())
                addresses_.push_back(entry.endpoint());
        return OpenTo(0, error);
    }

    bool NextAddress() override
    {
        if (addresses_.size() < 2)
            return false;
        std::string ignored;
        return OpenTo((current_ + 1) % addresses_.size(), ignored);
    }

    void Send(std::string_view payload) override
    {
        asio::error_code ignored;  // a datagram that does not leave is a lost one: the wait tells
        socket_.send_to(asio::buffer(payload.data(), payload.size()), server_, 0, ignored);
    }

    asio::awaitable<std::optional<std::string>> Receive(std::chrono::steady_clock::time_point until) override
    {
        if (std::chrono::steady_clock::now() >= until)
            co_return Waiting();
        for (;;) {
            // A receive, cut short at until: the timer cancels it, unless
            // it has ended by then (the generation tells a later receive's).
            const std::uint64_t receive = ++receives_;
            asio::steady_timer timer(socket_.get_executor(), until);
            timer.async_wait([this, receive](const asio::error_code& error) {
                if (!error && receive == receives_)
                    socket_.cancel();
            });
            asio::error_code error;
            asio::ip::udp::endpoint from;
            const std::size_t size =
                co_await socket_.async_receive_from(asio::buffer(buffer_.get(), BufferSize), from, asio::redirect_error(asio::use_awaitable, error));
            ++receives_;
            timer.cancel();
            if (error)
                co_return std::nullopt;
            if (FromServer(from))
                co_return std::string(buffer_.get(), size);
        }
    }

private:
    // Only the server that was asked, its address and its port: anyone may
    // send to this socket.
    bool FromServer(const asio::ip::udp::endpoint& from) const
    {
        return from.address() == server_.address() && from.port() == server_.port();
    }

    // A datagram already here, without waiting.
    std::optional<std::string> Waiting()
    {
        asio::error_code failure;
        while (socket_.available(failure) > 0 && !failure) {
            asio::ip::udp::endpoint from;
            const std::size_t size = socket_.receive_from(asio::buffer(buffer_.get(), BufferSize), from, 0, failure);
            if (failure)
                break;
            if (FromServer(from))
                return std::string(buffer_.get(), size);
        }
        return std::nullopt;
    }

    // A socket of the address's own family, towards the address alone.
    bool OpenTo(std::size_t index, std::string& error)
    {
        asio::error_code failure;
        if (socket_.is_open())
            socket_.close(failure);
        current_ = index;
        server_ = addresses_[index];
        socket_.open(server_.protocol(), failure);
        if (failure)
            error = "cannot open a socket: " + failure.message();
        return !failure;
    }

    std::vector<asio::ip::udp::endpoint> addresses_;
    std::size_t current_ = 0;
    asio::ip::udp::socket socket_;
    std::uint64_t receives_ = 0;
    asio::ip::udp::endpoint server_;
    // The largest datagram; left unwritten until one comes, so that a
    // command talking to many servers touches a page, not 64 KiB, of each.
    static constexpr std::size_t BufferSize = 65536;
    std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(BufferSize);
};

}  // namespace

std::unique_ptr<Datagrams> OpenDatagrams(const asio::any_io_executor& executor, const ServerAddress& server,
                                         std::string& error)
{
    auto datagrams = std::make_unique<UdpDatagrams>(executor);
    if (!datagrams->Open(server, error))
        return nullptr;
    return datagrams;
}
