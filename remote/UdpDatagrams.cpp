// The remote console's datagrams over UDP, through standalone Asio: the
// same code on Linux and, through Winsock, on Windows.
//
// The servers of one command share sockets, a few dozen servers to each, so
// that a thousand servers cost a few dozen file descriptors and not a
// thousand, and no socket, no ioctl and no epoll registration of their own.
// Each socket is read all the time; a datagram goes to the one server whose
// address and port sent it, and is dropped where no server was asked there.
#include "RemoteConsole.h"

#include <asio.hpp>
#include <asio/redirect_error.hpp>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace {

using asio::ip::udp;

class UdpDatagrams;

// One socket and the servers whose datagrams it carries, each at an address
// and port of its own on it.
class SharedSocket : public std::enable_shared_from_this<SharedSocket> {
public:
    // A server's datagrams on this machine get a socket's receive buffer
    // between that many; the kernel's default buffer holds them all.
    static constexpr std::size_t ServersEach = 32;

    SharedSocket(const asio::any_io_executor& executor, const udp& protocol, std::string& error)
        : socket_(executor), protocol_(protocol)
    {
        asio::error_code failure;
        socket_.open(protocol, failure);
        if (failure) {
            error = "cannot open a socket: " + failure.message();
            return;
        }
        socket_.set_option(udp::socket::receive_buffer_size(1 << 20), failure);  // as much as the system grants
    }
    bool Open() const { return socket_.is_open(); }
    udp Protocol() const { return protocol_; }

    // Whether one more server, at that address and port, fits here.
    bool Takes(const udp::endpoint& server) const
    {
        return listeners_.size() < ServersEach &&
               std::ranges::none_of(listeners_, [&](const auto& entry) { return entry.first == server; });
    }
    void Join(const udp::endpoint& server, UdpDatagrams* listener)
    {
        listeners_.emplace_back(server, listener);
        if (!reading_)
            Read();
    }
    // Once the last server has left, the socket closes, and the loop may end.
    void Leave(const UdpDatagrams* listener)
    {
        std::erase_if(listeners_, [&](const auto& entry) { return entry.second == listener; });
        if (listeners_.empty()) {
            asio::error_code ignored;
            socket_.close(ignored);
        }
    }
    void Send(std::string_view payload, const udp::endpoint& to)
    {
        asio::error_code ignored;  // a datagram that does not leave is a lost one: the wait tells
        socket_.send_to(asio::buffer(payload.data(), payload.size()), to, 0, ignored);
    }
    // The datagrams the system holds already, each to its server, without waiting.
    void TakeWaiting();

private:
    void Read();
    void Deliver(const udp::endpoint& from, const char* bytes, std::size_t size);

    udp::socket socket_;
    udp protocol_;
    std::vector<std::pair<udp::endpoint, UdpDatagrams*>> listeners_;
    bool reading_ = false;
    udp::endpoint from_;
    static constexpr std::size_t BufferSize = 65536;  // the largest datagram
    // Each untouched until a datagram comes: a page, not 64 KiB, of memory.
    std::unique_ptr<char[]> buffer_ = std::make_unique_for_overwrite<char[]>(BufferSize);
    std::unique_ptr<char[]> waiting_ = std::make_unique_for_overwrite<char[]>(BufferSize);
};

// The sockets of one event loop, shared by its servers; gone with the last.
class SocketPool {
public:
    static std::shared_ptr<SharedSocket> SocketFor(const asio::any_io_executor& executor, const udp::endpoint& server,
                                                   std::string& error)
    {
        auto& pools = Pools();
        for (auto& [loop, sockets] : pools)
            std::erase_if(sockets, [](const auto& socket) { return socket.expired(); });
        std::erase_if(pools, [](const auto& pool) { return pool.second.empty(); });  // loops that have ended
        std::vector<std::weak_ptr<SharedSocket>>& sockets = pools[&asio::query(executor, asio::execution::context)];
        for (const std::weak_ptr<SharedSocket>& held : sockets)
            if (std::shared_ptr<SharedSocket> socket = held.lock();
                socket->Open() && socket->Protocol() == server.protocol() && socket->Takes(server))
                return socket;
        auto socket = std::make_shared<SharedSocket>(executor, server.protocol(), error);
        if (!socket->Open())
            return nullptr;
        sockets.push_back(socket);
        return socket;
    }

private:
    static std::map<asio::execution_context*, std::vector<std::weak_ptr<SharedSocket>>>& Pools()
    {
        static std::map<asio::execution_context*, std::vector<std::weak_ptr<SharedSocket>>> pools;
        return pools;
    }
};

class UdpDatagrams final : public Datagrams {
public:
    explicit UdpDatagrams(const asio::any_io_executor& executor) : executor_(executor), wake_(executor) {}
    ~UdpDatagrams() override
    {
        if (socket_)
            socket_->Leave(this);
    }
    UdpDatagrams(const UdpDatagrams&) = delete;
    UdpDatagrams& operator=(const UdpDatagrams&) = delete;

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
        udp::resolver resolver(executor_);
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

    std::string Address() const override
    {
        asio::ip::address address = addresses_.front().address();
        if (address.is_v6() && address.to_v6().is_v4_mapped())
            address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
        const std::string port = ":" + std::to_string(addresses_.front().port());
        return address.is_v6() ? "[" + address.to_string() + "]" + port : address.to_string() + port;
    }

    void Send(std::string_view payload) override
    {
        if (socket_)
            socket_->Send(payload, server_);
        sent_ = true;
    }

    asio::awaitable<std::optional<std::string>> Receive(std::chrono::steady_clock::time_point until) override
    {
        // Asked for what is here already (before a request, to drop what
        // came late): what the system holds too, unread by the loop so far.
        // Before the first request nothing can be late.
        if (socket_ && sent_ && arrived_.empty() && std::chrono::steady_clock::now() >= until)
            socket_->TakeWaiting();
        for (;;) {
            if (!arrived_.empty()) {
                std::string datagram = std::move(arrived_.front());
                arrived_.pop_front();
                held_ -= datagram.size();
                co_return datagram;
            }
            if (std::chrono::steady_clock::now() >= until)
                co_return std::nullopt;
            // Until then, or until a datagram comes (Arrived cancels the wait).
            wake_.expires_at(until);
            asio::error_code woken;
            co_await wake_.async_wait(asio::redirect_error(asio::use_awaitable, woken));
        }
    }

    // A datagram from the server, kept until asked for. Beyond what a
    // socket's own buffer would hold, more are dropped, as the system would.
    void Arrived(const char* bytes, std::size_t size)
    {
        if (held_ + size > HeldCap)
            return;
        arrived_.emplace_back(bytes, size);
        held_ += size;
        wake_.cancel();
    }

private:
    // The socket for the address's own family, towards the address alone.
    bool OpenTo(std::size_t index, std::string& error)
    {
        if (socket_)
            socket_->Leave(this);
        socket_.reset();
        arrived_.clear();
        held_ = 0;
        current_ = index;
        server_ = addresses_[index];
        socket_ = SocketPool::SocketFor(executor_, server_, error);
        if (socket_)
            socket_->Join(server_, this);
        return socket_ != nullptr;
    }

    static constexpr std::size_t HeldCap = 4 * RemoteConsole::AnswerCap;
    asio::any_io_executor executor_;
    std::vector<udp::endpoint> addresses_;
    std::size_t current_ = 0;
    udp::endpoint server_;
    std::shared_ptr<SharedSocket> socket_;
    std::deque<std::string> arrived_;
    std::size_t held_ = 0;
    bool sent_ = false;
    asio::steady_timer wake_;
};

void SharedSocket::Read()
{
    reading_ = true;
    socket_.async_receive_from(asio::buffer(buffer_.get(), BufferSize), from_,
                               [self = shared_from_this()](const asio::error_code& error, std::size_t size) {
                                   self->reading_ = false;
                                   if (!self->socket_.is_open() || error == asio::error::operation_aborted)
                                       return;
                                   if (!error)
                                       self->Deliver(self->from_, self->buffer_.get(), size);
                                   if (!self->listeners_.empty())
                                       self->Read();
                               });
}

void SharedSocket::TakeWaiting()
{
    asio::error_code failure;
    while (socket_.available(failure) > 0 && !failure) {
        udp::endpoint from;
        // A buffer of its own: the pending read may have filled buffer_
        // with a datagram whose handler has not run yet.
        const std::size_t size = socket_.receive_from(asio::buffer(waiting_.get(), BufferSize), from, 0, failure);
        if (failure)
            break;
        Deliver(from, waiting_.get(), size);
    }
}

// Only to the server that was asked, at its address and its port: anyone
// may send to this socket.
void SharedSocket::Deliver(const udp::endpoint& from, const char* bytes, std::size_t size)
{
    for (const auto& [server, listener] : listeners_)
        if (server == from) {
            listener->Arrived(bytes, size);
            return;
        }
}

}  // namespace

std::unique_ptr<Datagrams> OpenDatagrams(const asio::any_io_executor& executor, const ServerAddress& server,
                                         std::string& error)
{
    auto datagrams = std::make_unique<UdpDatagrams>(executor);
    if (!datagrams->Open(server, error))
        return nullptr;
    return datagrams;
}
