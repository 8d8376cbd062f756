// Where the servers file is, and who may read it, on POSIX systems.
#include "ServersFile.h"

#include <cstdlib>
#include <sys/stat.h>

std::string DefaultServersFile()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::string(config) + "/bitmaskcalc/servers.toml";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/bitmaskcalc/servers.toml";
    return {};
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    return home && *home ? home : "";
}

std::optional<OtherReaders> OthersWhoMayRead(const std::string& path, const std::string& shown)
{
    // As ssh judges a key: any permission for the group or others is too much.
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && (status.st_mode & 077) == 0)
        return std::nullopt;
    return OtherReaders{"others", "chmod go-rwx " + shown};
}
