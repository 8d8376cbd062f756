/*
 * Replaces a file's contents by filling a temporary file in the same folder, flushing it to the
 * disk and moving it over the old one. ReplaceableFile first follows links to the real file and
 * asks the platform's WritableReason about it; only then does that platform's SafeReplace make the
 * temporary file and let the caller's write fill it. The flush has to come before the move. An
 * empty text means success throughout, and another text is the reason for failure.
 */
#include "SafeReplace.h"

#include <fstream>
#include <system_error>

namespace {

// Whether this system lets the program write the file, or why not.
std::string WritableReason(const std::filesystem::path& file);

}  // namespace

std::string ReplaceableFile(const std::filesystem::path& file, std::filesystem::path& target)
{
    std::error_code error;
    target = std::filesystem::canonical(file, error);
    if (error)
        return error.message();
    if (!std::filesystem::is_regular_file(target, error))
        return "not a regular file";
    return WritableReason(target);
}

#ifdef _WIN32
#include <windows.h>

namespace {

std::string LastError()
{
    return std::system_category().message(int(GetLastError()));
}

// Opens a file to flush it or to prove it may be written.
HANDLE OpenForWriting(const std::filesystem::path& path)
{
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string WritableReason(const std::filesystem::path& file)
{
    // OPEN_EXISTING neither creates nor empties the file, so trying it leaves the contents alone.
    HANDLE handle = OpenForWriting(file);
    if (handle == INVALID_HANDLE_VALUE)
        return LastError();
    CloseHandle(handle);
    return {};
}

}  // namespace

std::string SafeReplace(const std::filesystem::path& file, const std::function<bool(std::ostream&)>& write)
{
    std::filesystem::path target;
    if (std::string reason = ReplaceableFile(file, target); !reason.empty())
        return reason;
    wchar_t name[MAX_PATH + 1] = {};
    if (GetTempFileNameW(target.parent_path().c_str(), L"bmc", 0, name) == 0)
        return LastError();
    const std::filesystem::path temporary(name);
    // The reason is worked out before this runs, so DeleteFileW cannot change the error code it is
    // made from.
    const auto failed = [&](const std::string& reason) {
        DeleteFileW(temporary.c_str());
        return reason;
    };
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // The flush pushes out the last buffered text while its failure can still be seen; closing
        // in the destructor would hide it.
        if (!out || !write(out) || !out.flush())
            return failed("cannot write it");
    }
    HANDLE handle = OpenForWriting(temporary);
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle)) {
        const std::string reason = LastError();
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        return failed(reason);
    }
    CloseHandle(handle);
    // ReplaceFileW keeps the old file's attributes and security; where the
    // file system cannot, a plain replacing move.
    if (!ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) &&
        !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return failed(LastError());
    return {};
}

#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Reason(int error)
{
    return std::strerror(error);
}

// Flushes a file's (or a directory's) contents to the disk.
bool Synced(const std::filesystem::path& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

std::string WritableReason(const std::filesystem::path& file)
{
    // Asks for the file's own permission, though a rename needs only the folder's: a read-only
    // file is refused, not replaced.
    return ::access(file.c_str(), R_OK | W_OK) == 0 ? std::string() : Reason(errno);
}

}  // namespace

std::string SafeReplace(const std::filesystem::path& file, const std::function<bool(std::ostream&)>& write)
{
    std::filesystem::path target;
    if (std::string reason = ReplaceableFile(file, target); !reason.empty())
        return reason;
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0)
        return Reason(errno);

    // For maps.cfg this is .maps.cfg.bitmaskcalc-XXXXXX in the same folder, as rename works only
    // within one file system. mkstemp writes its own characters over the six X, so the text must
    // be one it can change.
    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".bitmaskcalc-XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return Reason(errno);
    // The owner may fail for a user who is not the owner; the mode may not.
    const bool moded = ::fchmod(fd, status.st_mode & 07777) == 0;
    // Kept at once, because fchown and close below may set errno anew.
    const int modeError = errno;
    if (::fchown(fd, status.st_uid, status.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), status.st_gid);
    ::close(fd);
    const auto failed = [&](const std::string& reason) {
        ::unlink(temporary.c_str());
        return reason;
    };
    if (!moded)
        return failed(Reason(modeError));

    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out)
        return failed(Reason(errno));
    // Cleared so that a false from write without a system error gives the plain message, not a
    // stale reason.
    errno = 0;
    const bool written = write(out);
    // Closing writes out the rest of the buffer, so a full disk shows in the stream's state tested
    // next.
    out.close();
    if (!written || !out)
        return failed(errno != 0 ? Reason(errno) : "cannot write it");
    if (!Synced(temporary, O_RDONLY))
        return failed(Reason(errno));
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return failed(Reason(errno));
    // The rename itself reaches the disk with the directory.
    Synced(target.parent_path(), O_RDONLY | O_DIRECTORY);
    // A failed flush of the folder is not reported: the new file is already in place, and a reason
    // would mean the old one is unchanged.
    return {};
}

#endif
