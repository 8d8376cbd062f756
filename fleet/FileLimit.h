#pragma once

#include <cstddef>
#include <optional>

namespace Fleet {

// How many files this process may have open at once, and how many it has:
// a server in a command holds one while it is asked (its turn file).
struct FileLimit {
    std::size_t Limit = 0;  // ulimit -n
    std::size_t Open = 0;
};
// Raises the process's soft limit on open files to its hard one, as servers
// do, and says where it stands (FileLimit-posix.cpp, FileLimit-win32.cpp);
// nothing where no such limit binds (Windows).
std::optional<FileLimit> RaiseFileLimit();

}  // namespace Fleet
