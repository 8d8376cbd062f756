#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string_view>

// Reads text line by line in fixed memory, whatever the size of the input:
// a line longer than MaxLength is reported as too long and skipped. A line
// ends with LF, CRLF or a lone CR (old Mac files).
class LineReader {
public:
    static constexpr std::size_t MaxLength = 64 * 1024;

    struct Line {
        std::string_view Text;  // without the line end; valid until the next call
        std::string_view End;   // "\n", "\r\n", "\r", or empty on a last line without one
        std::size_t Number = 0;
        std::uint64_t Offset = 0;  // of the line's first byte in the input
        bool TooLong = false;      // then Text is empty
    };

    explicit LineReader(std::istream& in);
    // The next line, or false at the end of the input.
    bool Next(Line& line);
    // Bytes read so far: at the end, the size of the input.
    std::uint64_t Consumed() const { return base_ + begin_; }

private:
    void Fill();

    std::istream& in_;
    std::unique_ptr<char[]> buffer_;  // MaxLength + one chunk, never grown
    std::uint64_t base_ = 0;          // offset in the input of buffer_[0]
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::size_t number_ = 0;
    bool atEnd_ = false;
};
