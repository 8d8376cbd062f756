#pragma once

#include "ServersFile.h"

#include <optional>
#include <string>
#include <vector>

namespace Fleet {

// The environment variable that may hold the remote console password.
inline constexpr const char* PasswordVariable = "BITMASKCALC_RCON_PASSWORD";

// A server's password: passwordFile's first line where one is given, else
// its entry in the servers file, else the environment, else (where asked
// for) typed on the terminal, once for all the servers that need it;
// nothing without an error where none is given. It never appears in a
// message. A password file that others may read is refused, as ssh refuses
// such a key.
std::optional<std::string> Password(const std::string& passwordFile, const Target& target, bool ask,
                                    std::string& error);

// Each server's password, found before any is asked, so that one typed on
// the terminal is typed once, before the exchanges begin.
struct Passwords {
    std::vector<std::optional<std::string>> Given;
    std::vector<std::string> Errors;
};
Passwords PasswordsOf(const std::vector<Target>& targets, const std::string& passwordFile, bool ask);

}  // namespace Fleet
