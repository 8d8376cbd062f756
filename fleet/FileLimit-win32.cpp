// Windows counts no open files against a limit of the kind POSIX systems
// have: sockets and files are handles, millions of them.
#include "FileLimit.h"

namespace Fleet {

std::optional<FileLimit> RaiseFileLimit()
{
    return std::nullopt;
}

}  // namespace Fleet
