#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

// A path from a file name in UTF-8, as the command line gives it on every
// system (on Windows through the program's UTF-8 code page).
inline std::filesystem::path PathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Replaces a regular file's contents as one step: the new text goes to a
// temporary file beside it, reaches the disk, takes the old file's mode (and
// owner where permitted) and is renamed over it. A link to the file stays a
// link; its target changes. An edit killed at any moment leaves the old file
// or the new one, never a mix.
//
// Returns an empty text when done, else the reason it was not (and then the
// file is as it was). write fills the new file; false from it means failure.
std::string SafeReplace(const std::filesystem::path& file, const std::function<bool(std::ostream&)>& write);

// The regular file a path names, through any links, or the reason there is
// none that can be replaced: missing, not a regular file, not writable.
std::string ReplaceableFile(const std::filesystem::path& file, std::filesystem::path& target);
