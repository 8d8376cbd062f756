#include "LineReader.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t ChunkSize = 64 * 1024;
constexpr std::size_t Capacity = LineReader::MaxLength + ChunkSize;

// The first LF or CR, or last: memchr for each over growing windows, so
// that a file with only one kind is never searched far ahead for the other.
const char* FindLineEnd(const char* first, const char* last)
{
    std::size_t window = 256;
    while (first != last) {
        const std::size_t size = std::min(window, static_cast<std::size_t>(last - first));
        const auto* lf = static_cast<const char*>(std::memchr(first, '\n', size));
        const std::size_t before = lf ? static_cast<std::size_t>(lf - first) : size;
        if (const auto* cr = static_cast<const char*>(std::memchr(first, '\r', before)))
            return cr;
        if (lf)
            return lf;
        first += size;
        window *= 2;
    }
    return last;
}
}  // namespace

LineReader::LineReader(std::istream& in) : in_(in), buffer_(new char[Capacity]) {}

void LineReader::Fill()
{
    if (atEnd_)
        return;
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        base_ += begin_;
        end_ -= begin_;
        begin_ = 0;
    }
    in_.read(buffer_.get() + end_, static_cast<std::streamsize>(Capacity - end_));
    const auto got = static_cast<std::size_t>(in_.gcount());
    end_ += got;
    if (got == 0)
        atEnd_ = true;
}

bool LineReader::Next(Line& line)
{
    bool skipping = false;
    std::uint64_t start = base_ + begin_;
    for (;;) {
        const char* first = buffer_.get() + begin_;
        const char* last = buffer_.get() + end_;
        const char* stop = FindLineEnd(first, last);
        // A CR as the last byte held may be the first half of a CRLF.
        const bool undecided = stop + 1 == last && *stop == '\r' && !atEnd_;
        if ((stop != last && !undecided) || (atEnd_ && (first != last || skipping))) {
            std::size_t endLength = 0;
            if (stop != last)
                endLength = *stop == '\r' && stop + 1 != last && stop[1] == '\n' ? 2 : 1;
            const std::string_view text(first, static_cast<std::size_t>(stop - first));
            const bool tooLong = skipping || text.size() > MaxLength;
            line = {tooLong ? std::string_view() : text, std::string_view(stop, endLength), ++number_, start, tooLong};
            begin_ += text.size() + endLength;
            return true;
        }
        if (atEnd_)
            return false;
        const std::size_t held = static_cast<std::size_t>(last - first) - (undecided ? 1 : 0);
        if (held > MaxLength) {
            // Drop what is held of an overlong line (all but an undecided CR)
            // and go on looking for its end.
            skipping = true;
            base_ += begin_ + held;
            if (undecided)
                buffer_[0] = '\r';
            begin_ = 0;
            end_ = undecided ? 1 : 0;
        }
        Fill();
    }
}
