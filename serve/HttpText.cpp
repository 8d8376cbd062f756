/*
 * Turns bytes into one parsed request and answers into bytes, without touching a socket. The
 * caller feeds Put with whatever arrives until it returns something other than More, then reads
 * the parts through the getters. AnswerText and StreamHead go the other way, from status and
 * headers to the text to send.
 */
#include "HttpText.h"

#include <boost/beast/http.hpp>

#include <sstream>

namespace Serve {

namespace http = boost::beast::http;

struct RequestReader::Parser {
    http::request_parser<http::string_body> Reading;
};

RequestReader::RequestReader(std::size_t headLimit, std::size_t bodyLimit) : parser_(std::make_unique<Parser>())
{
    parser_->Reading.header_limit(static_cast<std::uint32_t>(headLimit));
    parser_->Reading.body_limit(bodyLimit);
    // Lets one put run on from the head into the body; otherwise the parser stops after each part.
    parser_->Reading.eager(true);
}

RequestReader::~RequestReader() = default;

RequestReader::State RequestReader::Put(std::string_view bytes)
{
    // Bytes the parser did not use stay in pending_, since it wants them again together with those
    // that follow.
    pending_.append(bytes);
    while (!pending_.empty() && !parser_->Reading.is_done()) {
        boost::beast::error_code wrong;
        const std::size_t used = parser_->Reading.put(boost::asio::const_buffer(pending_.data(), pending_.size()), wrong);
        pending_.erase(0, used);
        // need_more arrives as an error too, so it must be sorted out before the general test that
        // answers Bad.
        if (wrong == http::error::need_more)
            return State::More;
        if (wrong == http::error::header_limit || wrong == http::error::body_limit || wrong == http::error::buffer_overflow)
            return State::TooLarge;
        if (wrong)
            return State::Bad;
        // Nothing used and nothing wrong would loop forever.
        if (used == 0)
            break;
    }
    return parser_->Reading.is_done() ? State::Done : State::More;
}

bool RequestReader::HeadRead() const
{
    return parser_->Reading.is_header_done();
}

std::string RequestReader::Method() const
{
    return std::string(parser_->Reading.get().method_string());
}

std::string RequestReader::Target() const
{
    return std::string(parser_->Reading.get().target());
}

std::string RequestReader::Header(std::string_view name) const
{
    const auto& fields = parser_->Reading.get();
    // Beast compares field names without regard to case.
    const auto found = fields.find(boost::beast::string_view(name.data(), name.size()));
    return found == fields.end() ? std::string() : std::string(found->value());
}

const std::string& RequestReader::Body() const
{
    return parser_->Reading.get().body();
}

std::string AnswerText(int status, const Headers& headers, const std::string& body)
{
    http::response<http::string_body> answer{static_cast<http::status>(status), 11};
    // set replaces a field of the same name, so the last of two duplicates wins.
    for (const auto& [name, value] : headers)
        answer.set(name, value);
    answer.body() = body;
    answer.prepare_payload();
    std::ostringstream text;
    text << answer;
    return text.str();
}

std::string StreamHead(int status, const Headers& headers)
{
    http::response<http::empty_body> answer{static_cast<http::status>(status), 11};
    for (const auto& [name, value] : headers)
        answer.set(name, value);
    std::ostringstream text;
    // No prepare_payload here: a length would contradict a body that ends with the connection.
    text << answer.base();
    return text.str();
}

}  // namespace Serve
