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

// A folder only this user can write in, or nothing.
std::string PrivateFolder(const std::string& path)
{
    // An existing folder is accepted here, so its type, owner and mode still have to be checked
    // below.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat folder{};
    // lstat looks at the path itself, so a symbolic link fails S_ISDIR even when it points to a
    // folder. The mode may give group and others nothing: 0755 & 077 leaves 055 and is refused,
    // 0700 leaves 0.
    if (lstat(path.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) || folder.st_uid != getuid() ||
        (folder.st_mode & 077) != 0)
        return {};
    return path;
}

std::string FindTurnFolder()
{
    // An unset or relative XDG_RUNTIME_DIR, or a folder there that PrivateFolder refuses, leads on
    // to /tmp; if that is refused too, the result is empty and Open returns null.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        if (std::string folder = PrivateFolder(std::string(runtime) + "/bitmaskcalc"); !folder.empty())
            return folder;
    return PrivateFolder("/tmp/bitmaskcalc-" + std::to_string(getuid()));
}

// Found once for all the servers of a command.
const std::string& TurnFolder()
{
    static const std::string folder = FindTurnFolder();
    return folder;
}

}  // namespace

std::unique_ptr<TurnFile> TurnFile::Open(const std::string& name)
{
    const std::string folder = TurnFolder();
    if (folder.empty())
        return nullptr;
    // O_CLOEXEC matters for the lock: a flock belongs to the open file description, so a child
    // program inheriting the descriptor could keep it held after this one closes.
    const int descriptor = open((folder + "/" + name).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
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
    // Emptied first, since 40 bytes written over 60 would leave 20 old ones at the end.
    if (ftruncate(static_cast<int>(handle_), 0) == 0) {
        [[maybe_unused]] const auto written = pwrite(static_cast<int>(handle_), text.data(), text.size(), 0);
    }
}
