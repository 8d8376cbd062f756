#pragma once

// Who may read a file on Windows, judged as Windows' OpenSSH judges a
// private key: its owner and every principal an access list entry lets
// read it must be the user, SYSTEM or the Administrators.

#include <windows.h>

#include <string>
#include <vector>

namespace Fleet {

// The principals beyond those three that owner and dacl let read the file,
// by name (DOMAIN\NAME, or the SID where the name is unknown), each once.
// A missing access list lets Everyone in. Entries only for what the folder
// holds (inherit-only) count for nothing here; entries that deny are not
// weighed against those that allow, so some safe lists are refused too.
std::vector<std::string> OtherReaders(PSID owner, const ACL* dacl, PSID user);

// The process's own user, as a SID in sid's storage; false where it cannot be had.
bool CurrentUser(std::vector<unsigned char>& sid);

}  // namespace Fleet
