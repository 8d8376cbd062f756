#pragma once

#include <optional>
#include <string>
#include <string_view>

// A file on another machine, as scp and rsync write it: [USER@]HOST:PATH.
// A relative PATH is from the far user's home. A name with a slash (or a
// backslash) before its first colon, or a single letter there (a Windows
// drive, C:\srv\server.cfg), is a file on this machine; so is ./a:b.
struct FarPath {
    std::string Machine;  // USER@HOST as given: one session each
    std::string Destination;  // what ssh is given (brackets of [::1] taken off)
    std::string Path;
};

// The far file a name stands for; nothing for a local one. A name that
// looks far but cannot be (a host that would read as an option of ssh)
// sets error.
std::optional<FarPath> FarPathOf(std::string_view name, std::string& error);
// Whether the name is a far file's (error or not).
bool NamesFarFile(std::string_view name);
