#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

// A path from a file name in UTF-8, as the command line gives it on every
// system (on Windows through the program's UTF-8 code page).
inline std::filesystem::path PathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// A stream buffer over a file the system has open, by its handle.
class HandleBuffer final : public std::streambuf {
public:
    explicit HandleBuffer(std::intptr_t handle = -1);
    void Reset(std::intptr_t handle);

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;
    int sync() override;
    pos_type seekoff(off_type offset, std::ios::seekdir way, std::ios::openmode which) override;
    pos_type seekpos(pos_type position, std::ios::openmode which) override;

private:
    bool Flush();
    std::intptr_t handle_;
    std::unique_ptr<char[]> buffer_;
};

// A regular file opened for an edit that loses nothing. It is read once,
// through one open file, under a lock that other edits of this program
// wait for; its replacement is a new file beside it, with the old one's
// owner, group, mode and extended attributes (ACLs and security labels
// among them), made durable and renamed into place only if the path still
// names the file that was read, unchanged. Where any of that cannot be
// done, it refuses and the file stays as it was. An interrupted edit
// (SIGINT, SIGTERM, SIGHUP, Ctrl-C) removes its new file.
class EditedFile {
public:
    EditedFile();
    ~EditedFile();
    EditedFile(const EditedFile&) = delete;
    EditedFile& operator=(const EditedFile&) = delete;

    // Opens the regular file that path names (through any links) and takes
    // the edit lock, waiting for another edit to finish. Empty when done,
    // else why not.
    std::string Open(const std::filesystem::path& path);

    // The file's bytes from its start.
    std::istream& Read();

    // Replaces the file with what write writes. Empty when done, else why not
    // (then the file is as it was and no new file is left).
    std::string Replace(const std::function<bool(std::ostream&)>& write);

private:
    struct System;
    std::unique_ptr<System> system_;
    HandleBuffer buffer_;
    std::istream in_;
};

// Per system: reading, writing and rewinding a handle (EditedFile-*.cpp).
std::ptrdiff_t ReadHandle(std::intptr_t handle, char* data, std::size_t size);
bool WriteHandle(std::intptr_t handle, const char* data, std::size_t size);
bool RewindHandle(std::intptr_t handle, std::uint64_t offset);
