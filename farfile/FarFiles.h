#pragma once

#include "Aside.h"
#include "FarPath.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// This machine's side of HOST:PATH files: one ssh session to each machine,
// opened when a command first needs one of its files and kept until the
// command ends, however many files and servers it holds. ssh runs as
// "ssh -o BatchMode=yes -o ConnectTimeout=20 -o ServerAliveInterval=10
// -o ServerAliveCountMax=3 -T -- USER@HOST bitmaskcalc far 1": nothing of a
// path or a name is in what the far shell runs. BITMASKCALC_SSH names
// another command in place of ssh (words split at blanks), as
// GIT_SSH_COMMAND does for git. Safe to call from several threads: each
// machine's session takes one call at a time.
class FarFiles {
public:
    static FarFiles& OfThisRun();
    FarFiles();
    ~FarFiles();
    FarFiles(const FarFiles&) = delete;
    FarFiles& operator=(const FarFiles&) = delete;

    // The file's bytes: read there now (again), or as first read in this
    // command. Nothing, with why not, where it cannot be had.
    std::optional<std::string> Read(const FarPath& file, bool again, std::string& error);

    enum class Written {
        Done,
        Refused,  // nothing written: why not in error
        Unknown,  // the connection went during the write: whole or not at all, but which is not known here
    };
    // The file made now where it still holds was, and only there.
    Written Write(const FarPath& file, const std::string& was, const std::string& now, std::string& error);
    // An edit's turn on the file's machine, held from its read to its write:
    // two edits of one command there (two servers sharing one file, however
    // its path is spelled) take turns, so neither takes the other's write
    // for another program's change.
    std::unique_lock<AsideLock> EditTurn(const FarPath& file);

    struct Machine;

private:
    Machine& MachineOf(const FarPath& file);
    AsideLock lock_;
    std::map<std::string, std::unique_ptr<Machine>> machines_;
};
