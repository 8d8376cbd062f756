#include "SafeReplace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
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

}  // namespace

std::string ReplaceableFile(const std::filesystem::path& file, std::filesystem::path& target)
{
    std::error_code error;
    target = std::filesystem::canonical(file, error);
    if (error)
        return error.message();
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0)
        return Reason(errno);
    if (!S_ISREG(status.st_mode))
        return "not a regular file";
    if (::access(target.c_str(), R_OK | W_OK) != 0)
        return Reason(errno);
    return {};
}

std::string SafeReplace(const std::filesystem::path& file, const std::function<bool(std::ostream&)>& write)
{
    std::filesystem::path target;
    if (std::string reason = ReplaceableFile(file, target); !reason.empty())
        return reason;
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0)
        return Reason(errno);

    std::string temporary = (target.parent_path() / ("." + target.filename().string() + ".bitmaskcalc-XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return Reason(errno);
    // The owner may fail for a user who is not the owner; the mode may not.
    const bool moded = ::fchmod(fd, status.st_mode & 07777) == 0;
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
    errno = 0;
    const bool written = write(out);
    out.close();
    if (!written || !out)
        return failed(errno != 0 ? Reason(errno) : "cannot write it");
    if (!Synced(temporary, O_RDONLY))
        return failed(Reason(errno));
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return failed(Reason(errno));
    // The rename itself reaches the disk with the directory.
    Synced(target.parent_path(), O_RDONLY | O_DIRECTORY);
    return {};
}
