#pragma once

#include <asio/awaitable.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Serve {

// A request once it is let in: the path without its query, the query's
// parameters decoded, and the body.
struct Request {
    std::string Method;
    std::string Path;
    std::map<std::string, std::string> Query;
    std::string Body;
};

// The answer to one request: whole, or a stream of server-sent events,
// each written as soon as it is given.
class Reply {
public:
    virtual ~Reply() = default;
    virtual asio::awaitable<void> Send(int status, std::string type, std::string body) = 0;
    // The stream's head, then its events; false once the browser has gone.
    virtual asio::awaitable<bool> StartEvents() = 0;
    virtual asio::awaitable<bool> Event(const std::string& name, const std::string& data) = 0;
    // Several at once, in one write: servers that end together cost one.
    virtual asio::awaitable<bool> Events(const std::vector<std::pair<std::string, std::string>>& events) = 0;
};

using Handler = std::function<asio::awaitable<void>(const Request& request, Reply& reply)>;

// The page's server, on one loopback address. Every request must carry
// the token (in the address once, ?token=, then in its cookie), name this
// address as its Host (so that a name rebound to 127.0.0.1 reaches
// nothing), and, where it changes anything (a POST), come from this
// page's own origin with a JSON body. Heads over 16 KiB and bodies over
// 64 KiB are refused. Each request is logged on standard error: its
// method, path (never the query, which may hold the token) and status.
class PageServer {
public:
    static constexpr std::size_t HeadLimit = 16 * 1024;
    static constexpr std::size_t BodyLimit = 64 * 1024;

    // Listens on ADDRESS:PORT, a loopback address ("localhost" is
    // 127.0.0.1; port 0: any free one); nothing, with why not, otherwise.
    static std::unique_ptr<PageServer> Listen(asio::io_context& loop, const std::string& address, std::string& error);
    PageServer(asio::io_context& loop, asio::ip::tcp::acceptor acceptor, std::string token);

    // http://127.0.0.1:PORT, as the browser names this page's origin.
    std::string Origin() const;
    // The address to open: the origin with the token.
    std::string Address() const;

    void Route(const std::string& method, const std::string& path, Handler handler);
    // Accepts requests, on the loop, until Stop.
    void Start();
    void Stop();

private:
    asio::awaitable<void> Accept();
    asio::awaitable<void> Serve(asio::ip::tcp::socket socket);

    struct Routed {
        std::string Method, Path;
        Handler Run;
    };
    asio::io_context& loop_;
    asio::ip::tcp::acceptor acceptor_;
    std::string token_;
    std::string host_;  // 127.0.0.1:PORT, or [::1]:PORT
    std::vector<Routed> routes_;
};

// 128 bits of the system's randomness as 32 hex digits; empty where the
// system gives none.
std::string NewToken();

}  // namespace Serve
