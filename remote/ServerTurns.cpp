#include "ServerTurns.h"

#include <cctype>
#include <cstdio>

std::string TurnFileName(const std::string& server)
{
    std::string name = "server-";
    for (const unsigned char c : server) {
        if (std::isalnum(c) || c == '.' || c == '-') {
            name += static_cast<char>(std::tolower(c));
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "_%02X", c);
            name += escaped;
        }
    }
    return name;
}
