// The turn's file on POSIX systems: $XDG_RUNTIME_DIR/bitmaskcalc, else a
// folder of the user's own in /tmp; flock() holds it.
#include "ServerTurns.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// A folder only this user can write in, held open, or -1.
int PrivateFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return -1;
    const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status{};
    if (folder >= 0 && (fstat(folder, &status) != 0 || status.st_uid != getuid() || (status.st_mode & 077) != 0)) {
        close(folder);
        return -1;
    }
    return folder;
}

int FindTurnFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        if (const int folder = PrivateFolder(std::string(runtime) + "/bitmaskcalc"); folder >= 0)
            return folder;
    return PrivateFolder("/tmp/bitmaskcalc-" + std::to_string(getuid()));
}

// Found once for all the servers of a command, and kept open, so that each
// server's file is opened by its name alone, not by its whole path.
int TurnFolder()
{
    static const int folder = FindTurnFolder();
    return folder;
}

// A record this long or shorter is written over the last in place, padded
// with blanks, which its reader skips: one write, and no truncation.
constexpr std::size_t RecordWidth = 128;

}  // namespace

std::unique_ptr<TurnFile> TurnFile::Open(const std::string& name)
{
    const int folder = TurnFolder();
    if (folder < 0)
        return nullptr;
    const int descriptor = openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    return descriptor < 0 ? nullptr : std::unique_ptr<TurnFile>(new TurnFile(descriptor));
}

TurnFile::~TurnFile()
{
    close(static_cast<int>(handle_));
}

TurnFile::Lock TurnFile::TryLock()
{
    if (flock(static_cast<int>(handle_), LOCK_EX | LOCK_NB) == 0)
        return Lock::Held;
    // An interrupted call counts as Busy so that Take tries again; Failed would make it give up
    // the file.
    return errno == EWOULDBLOCK || errno == EINTR ? Lock::Busy : Lock::Failed;
}

std::string TurnFile::Read()
{
    char text[256];
    const ssize_t size = pread(static_cast<int>(handle_), text, sizeof text, 0);
    return size > 0 ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

void TurnFile::Replace(const std::string& text)
{
    const int file = static_cast<int>(handle_);
    if (text.size() <= RecordWidth && text.ends_with('\n')) {
        std::string padded = text;
        padded.insert(padded.size() - 1, RecordWidth - text.size(), ' ');
        [[maybe_unused]] const auto written = pwrite(file, padded.data(), padded.size(), 0);
    } else if (ftruncate(file, 0) == 0) {
        [[maybe_unused]] const auto written = pwrite(file, text.data(), text.size(), 0);
    }
}
