/*
 * Cuts a stream into lines inside one fixed buffer, where begin_ to end_ marks the bytes read but
 * not yet handed out. Next looks for a newline there and calls Fill for more while it finds none.
 * Fill moves the held bytes to the front, which is why a returned Text lasts only until the next
 * call.
 */
#include "LineReader.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t ChunkSize = 64 * 1024;
}

namespace {
constexpr std::size_t Capacity = LineReader::MaxLength + ChunkSize;
}

LineReader::LineReader(std::istream& in) : in_(in), buffer_(std::make_unique_for_overwrite<char[]>(Capacity)) {}

void LineReader::Fill()
{
    if (atEnd_)
        return;
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // Next calls this with fewer than MaxLength bytes held, so at least ChunkSize bytes are free
    // and a count of 0 means the stream has no more to give.
    in_.read(buffer_.get() + end_, static_cast<std::streamsize>(Capacity - end_));
    const auto got = static_cast<std::size_t>(in_.gcount());
    end_ += got;
    if (got == 0)
        atEnd_ = true;
}

bool LineReader::Next(Line& line)
{
    bool skipping = false;
    for (;;) {
        const char* first = buffer_.get() + begin_;
        const char* last = buffer_.get() + end_;
        const char* newline = std::find(first, last, '\n');
        // At the end, a last line without a newline still counts, and so does an overlong one
        // whose bytes were all dropped.
        if (newline != last || (atEnd_ && (first != last || skipping))) {
            std::string_view text(first, static_cast<std::size_t>(newline - first));
            begin_ = newline == last ? end_ : begin_ + text.size() + 1;
            if (!text.empty() && text.back() == '\r')
                text.remove_suffix(1);
            const bool tooLong = skipping || text.size() > MaxLength;
            line = {tooLong ? std::string_view() : text, ++number_, tooLong};
            return true;
        }
        if (atEnd_)
            return false;
        if (end_ - begin_ >= MaxLength) {
            // Drop what is held of an overlong line and go on looking for its end.
            skipping = true;
            begin_ = end_ = 0;
        }
        Fill();
    }
}
