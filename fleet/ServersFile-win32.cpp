// Where the servers file is on Windows: in the roaming application data,
// which is the user's own.
#include "ServersFile.h"

#include <cstdlib>

std::string DefaultServersFile()
{
    if (const char* data = std::getenv("APPDATA"); data && *data)
        return std::string(data) + "\\bitmaskcalc\\servers.toml";
    return {};
}

bool OthersMayRead(const std::string&)
{
    return false;
}
