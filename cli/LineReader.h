#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <string_view>

// Reads text line by line in fixed memory, whatever the size of the input:
// a line longer than MaxLength is reported as too long and skipped.
class LineReader {
public:
    static constexpr std::size_t MaxLength = 64 * 1024;

    struct Line {
        std::string_view Text;  // without the line end (LF or CRLF); valid until the next call
        std::size_t Number = 0;
        bool TooLong = false;
    };

    explicit LineReader(std::istream& in);
    // The next line, or false at the end of the input.
    bool Next(Line& line);

private:
    void Fill();

    std::istream& in_;
    std::unique_ptr<char[]> buffer_;  // MaxLength + one chunk, never grown
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::size_t number_ = 0;
    bool atEnd_ = false;
};
