// Where the servers file is on Windows, in the roaming application data,
// and who may read a file, from its owner and access list.
#include "ServersFile.h"

#include "AccessList-win32.h"
#include "EditedFile.h"

#include <aclapi.h>

#include <cstdlib>

std::string DefaultServersFile()
{
    if (const char* data = std::getenv("APPDATA"); data && *data)
        return std::string(data) + "\\bitmaskcalc\\servers.toml";
    return {};
}

std::string HomeFolder()
{
    const char* home = std::getenv("USERPROFILE");
    return home && *home ? home : "";
}

// The remedy is for cmd, which quotes with double quotes, whatever the words' own quoting.
std::optional<OtherReaders> OthersWhoMayRead(const std::string& path, const std::string& /*shown*/)
{
    const std::wstring wide = PathOf(path).wstring();
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::vector<unsigned char> user;
    std::vector<std::string> others;
    std::optional<std::string> unknown;  // why no list could be judged
    if (GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              &owner, nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
        unknown = "anyone, as far as can be told: its access list cannot be read";
    } else {
        if (Fleet::CurrentUser(user))
            others = Fleet::OtherReaders(owner, dacl, user.data());
        else
            unknown = "anyone, as far as can be told: this process's user is unknown";
        LocalFree(descriptor);
    }
    if (unknown)
        return OtherReaders{*unknown, "icacls \"" + path + "\" shows who may"};
    if (others.empty())
        return std::nullopt;
    std::string who = "others (", removed;
    for (std::size_t i = 0; i < others.size(); ++i) {
        who += (i ? ", " : "") + others[i];
        removed += " \"" + others[i] + "\"";
    }
    who += ")";
    // Inherited entries go, the user alone is granted, and each other one named is removed.
    return OtherReaders{who, "icacls \"" + path + "\" /inheritance:r /grant:r \"%USERNAME%:F\" /remove" + removed};
}
