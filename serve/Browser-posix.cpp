/*
 * Writes a small redirect page to a fresh temporary file and has the platform's opener show it, so
 * the opener's command line holds the file's path and not the address. The result is an error
 * text, empty on success. Once the file exists its path is in file, so the caller can remove it
 * after a later failure too.
 */
#include "Browser.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Serve {

std::string OpenInBrowser(const std::string& address, std::string& file)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string path = std::string(runtime != nullptr && *runtime != '\0' ? runtime : "/tmp") + "/bitmaskcalc-serve-XXXXXX.html";
    // The 5 is the length of ".html", which stays as it is while the six X before it are replaced
    // in place; path then holds the real name.
    const int fd = mkstemps(path.data(), 5);  // the user's alone: 0600
    if (fd < 0)
        return "cannot write the page that opens it: " + std::string(std::strerror(errno));
    file = path;
    const std::string page = RedirectPage(address);
    const bool written = write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size());
    close(fd);
    if (!written)
        return "cannot write the page that opens it";
#ifdef __APPLE__
    const char* opener = "open";
#else
    const char* opener = "xdg-open";
#endif
    const std::string url = "file://" + path;
    std::vector<char*> words{const_cast<char*>(opener), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    if (const int failed = posix_spawnp(&child, opener, nullptr, nullptr, words.data(), environ); failed != 0)
        return std::string("cannot start ") + opener + ": " + std::strerror(failed);
    // xdg-open hands the file to the browser and ends; the browser reads it then.
    int status = 0;
    // Blocks until the opener ends, and reaps the child.
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::string(opener) + " found no browser to open it";
    return {};
}

}  // namespace Serve
