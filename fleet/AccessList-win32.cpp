#include "AccessList-win32.h"

#include <sddl.h>

#include <algorithm>

namespace Fleet {

namespace {

bool WellKnown(PSID sid, WELL_KNOWN_SID_TYPE type)
{
    unsigned char known[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof known;
    return CreateWellKnownSid(type, nullptr, known, &size) && EqualSid(sid, known);
}

bool Trusted(PSID sid, PSID user)
{
    return (user && EqualSid(sid, user)) || WellKnown(sid, WinLocalSystemSid) ||
           WellKnown(sid, WinBuiltinAdministratorsSid);
}

std::string Narrow(const wchar_t* text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), size, nullptr, nullptr);
    return narrow;
}

std::string NameOf(PSID sid)
{
    wchar_t name[256], domain[256];
    DWORD nameSize = 256, domainSize = 256;
    SID_NAME_USE use;
    if (LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use))
        return *domain ? Narrow(domain) + "\\" + Narrow(name) : Narrow(name);
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text))
        return "an unknown principal";
    std::string shown = Narrow(text);
    LocalFree(text);
    return shown;
}

}  // namespace

std::vector<std::string> OtherReaders(PSID owner, const ACL* dacl, PSID user)
{
    std::vector<std::string> others;
    const auto add = [&](PSID sid) {
        if (std::string name = NameOf(sid); std::ranges::find(others, name) == others.end())
            others.push_back(std::move(name));
    };
    // The owner may always read it, by changing the list if need be.
    if (owner && !Trusted(owner, user))
        add(owner);
    if (!dacl) {  // no list at all lets everyone in
        unsigned char everyone[SECURITY_MAX_SID_SIZE];
        DWORD size = sizeof everyone;
        if (CreateWellKnownSid(WinWorldSid, nullptr, everyone, &size))
            add(everyone);
        return others;
    }
    constexpr ACCESS_MASK reads = FILE_READ_DATA | GENERIC_READ | GENERIC_ALL | MAXIMUM_ALLOWED;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(const_cast<ACL*>(dacl), i, &entry))
            continue;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
            continue;
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        PSID sid = const_cast<DWORD*>(&allowed->SidStart);
        if ((allowed->Mask & reads) && !Trusted(sid, user))
            add(sid);
    }
    return others;
}

bool CurrentUser(std::vector<unsigned char>& sid)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    const bool got = size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    CloseHandle(token);
    if (!got)
        return false;
    const PSID user = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    sid.assign(static_cast<unsigned char*>(user), static_cast<unsigned char*>(user) + GetLengthSid(user));
    return true;
}

}  // namespace Fleet
