/*
 * Replaces a file whole on Linux by writing a new one beside it and renaming that over the old
 * name. Open resolves the name, takes an exclusive flock, records the file's stat and refuses
 * files that a rename could not replace faithfully; Replace relies on that descriptor and stat to
 * copy owner, attributes and mode and to notice changes. The lock lasts until the EditedFile is
 * destroyed, so it covers both reading and replacing. While the new file exists, temporaryName
 * holds its name for the signal handler and for the clean-up in Replace, so a process can make one
 * such file at a time.
 */
#include "EditedFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr auto LockWait = std::chrono::seconds(60);
constexpr int Interrupts[] = {SIGINT, SIGTERM, SIGHUP};
constexpr long ProcMagic = 0x9fa0;
constexpr long SysfsMagic = 0x62656572;

std::string Reason(int error)
{
    return std::strerror(error);
}

std::string Quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

// The new file's name while it exists, for a signal handler to remove.
char temporaryName[4096];

// The raised signal stays blocked until this handler returns; the default action then ends the
// process, so its parent sees a death by that signal.
extern "C" void RemoveTemporaryAndDie(int signal)
{
    if (temporaryName[0] != '\0')
        ::unlink(temporaryName);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Holds off the interrupts while the new file is made or renamed, so that
// its name and its existence never disagree.
class InterruptsHeld {
public:
    InterruptsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int signal : Interrupts)
            sigaddset(&set, signal);
        // Blocked signals stay pending and arrive when the destructor puts the old mask back;
        // restoring that mask keeps blocked what the caller had blocked.
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~InterruptsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

private:
    sigset_t old_;
};

// The handler stays in place after Replace; with temporaryName empty it removes nothing and just
// ends the process.
void RemoveTemporaryOnInterrupt()
{
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndDie;
    sigemptyset(&action.sa_mask);
    for (int signal : Interrupts) {
        struct sigaction old {};
        // An interrupt the caller ignores (nohup) stays ignored.
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
            sigaction(signal, &action, nullptr);
    }
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The change time also catches what size and modification time miss, such as a new mode or a
// modification time set back. The access time is left out, since our own reading may move it.
bool Unchanged(const struct stat& a, const struct stat& b)
{
    return SameFile(a, b) && a.st_size == b.st_size && a.st_nlink == b.st_nlink &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

std::string UserName(uid_t uid)
{
    const passwd* user = ::getpwuid(uid);
    return user ? std::string(user->pw_name) : std::to_string(uid);
}

std::string GroupName(gid_t gid)
{
    const group* found = ::getgrgid(gid);
    return found ? std::string(found->gr_name) : std::to_string(gid);
}

// The names of a file's extended attributes; false when they cannot be listed.
bool AttributeNames(int fd, std::vector<std::string>& names)
{
    names.clear();
    std::vector<char> list;
    for (;;) {
        // Size 0 asks how long the list is. If names are added before the second call, it fails
        // with ERANGE and the loop asks again.
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;  // a file system without them
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = size == 0 ? 0 : ::flistxattr(fd, list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE)
            return false;
    }
    // The names lie end to end, each closed by a null byte: user.a and user.b take 14 bytes and
    // start at 0 and 7.
    for (std::size_t i = 0; i < list.size();) {
        const std::string name(list.data() + i);
        names.push_back(name);
        i += name.size() + 1;
    }
    return true;
}

// Gives the new file every extended attribute of the old one, and only
// those: POSIX ACLs and security labels are attributes too.
std::string CopyAttributes(int from, int to)
{
    std::vector<std::string> names;
    if (!AttributeNames(from, names))
        return "cannot list its extended attributes: " + Reason(errno);
    std::vector<char> value;
    for (const std::string& name : names) {
        ssize_t size = ::fgetxattr(from, name.c_str(), nullptr, 0);
        if (size >= 0) {
            value.resize(static_cast<std::size_t>(size));
            size = ::fgetxattr(from, name.c_str(), value.data(), value.size());
        }
        if (size < 0)
            return "cannot read its extended attribute " + name + ": " + Reason(errno);
        if (::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(size), 0) != 0)
            return "cannot give the new file its extended attribute " + name + ": " + Reason(errno);
    }
    // What the new file took from its folder (a default ACL) but the old one lacks.
    std::vector<std::string> own;
    if (!AttributeNames(to, own))
        return "cannot list the new file's extended attributes: " + Reason(errno);
    for (const std::string& name : own)
        if (std::find(names.begin(), names.end(), name) == names.end() && ::fremovexattr(to, name.c_str()) != 0)
            return "cannot remove the extended attribute " + name + " the new file took from its folder: " +
                   Reason(errno);
    return {};
}

}  // namespace

std::ptrdiff_t ReadHandle(std::intptr_t handle, char* data, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle), data, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

bool WriteHandle(std::intptr_t handle, const char* data, std::size_t size)
{
    while (size > 0) {
        // write may take less than asked: of 10 bytes, after 4 the next turn starts at the fifth
        // with 6 left.
        const ssize_t put = ::write(static_cast<int>(handle), data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool RewindHandle(std::intptr_t handle, std::uint64_t offset)
{
    return ::lseek(static_cast<int>(handle), static_cast<off_t>(offset), SEEK_SET) >= 0;
}

// Owns the locked descriptor; closing it gives up the lock. Opened is taken before the bytes are
// read, so a change made during the reading shows up too.
struct EditedFile::System {
    std::filesystem::path Target;
    int File = -1;
    struct stat Opened {};
    ~System()
    {
        if (File >= 0)
            ::close(File);
    }
};

EditedFile::EditedFile() : system_(std::make_unique<System>()), in_(&buffer_) {}

EditedFile::~EditedFile() = default;

std::string EditedFile::Open(const std::filesystem::path& path)
{
    std::error_code error;
    System& s = *system_;
    // Links are followed to the end, so the edit replaces the file a symbolic link leads to, and
    // the link stays.
    s.Target = std::filesystem::canonical(path, error);
    if (error)
        return error.message();
    const std::filesystem::path folder = s.Target.parent_path();
    struct statfs system {};
    if (::statfs(s.Target.c_str(), &system) == 0 && (system.f_type == ProcMagic || system.f_type == SysfsMagic))
        return "it is a file the kernel makes, not a configuration";
    const auto deadline = std::chrono::steady_clock::now() + LockWait;
    for (;;) {
        struct stat named {};
        if (::stat(s.Target.c_str(), &named) != 0)
            return Reason(errno);
        if (!S_ISREG(named.st_mode))
            return "not a regular file";
        // Not blocking on a FIFO put in its place meanwhile.
        s.File = ::open(s.Target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (s.File < 0)
            return Reason(errno);
        while (::flock(s.File, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR)
                return "cannot lock it: " + Reason(errno);
            if (std::chrono::steady_clock::now() > deadline)
                return "another bitmaskcalc has been editing it for a minute; try again later";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The lock is on the file read; an edit that finished meanwhile put
        // a new one under the name: read that one.
        if (::fstat(s.File, &s.Opened) != 0)
            return Reason(errno);
        if (::stat(s.Target.c_str(), &named) == 0 && SameFile(named, s.Opened))
            break;
        ::close(s.File);
        s.File = -1;
    }
    if (!S_ISREG(s.Opened.st_mode))
        return "not a regular file";
    if (s.Opened.st_nlink > 1)
        return "it has " + std::to_string(s.Opened.st_nlink) +
               " hard links, and a new file in its place would part it from the other names: edit it by hand";
    struct stat above {};
    if (::stat(folder.c_str(), &above) == 0 && above.st_dev != s.Opened.st_dev)
        return "it is a mount point (a file mounted over its folder's one), which a new file cannot replace";
    // The rename needs only the folder's permission; without this check a file the user may not
    // write would be replaced all the same.
    if (::access(s.Target.c_str(), R_OK | W_OK) != 0)
        return Reason(errno);
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "its folder " + Quoted(folder) + " cannot take the new file: " + Reason(errno);
    buffer_.Reset(s.File);
    return {};
}

std::string EditedFile::Replace(const std::function<bool(std::ostream&)>& write)
{
    System& s = *system_;
    const std::filesystem::path folder = s.Target.parent_path();
    std::string name = (folder / ("." + s.Target.filename().string() + ".bitmaskcalc-XXXXXX")).string();
    // mkstemp fills in the six X, so the length stays; 4095 characters still leave room for the
    // null byte.
    if (name.size() >= sizeof temporaryName)
        return "its name is too long";
    RemoveTemporaryOnInterrupt();
    int made = -1;
    {
        InterruptsHeld held;
        made = ::mkstemp(name.data());
        if (made >= 0)
            std::memcpy(temporaryName, name.c_str(), name.size() + 1);
    }
    if (made < 0)
        return "its folder " + Quoted(folder) + " cannot take the new file: " + Reason(errno);
    // Every return from here on closes the new file, and removes it unless the rename has cleared
    // temporaryName. It is declared before buffer, so it is destroyed after it and the descriptor
    // is closed last.
    struct Temporary {
        int File;
        ~Temporary()
        {
            InterruptsHeld held;
            if (temporaryName[0] != '\0')
                ::unlink(temporaryName);
            temporaryName[0] = '\0';
            ::close(File);
        }
    } temporary{made};

    const struct stat& old = s.Opened;
    // Owner and group first: a change of owner clears the set-user and
    // set-group bits, which the mode puts back last.
    struct stat fresh {};
    if (::fstat(made, &fresh) != 0)
        return Reason(errno);
    // Done only when they differ, as an ordinary user may not give files away: old 0:4 against
    // fresh 0:0 calls fchown, 1000:1000 against the same does not.
    if ((fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid) && ::fchown(made, old.st_uid, old.st_gid) != 0)
        return "cannot give a new file its owner " + UserName(old.st_uid) + " and group " + GroupName(old.st_gid) +
               " (" + Reason(errno) + "): only they or root can edit it";

    HandleBuffer buffer(made);
    std::ostream out(&buffer);
    // Cleared so that a failure without a system error is not given a stale reason.
    errno = 0;
    if (!write(out) || !out.flush())
        return errno != 0 ? Reason(errno) : "cannot write it";
    // After the writing, since a write drops file capabilities, which are kept in an attribute,
    // and before the mode, since setting an ACL changes mode bits.
    if (std::string reason = CopyAttributes(s.File, made); !reason.empty())
        return reason;
    // The mask drops the file type and keeps the set-user, set-group and sticky bits: 0104755
    // gives 04755.
    if (::fchmod(made, old.st_mode & 07777) != 0)
        return "cannot give a new file its mode: " + Reason(errno);
    // The bytes have to be on disk before the rename, or a crash could leave the name on an empty
    // or partial file.
    if (::fsync(made) != 0)
        return Reason(errno);

    // Checked just before the rename, through both the descriptor and the name: one shows a change
    // made in place, the other a new file put under the name.
    struct stat now {};
    struct stat named {};
    if (::fstat(s.File, &now) != 0 || !Unchanged(now, old) || ::stat(s.Target.c_str(), &named) != 0 ||
        !SameFile(named, old))
        return "another program changed it during the edit";
    {
        InterruptsHeld held;
        if (::rename(name.c_str(), s.Target.c_str()) != 0) {
            const int error = errno;
            return error == EBUSY ? "it is a mount point, which a new file cannot replace" : Reason(error);
        }
        temporaryName[0] = '\0';
    }
    // The rename itself reaches the disk with the folder.
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place by now, so a folder that cannot be opened or synced does
    // not fail the edit.
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return {};
}
