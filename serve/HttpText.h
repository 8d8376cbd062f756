#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Serve {

// One request's bytes read, and an answer's written, by Boost.Beast: a
// file of its own, since Boost's Asio and the standalone one that the
// program's loop runs on cannot meet in one file.
class RequestReader {
public:
    RequestReader(std::size_t headLimit, std::size_t bodyLimit);
    ~RequestReader();
    RequestReader(const RequestReader&) = delete;
    RequestReader& operator=(const RequestReader&) = delete;

    enum class State { More, Done, TooLarge, Bad };
    // Takes the bytes as they arrive.
    State Put(std::string_view bytes);

    // Whether the head is read (a body may still be coming, or too large).
    bool HeadRead() const;
    // Once the head is read:
    std::string Method() const;
    std::string Target() const;
    std::string Header(std::string_view name) const;  // empty where absent
    const std::string& Body() const;

private:
    struct Parser;
    std::unique_ptr<Parser> parser_;
    std::string pending_;
};

using Headers = std::vector<std::pair<std::string, std::string>>;
// A whole answer, its length said.
std::string AnswerText(int status, const Headers& headers, const std::string& body);
// The head of an answer whose body runs until the connection closes.
std::string StreamHead(int status, const Headers& headers);

}  // namespace Serve
