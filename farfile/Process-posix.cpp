/*
 * Starts a program with posix_spawnp, its standard input and output on two pipes and its standard
 * error in a temporary file. StartProcess fills the ChildProcess; the other functions close its
 * parts and set them to -1, so that closing twice does no harm. ReleaseProcess comes last, since
 * ErrorsOf needs the Errors descriptor it closes.
 */
#include "Process.h"

#include <cerrno>
#include <csignal>
#include <signal.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

void Close(int fd)
{
    if (fd >= 0)
        close(fd);
}

}  // namespace

std::string StartProcess(const std::vector<std::string>& argv, ChildProcess& child)
{
    // A far side that goes away makes our next write fail, not end us.
    std::signal(SIGPIPE, SIG_IGN);
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    // Close-on-exec keeps our ends out of the child: holding the write end of its own input, it
    // would never see that input end.
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
        const std::string why = std::strerror(errno);
        Close(input[0]), Close(input[1]);
        return why;
    }
    std::FILE* errors = std::tmpfile();
    if (errors == nullptr) {
        const std::string why = std::strerror(errno);
        Close(input[0]), Close(input[1]), Close(output[0]), Close(output[1]);
        return why;
    }
    // The copy keeps the file alive after fclose. It gets number 3 or higher, clear of 0, 1 and 2,
    // which the child's dup2 calls fill.
    const int errorsFd = fcntl(fileno(errors), F_DUPFD_CLOEXEC, 3);
    std::fclose(errors);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errorsFd, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so the child gets SIGPIPE's default action
    // back.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> words;
    for (const std::string& word : argv)
        words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, words[0], &actions, &attributes, words.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child has its own copies; with output[1] still open here, our reads would never reach
    // the end.
    Close(input[0]);
    Close(output[1]);
    if (failed != 0) {
        Close(input[1]), Close(output[0]), Close(errorsFd);
        return failed == ENOENT ? "not found" : std::strerror(failed);
    }
    child = {input[1], output[0], errorsFd, pid};
    return {};
}

void CloseInput(ChildProcess& child)
{
    Close(static_cast<int>(child.Input));
    child.Input = -1;
}

int WaitProcess(ChildProcess& child)
{
    // Both pipes close before the wait: a child still reading, or blocked on a full pipe, might
    // otherwise never end.
    CloseInput(child);
    Close(static_cast<int>(child.Output));
    child.Output = -1;
    if (child.Id < 0)
        return -1;
    int status = 0;
    while (waitpid(static_cast<pid_t>(child.Id), &status, 0) < 0 && errno == EINTR) {
    }
    child.Id = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ErrorsOf(const ChildProcess& child)
{
    constexpr off_t Kept = 4096;
    const int fd = static_cast<int>(child.Errors);
    const off_t size = lseek(fd, 0, SEEK_END);
    if (size < 0)
        return {};
    const off_t from = size > Kept ? size - Kept : 0;
    std::string text(static_cast<std::size_t>(size - from), '\0');
    const ssize_t got = pread(fd, text.data(), text.size(), from);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

void ReleaseProcess(ChildProcess& child)
{
    CloseInput(child);
    if (child.Id >= 0) {
        int status = 0;
        // Up to 50 tries 100 ms apart give it about 5 seconds. A try that finds it ended also
        // reaps it, so the next waitpid fails instead of returning 0, and Id becomes -1, which
        // keeps WaitProcess from waiting again.
        for (int tries = 0; tries < 50 && waitpid(static_cast<pid_t>(child.Id), &status, WNOHANG) == 0; ++tries)
            usleep(100 * 1000);
        if (waitpid(static_cast<pid_t>(child.Id), &status, WNOHANG) == 0)
            kill(static_cast<pid_t>(child.Id), SIGTERM);
        else
            child.Id = -1;  // ended, and waited for
    }
    WaitProcess(child);
    Close(static_cast<int>(child.Errors));
    child.Errors = -1;
}
