#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// The user's servers, named, in a TOML file (servers.toml):
//
//   [passwords]
//   community = "..."                 # held here: the file must be the user's alone to read
//
//   [servers.ffa]
//   address = "game.example.org:29070"
//   groups = ["public", "usa"]
//   password = "community"            # an entry of [passwords]
//   config = "/srv/ffa/server.cfg"    # the file that sets its variables, on this machine
//
//   [servers.duel]
//   address = "game.example.org:29071"
//   password-file = "/home/admin/.config/bitmaskcalc/duel.pw"
//
// A file a team shares holds no [passwords]: each admin's own
// passwords.toml (DefaultPasswordsFile, or the file's passwords-file = "~/...")
// holds them, in a [passwords] table of its own.
struct ServerEntry {
    std::string Name;
    std::string Address;  // HOST[:PORT], as a SERVER argument takes it
    std::vector<std::string> Groups;
    std::optional<std::string> Password;      // the password itself, from [passwords]
    std::optional<std::string> PasswordFile;  // else the first line of this file
    std::optional<std::string> Config;
};

struct ServersFile {
    std::string Path;
    std::vector<ServerEntry> Servers;  // in the file's order
    const ServerEntry* Find(const std::string& name) const;
};

// Where the servers file is unless --servers names another:
// $XDG_CONFIG_HOME/bitmaskcalc/servers.toml, else ~/.config/bitmaskcalc/;
// %APPDATA%\bitmaskcalc\servers.toml on Windows. Empty where neither is set.
std::string DefaultServersFile();
// The user's own passwords for a servers file that others share, unless the
// servers file's passwords-file names another: passwords.toml beside the
// default servers file. Empty where there is none.
std::string DefaultPasswordsFile();
// $HOME; %USERPROFILE% on Windows. Empty where it is not set.
std::string HomeFolder();

// The file read; nothing, with the reason in error ("FILE:LINE:COLUMN: ...
// (the key's name)"), where it does not read, holds a key it does not know
// or a value of the wrong kind, or holds a password and others may read it.
// A default file that does not exist is an empty one.
std::optional<ServersFile> ReadServersFile(const std::string& path, bool mustExist, std::string& error);

// Who besides the user may read a file, as ssh judges a private key, and
// the command that stops it (ServersFile-posix.cpp: the mode's group and
// other bits; ServersFile-win32.cpp: the owner and the access list, where
// SYSTEM and the Administrators may read too); nothing where no one else may.
// shown: the file as the words give it.
struct OtherReaders {
    std::string Who;     // "others"; on Windows with their names: "others (Everyone, BUILTIN\Users)"
    std::string Remedy;  // "chmod go-rwx FILE"
};
std::optional<OtherReaders> OthersWhoMayRead(const std::string& path, const std::string& shown);
// A file as the words name it: whole, however long, in quotes a POSIX shell
// takes as they are, so that the command a message gives runs as shown.
std::string ShellFileWord(const std::string& path);

// One server a command talks to: as the user named it, its address, and
// its entry in the file where it has one.
struct Target {
    std::string Shown;
    std::string Address;
    const ServerEntry* Entry = nullptr;
};
// Whether any word needs the servers file: a name, @GROUP or a list, where
// addresses alone need none (so a mistake in the file does not stop them).
bool NeedsServersFile(const std::vector<std::string>& words);

// The servers the words name, in the order given, each once: names from the
// file, @GROUP, @all, several in one word joined by ',', or addresses.
// Nothing, with the reason, for a name or group the file lacks.
std::optional<std::vector<Target>> ResolveTargets(const std::vector<std::string>& words, const ServersFile& file,
                                                  std::string& error);
