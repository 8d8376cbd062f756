#include "EditedFile.h"

namespace {
constexpr std::size_t BufferSize = 64 * 1024;
}

HandleBuffer::HandleBuffer(std::intptr_t handle)
    : handle_(handle), buffer_(std::make_unique_for_overwrite<char[]>(BufferSize))
{
    setg(buffer_.get(), buffer_.get(), buffer_.get());
    setp(buffer_.get(), buffer_.get() + BufferSize);
}

void HandleBuffer::Reset(std::intptr_t handle)
{
    handle_ = handle;
    setg(buffer_.get(), buffer_.get(), buffer_.get());
    setp(buffer_.get(), buffer_.get() + BufferSize);
}

HandleBuffer::int_type HandleBuffer::underflow()
{
    const std::ptrdiff_t got = ReadHandle(handle_, buffer_.get(), BufferSize);
    if (got <= 0)
        return traits_type::eof();
    setg(buffer_.get(), buffer_.get(), buffer_.get() + got);
    return traits_type::to_int_type(buffer_[0]);
}

bool HandleBuffer::Flush()
{
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_.get(), buffer_.get() + BufferSize);
    return size == 0 || WriteHandle(handle_, buffer_.get(), size);
}

HandleBuffer::int_type HandleBuffer::overflow(int_type c)
{
    if (!Flush())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int HandleBuffer::sync()
{
    return Flush() ? 0 : -1;
}

// Only as readers rewind: to the start (or to an absolute place).
HandleBuffer::pos_type HandleBuffer::seekoff(off_type offset, std::ios::seekdir way, std::ios::openmode which)
{
    if (way != std::ios::beg)
        return pos_type(off_type(-1));
    return seekpos(pos_type(offset), which);
}

HandleBuffer::pos_type HandleBuffer::seekpos(pos_type position, std::ios::openmode)
{
    if (off_type(position) < 0 || !RewindHandle(handle_, static_cast<std::uint64_t>(off_type(position))))
        return pos_type(off_type(-1));
    setg(buffer_.get(), buffer_.get(), buffer_.get());
    return position;
}

std::istream& EditedFile::Read()
{
    in_.clear();
    in_.seekg(0);
    return in_;
}
