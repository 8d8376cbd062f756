/*
 * Serves one HTTP request per connection, in coroutines on a single io_context. Listen checks the
 * address, binds it and builds the server; Start launches Accept, which launches one Serve for
 * each connection. Serve reads the request through RequestReader, then lets it pass host, token,
 * origin and content type checks in that order before it looks for a route. Answers leave through
 * SocketReply, which adds the guarding headers and logs the status. Routes belong before Start,
 * and the server must outlive its coroutines, since they use its members.
 */
#include "PageServer.h"

#include "HttpText.h"
#include "SystemRandom.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <sstream>

namespace Serve {

namespace {

using asio::ip::tcp;

// A request's head and body must arrive within this, so that a connection
// left open holds nothing for long.
constexpr std::chrono::seconds ReadTime{30};

// What every answer carries: the page runs its own files alone, in no
// frame, sends nothing elsewhere, and is kept in no cache.
Headers Guarded(Headers headers)
{
    // Appended after the caller's headers, so that these values win when AnswerText or StreamHead
    // sets the same name twice.
    headers.insert(headers.end(),
                   {{"Content-Security-Policy", "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
                                                "connect-src 'self'; form-action 'none'; frame-ancestors 'none'; "
                                                "base-uri 'none'"},
                    {"X-Content-Type-Options", "nosniff"},
                    {"Referrer-Policy", "no-referrer"},
                    {"Cache-Control", "no-store"},
                    {"Connection", "close"}});
    return headers;
}

// The digit's value, 0 to 15, or -1 for any other character, which callers must rule out before
// they combine two digits.
int Hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A query's part as its writer meant it: %XX a byte, + a blank.
std::string Decoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "%2F+x" becomes "/ x": 2 * 16 + 15 is 47, the slash. A % without two hex digits after it
        // is kept as it stands, so no input fails.
        if (text[i] == '+')
            out += ' ';
        else if (text[i] == '%' && i + 2 < text.size() && Hex(text[i + 1]) >= 0 && Hex(text[i + 2]) >= 0) {
            out += static_cast<char>(Hex(text[i + 1]) * 16 + Hex(text[i + 2]));
            i += 2;
        } else
            out += text[i];
    }
    return out;
}

// Splits first and decodes each part after, so that an encoded & or = stays inside its value.
// "a=1&b&a=2" gives a the value "2", as the last duplicate wins, and b an empty one.
std::map<std::string, std::string> QueryOf(std::string_view query)
{
    std::map<std::string, std::string> parameters;
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view part = query.substr(0, end);
        const std::size_t equals = part.find('=');
        parameters[Decoded(part.substr(0, equals))] =
            equals == std::string_view::npos ? std::string() : Decoded(part.substr(equals + 1));
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    }
    return parameters;
}

// The token's cookie among a Cookie header's pairs.
std::string CookieToken(std::string_view cookies)
{
    // The = belongs to the name compared, so a cookie whose name merely begins the same way does
    // not match.
    constexpr std::string_view name = "bitmaskcalc_token=";
    while (!cookies.empty()) {
        const std::size_t end = cookies.find(';');
        std::string_view pair = cookies.substr(0, end);
        while (!pair.empty() && pair.front() == ' ')
            pair.remove_prefix(1);
        if (pair.starts_with(name))
            return std::string(pair.substr(name.size()));
        cookies = end == std::string_view::npos ? std::string_view() : cookies.substr(end + 1);
    }
    return {};
}

// Compared in a time that tells nothing of how much of it was right.
bool SameToken(std::string_view given, std::string_view token)
{
    // An empty token matches nothing, not even an empty cookie or parameter.
    if (given.size() != token.size() || token.empty())
        return false;
    // Gathers the differing bits of all positions instead of leaving at the first difference, so
    // the loop runs equally long for each token of the right length.
    unsigned char differ = 0;
    for (std::size_t i = 0; i < token.size(); ++i)
        differ |= static_cast<unsigned char>(given[i] ^ token[i]);
    return differ == 0;
}

// Bytes that are not valid UTF-8 are replaced; by default dump would throw on them.
std::string Json(const std::string& error)
{
    return nlohmann::json{{"version", 1}, {"error", error}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// An event as server-sent events write it: each line of its data on a
// data: line of its own, a blank line after.
std::string EventText(const std::string& name, const std::string& data)
{
    std::string event = "event: " + name + "\n";
    // The <= gives empty data one empty data: line, and data ending in a line break a last empty
    // one. For "a\nb", start goes 0, 2, 4 and two lines come out.
    for (std::size_t start = 0; start <= data.size();) {
        const std::size_t end = std::min(data.find('\n', start), data.size());
        event += "data: " + data.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return event + "\n";
}

// Holds references alone, so socket and request must outlive it. The request may be filled in
// after the reply is made, as its method and path are read only when an answer is logged.
class SocketReply final : public Reply {
public:
    SocketReply(tcp::socket& socket, const Request& request) : socket_(socket), request_(request) {}

    asio::awaitable<void> Send(int status, std::string type, std::string body) override
    {
        Headers headers;
        // A 204 has no body, so both the type and whatever body was given are dropped.
        if (status != 204)
            headers.push_back({"Content-Type", type});
        const std::string text = AnswerText(status, Guarded(std::move(headers)), status == 204 ? std::string() : body);
        co_await Write(status, text);
    }

    asio::awaitable<bool> StartEvents() override
    {
        // Counts as the answer and is logged once; the events after it go straight to WriteText
        // and are not logged.
        const Headers headers = {{"Content-Type", "text/event-stream"}};
        const std::string head = StreamHead(200, Guarded(headers));
        co_return co_await Write(200, head);
    }

    // The redirect that keeps the token in a cookie.
    asio::awaitable<void> SendAs(int status, const Headers& headers)
    {
        const std::string text = AnswerText(status, Guarded(headers), "");
        co_await Write(status, text);
    }

    asio::awaitable<bool> Event(const std::string& name, const std::string& data) override
    {
        // WriteText keeps only a reference; the temporary text lives until this whole co_await is
        // over.
        co_return co_await WriteText(EventText(name, data));
    }

    asio::awaitable<bool> Events(const std::vector<std::pair<std::string, std::string>>& events) override
    {
        std::string text;
        for (const auto& [name, data] : events)
            text += EventText(name, data);
        co_return co_await WriteText(text);
    }

    bool Answered() const { return answered_; }

private:
    asio::awaitable<bool> Write(int status, const std::string& text)
    {
        // Set before the write, so a write that fails still counts as answered and Serve does not
        // send a second answer after it.
        answered_ = true;
        std::clog << request_.Method << ' ' << request_.Path << ' ' << status << std::endl;
        co_return co_await WriteText(text);
    }

    asio::awaitable<bool> WriteText(const std::string& text)
    {
        // The error lands in failed instead of being thrown, so a browser that has gone shows as
        // false.
        asio::error_code failed;
        co_await asio::async_write(socket_, asio::buffer(text), asio::redirect_error(asio::use_awaitable, failed));
        co_return !failed;
    }

    tcp::socket& socket_;
    const Request& request_;
    bool answered_ = false;
};

}  // namespace

std::string NewToken()
{
    std::array<unsigned char, 16> bytes{};
    if (!SystemRandom(bytes.data(), bytes.size()))
        return {};
    std::string token;
    // The high half of each byte comes first: 0xA7 gives "a7", and 16 bytes give 32 digits.
    for (const unsigned char byte : bytes)
        token += "0123456789abcdef"[byte >> 4], token += "0123456789abcdef"[byte & 15];
    return token;
}

std::unique_ptr<PageServer> PageServer::Listen(asio::io_context& loop, const std::string& address, std::string& error)
{
    // The last colon parts host from port, since an IPv6 address has colons of its own:
    // "[::1]:8385" gives "[::1]" and "8385", and the brackets then come off.
    const std::size_t colon = address.rfind(':');
    std::string host = colon == std::string::npos ? std::string() : address.substr(0, colon);
    const std::string port = colon == std::string::npos ? std::string() : address.substr(colon + 1);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    // make_address reads numeric addresses and looks up no names, so this one name is translated
    // by hand.
    if (host == "localhost")
        host = "127.0.0.1";
    asio::error_code failed;
    const asio::ip::address ip = asio::ip::make_address(host, failed);
    unsigned long number = 0;
    // Length and digits are tested before stoul, which therefore sees 99999 at most and cannot
    // throw; the range test then refuses what is over 65535.
    const bool numbered = !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos &&
                          (number = std::stoul(port)) <= 65535;
    if (colon == std::string::npos || failed || !numbered) {
        error = "'" + address + "' is not an address to listen on: ADDRESS:PORT, as 127.0.0.1:8385 or [::1]:8385";
        return nullptr;
    }
    if (!ip.is_loopback()) {
        error = "'" + address + "' is not a loopback address: the page is served to this machine alone "
                "(from another, reach it through ssh -L)";
        return nullptr;
    }
    // Made before the socket is opened, so nothing listens without a token.
    const std::string token = NewToken();
    if (token.empty()) {
        error = "the system gives no randomness for the page's token";
        return nullptr;
    }
    tcp::acceptor acceptor(loop);
    const tcp::endpoint endpoint(ip, static_cast<unsigned short>(number));
    // Each step runs only if those before it succeeded, so failed keeps the first error for the
    // message.
    acceptor.open(endpoint.protocol(), failed);
    if (!failed)
        acceptor.set_option(tcp::acceptor::reuse_address(true), failed);
    if (!failed)
        acceptor.bind(endpoint, failed);
    if (!failed)
        acceptor.listen(asio::socket_base::max_listen_connections, failed);
    if (failed) {
        error = "cannot listen on " + address + ": " + failed.message();
        return nullptr;
    }
    return std::make_unique<PageServer>(loop, std::move(acceptor), token);
}

PageServer::PageServer(asio::io_context& loop, tcp::acceptor acceptor, std::string token)
    : loop_(loop), acceptor_(std::move(acceptor)), token_(std::move(token))
{
    // Asked of the socket and not taken from the address given, because port 0 becomes a real port
    // only by binding. Origin, Address and the Host check all build on this one string.
    const tcp::endpoint bound = acceptor_.local_endpoint();
    const std::string ip = bound.address().to_string();
    host_ = (bound.address().is_v6() ? "[" + ip + "]" : ip) + ":" + std::to_string(bound.port());
}

std::string PageServer::Origin() const
{
    return "http://" + host_;
}

std::string PageServer::Address() const
{
    return Origin() + "/?token=" + token_;
}

// Serve holds a reference into routes_ while a handler runs, and adding a route may move the
// elements, so none may be added then.
void PageServer::Route(const std::string& method, const std::string& path, Handler handler)
{
    routes_.push_back({method, path, std::move(handler)});
}

void PageServer::Start()
{
    // Only queues the coroutine; nothing is accepted until the loop runs.
    asio::co_spawn(loop_, Accept(), asio::detached);
}

void PageServer::Stop()
{
    asio::error_code ignored;
    // Closing makes the waiting accept fail, which ends Accept. Connections already accepted run
    // on to their end.
    acceptor_.close(ignored);
}

asio::awaitable<void> PageServer::Accept()
{
    while (acceptor_.is_open()) {
        asio::error_code failed;
        tcp::socket socket = co_await acceptor_.async_accept(asio::redirect_error(asio::use_awaitable, failed));
        if (failed) {
            // A failure with the acceptor still open concerns that one connection, so the loop
            // goes on; after Stop it ends.
            if (!acceptor_.is_open())
                co_return;
            continue;
        }
        asio::co_spawn(loop_, Serve(std::move(socket)), asio::detached);
    }
}

asio::awaitable<void> PageServer::Serve(tcp::socket socket)
{
    // A request that is slow to arrive is dropped.
    asio::steady_timer deadline(loop_, ReadTime);
    // Closing the socket makes the pending read fail, and the coroutine ends there. A cancelled or
    // destroyed timer calls this with an error set, and the socket is left alone.
    deadline.async_wait([&socket](asio::error_code cancelled) {
        if (!cancelled)
            socket.close();
    });
    RequestReader reader(HeadLimit, BodyLimit);
    std::array<char, 8192> chunk{};
    RequestReader::State state = RequestReader::State::More;
    while (state == RequestReader::State::More) {
        asio::error_code failed;
        const std::size_t got =
            co_await socket.async_read_some(asio::buffer(chunk), asio::redirect_error(asio::use_awaitable, failed));
        if (failed)
            co_return;
        state = reader.Put({chunk.data(), got});
    }
    // The limit is for reading alone; a handler may stream events for longer.
    deadline.cancel();

    Request request;
    SocketReply reply(socket, request);
    if (state != RequestReader::State::Done) {
        // A body too large still came after a head that was read.
        const std::string target = reader.HeadRead() ? reader.Target() : "-";
        // Filled in for the log line that Send writes; "-" stands where no head was read.
        request.Method = reader.HeadRead() ? reader.Method() : "-";
        request.Path = target.substr(0, target.find('?'));
        const bool tooLarge = state == RequestReader::State::TooLarge;
        co_await reply.Send(tooLarge ? 413 : 400, "application/json",
                            Json(tooLarge ? "the request is too large" : "not a request this page makes"));
        co_return;
    }
    request.Method = reader.Method();
    const std::string target = reader.Target();
    const std::size_t question = target.find('?');
    request.Path = target.substr(0, question);
    if (question != std::string::npos)
        request.Query = QueryOf(std::string_view(target).substr(question + 1));
    request.Body = reader.Body();

    // Another name for this address (a rebound one) reaches nothing.
    const std::string host = reader.Header("Host");
    const bool ownHost = host == host_ || (host_.starts_with("127.0.0.1:") && host == "localhost" + host_.substr(9));
    if (!ownHost) {
        co_await reply.Send(421, "application/json", Json("this page is served as " + host_ + " alone"));
        co_return;
    }
    // Either source is enough. On a path other than "/" a token in the address lets that one
    // request in but sets no cookie.
    const auto token = request.Query.find("token");
    const bool tokenInAddress = token != request.Query.end() && SameToken(token->second, token_);
    if (!tokenInAddress && !SameToken(CookieToken(reader.Header("Cookie")), token_)) {
        co_await reply.Send(403, "application/json",
                            Json("open the address bitmaskcalc serve printed, with its token"));
        co_return;
    }
    // The address with the token, once: kept in a cookie no script reads,
    // sent by this page's own requests alone, and the token out of the address.
    if (tokenInAddress && request.Method == "GET" && request.Path == "/") {
        const Headers kept = {{"Location", "/"},
                              {"Set-Cookie", "bitmaskcalc_token=" + token_ + "; HttpOnly; SameSite=Strict; Path=/"}};
        co_await reply.SendAs(303, kept);
        co_return;
    }
    // A page of another site (another port of this machine is the same
    // site to a cookie) may not even read: a status it started would use
    // the servers' passwords. The page's own files are no secret.
    const std::string site = reader.Header("Sec-Fetch-Site");
    // A request without the header passes, as not every client sends it. Any value but same-origin
    // is refused, "none" for an address typed by hand included.
    if (request.Path.starts_with("/api/") && !site.empty() && site != "same-origin") {
        co_await reply.Send(403, "application/json", Json("the servers are asked from this page alone"));
        co_return;
    }
    if (request.Method != "GET") {
        // A missing Origin reads as empty and so is refused too.
        if (reader.Header("Origin") != Origin()) {
            co_await reply.Send(403, "application/json", Json("a change comes from this page alone"));
            co_return;
        }
        const std::string type = reader.Header("Content-Type");
        // The semicolon admits parameters, as in "application/json; charset=utf-8", but no longer
        // type name that begins alike.
        if (type != "application/json" && !type.starts_with("application/json;")) {
            co_await reply.Send(415, "application/json", Json("the body is JSON"));
            co_return;
        }
    }
    // Tells a known path asked with the wrong method, 405, from an unknown one, 404.
    bool pathKnown = false;
    for (const Routed& route : routes_) {
        if (route.Path != request.Path)
            continue;
        pathKnown = true;
        if (route.Method == request.Method) {
            co_await route.Run(request, reply);
            // A handler may return without having sent anything; the browser still gets an answer.
            if (!reply.Answered())
                co_await reply.Send(500, "application/json", Json("no answer"));
            co_return;
        }
    }
    co_await reply.Send(pathKnown ? 405 : 404, "application/json", Json(pathKnown ? "not with this method" : "no such page"));
}

}  // namespace Serve
