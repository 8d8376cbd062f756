// The turn's file on POSIX systems: $XDG_RUNTIME_DIR/bitmaskcalc, else a
// folder of the user's own in /tmp; flock() holds it.
#include "ServerTurns.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

struct ServerTurn::File {
    int Descriptor = -1;
    ~File()
    {
        if (Descriptor >= 0)
            close(Descriptor);  // lets go of the lock too
    }
};

namespace {

// A folder only this user can write in, or nothing.
std::string PrivateFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat folder{};
    if (lstat(path.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) || folder.st_uid != getuid() ||
        (folder.st_mode & 077) != 0)
        return {};
    return path;
}

std::string TurnFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        if (std::string folder = PrivateFolder(std::string(runtime) + "/bitmaskcalc"); !folder.empty())
            return folder;
    return PrivateFolder("/tmp/bitmaskcalc-" + std::to_string(getuid()));
}

}  // namespace

std::unique_ptr<ServerTurn> ServerTurn::Take(const std::string& server, std::chrono::steady_clock::time_point until,
                                             std::string& error)
{
    auto file = std::make_unique<File>();
    if (const std::string folder = TurnFolder(); !folder.empty())
        file->Descriptor = open((folder + "/" + TurnFileName(server)).c_str(),
                                O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file->Descriptor < 0)
        return std::unique_ptr<ServerTurn>(new ServerTurn(nullptr));
    while (flock(file->Descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return std::unique_ptr<ServerTurn>(new ServerTurn(nullptr));
        if (std::chrono::steady_clock::now() >= until) {
            error = "another bitmaskcalc kept talking to this server all the time given";
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    char text[256];
    const ssize_t size = pread(file->Descriptor, text, sizeof text, 0);
    auto turn = std::unique_ptr<ServerTurn>(new ServerTurn(std::move(file)));
    if (size > 0)
        turn->record_ = PaceRecord::FromText(std::string_view(text, static_cast<std::size_t>(size)));
    return turn;
}

ServerTurn::ServerTurn(std::unique_ptr<File> file) : file_(std::move(file)) {}

ServerTurn::~ServerTurn()
{
    if (!file_)
        return;
    const std::string text = record_.Text();
    if (ftruncate(file_->Descriptor, 0) == 0) {
        [[maybe_unused]] const auto written = pwrite(file_->Descriptor, text.data(), text.size(), 0);
    }
}
