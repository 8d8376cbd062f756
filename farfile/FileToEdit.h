#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

// The file an edit reads and replaces: one on this machine (EditedFile),
// or one that HOST:PATH names, read there and replaced there by the far
// machine's bitmaskcalc, over the bytes read here alone.
class FileToEdit {
public:
    virtual ~FileToEdit() = default;
    // Empty when it is open and read, else why not.
    virtual std::string Open() = 0;
    // Its bytes from the start.
    virtual std::istream& Read() = 0;
    // Replaces it with what write writes. Empty when done, else why not.
    virtual std::string Replace(const std::function<bool(std::ostream&)>& write) = 0;
    // After a Replace that failed: whether the file is surely as it was (a
    // connection lost mid-write leaves that unknown here).
    virtual bool SurelyUnchanged() const { return true; }
};
std::unique_ptr<FileToEdit> FileToEditNamed(const std::string& name);

// A far file's bytes, as first read in this command (status reads each
// file once, whatever it asks of it); nothing, with why not, where they
// cannot be had. Nothing and no error for a file of this machine.
std::optional<std::string> FarFileBytes(const std::string& name, std::string& error);
