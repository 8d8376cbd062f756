// Who may read a file on Windows, judged on access lists the test builds
// (Wine keeps no access list of a real file apart from its POSIX mode), a
// table of cases: the user's own file, others granted read directly, by
// inheritance or only for what a folder holds, rights that read no data,
// an owner who is someone else, no list at all, a deny, the same one twice.
//   access-list-test.exe        prints ok:/FAIL: lines; the status is the failures'
#include "AccessList-win32.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Sid {
    unsigned char Bytes[SECURITY_MAX_SID_SIZE];
    explicit Sid(WELL_KNOWN_SID_TYPE type)
    {
        DWORD size = sizeof Bytes;
        CreateWellKnownSid(type, nullptr, Bytes, &size);
    }
    PSID Get() { return Bytes; }
};

struct Entry {
    PSID Who;
    ACCESS_MASK Rights;
    BYTE Flags = 0;
    bool Deny = false;
};

std::vector<unsigned char> List(const std::vector<Entry>& entries)
{
    std::vector<unsigned char> acl(4096);
    InitializeAcl(reinterpret_cast<ACL*>(acl.data()), static_cast<DWORD>(acl.size()), ACL_REVISION);
    for (const Entry& e : entries) {
        auto* list = reinterpret_cast<ACL*>(acl.data());
        if (e.Deny)
            AddAccessDeniedAceEx(list, ACL_REVISION, e.Flags, e.Rights, e.Who);
        else
            AddAccessAllowedAceEx(list, ACL_REVISION, e.Flags, e.Rights, e.Who);
    }
    return acl;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

int main()
{
    std::vector<unsigned char> userSid;
    if (!Fleet::CurrentUser(userSid)) {
        std::puts("FAIL: no user for this process");
        return 1;
    }
    PSID user = userSid.data();
    Sid system(WinLocalSystemSid), admins(WinBuiltinAdministratorsSid), everyone(WinWorldSid),
        users(WinBuiltinUsersSid), guests(WinBuiltinGuestsSid);
    const Entry mine{user, FILE_ALL_ACCESS}, bySystem{system.Get(), FILE_ALL_ACCESS}, byAdmins{admins.Get(), FILE_ALL_ACCESS};
    struct Case {
        const char* What;
        PSID Owner;
        std::vector<Entry> Entries;
        bool NoList;
        std::string Expected;
    } cases[] = {
        {"the user's own, with SYSTEM and the Administrators", user, {mine, bySystem, byAdmins}, false, ""},
        {"Everyone may read", user, {mine, {everyone.Get(), FILE_GENERIC_READ}}, false, "Everyone"},
        {"the Users, by inheritance from the folder", user, {mine, {users.Get(), FILE_GENERIC_READ, INHERITED_ACE}}, false,
         "BUILTIN\\Users"},
        {"the Users, only for what a folder holds", user,
         {mine, {users.Get(), FILE_GENERIC_READ, INHERIT_ONLY_ACE | OBJECT_INHERIT_ACE}}, false, ""},
        {"Everyone may see its attributes, not its data", user,
         {mine, {everyone.Get(), FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE}}, false, ""},
        {"Everyone has every right", user, {mine, {everyone.Get(), GENERIC_ALL}}, false, "Everyone"},
        {"owned by the Guests", guests.Get(), {mine}, false, "BUILTIN\\Guests"},
        {"owned by the Administrators, SYSTEM alone in the list", admins.Get(), {bySystem}, false, ""},
        {"no access list at all", user, {}, true, "Everyone"},
        {"Everyone denied, no one else allowed", user, {mine, {everyone.Get(), FILE_GENERIC_READ, 0, true}}, false, ""},
        {"the Users twice, and Everyone", user,
         {mine, {users.Get(), FILE_READ_DATA}, {everyone.Get(), GENERIC_READ}, {users.Get(), GENERIC_READ}}, false,
         "BUILTIN\\Users, Everyone"},
    };
    int failures = 0;
    for (Case& c : cases) {
        const std::vector<unsigned char> acl = List(c.Entries);
        const std::string got =
            Joined(Fleet::OtherReaders(c.Owner, c.NoList ? nullptr : reinterpret_cast<const ACL*>(acl.data()), user));
        if (got == c.Expected) {
            std::printf("ok: %s\n", c.What);
        } else {
            std::printf("FAIL: %s: got '%s', expected '%s'\n", c.What, got.c_str(), c.Expected.c_str());
            ++failures;
        }
    }
    std::printf("%d failures\n", failures);
    return failures;
}
