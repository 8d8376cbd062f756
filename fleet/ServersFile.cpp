// The servers file, read with toml++ (Debian's libtomlplusplus-dev, used
// header-only, so the program gains no run-time dependency).
#include "ServersFile.h"

#include "EditedFile.h"
#include "FarPath.h"
#include "RemoteConsole.h"

#include <toml++/toml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// A file the servers file names: a relative path is taken from the servers
// file's own folder, as wherever the command is run.
std::string Beside(const std::string& serversFile, const std::string& named)
{
    const std::filesystem::path given = PathOf(named);
    if (named.empty() || given.is_absolute())
        return named;
    const std::u8string joined = (PathOf(serversFile).parent_path() / given).u8string();
    return std::string(joined.begin(), joined.end());
}

// A mistake in the file, where it is: FILE:LINE:COLUMN: what (the key).
struct Mistake {
    std::string Text;
};

[[noreturn]] void Wrong(const std::string& path, const toml::source_region& where, const std::string& what)
{
    throw Mistake{path + ":" + std::to_string(where.begin.line) + ":" + std::to_string(where.begin.column) + ": " + what};
}

std::string Text(const std::string& path, const toml::node& node, const std::string& key)
{
    const auto value = node.value<std::string>();
    if (!node.is_string() || !value)
        Wrong(path, node.source(), key + " is a text in quotes");
    return *value;
}

// A server's password as the file names it, found once the file is read.
struct NamedPassword {
    std::string Name;
    toml::source_region Where;
    std::string Key;
};

void ReadServer(const std::string& path, const std::string& name, const toml::table& table, ServerEntry& entry,
                std::optional<NamedPassword>& password)
{
    entry.Name = name;
    for (const auto& [key, node] : table) {
        const std::string field(key.str());
        const std::string where = "servers." + name + "." + field;
        if (field == "address") {
            entry.Address = Text(path, node, where);
            // As a SERVER word takes it: a port that is none is the file's mistake.
            if (std::string error; !ParseServerAddress(entry.Address, error))
                Wrong(path, node.source(), where + ": \"" + entry.Address + "\": " + error);
        } else if (field == "groups") {
            const toml::array* groups = node.as_array();
            if (!groups)
                Wrong(path, node.source(), where + " is a list of names: [\"public\", \"usa\"]");
            for (const toml::node& group : *groups) {
                std::string text = Text(path, group, where);
                if (text.empty() || text == "all" || text.find_first_of(" ,@") != std::string::npos)
                    Wrong(path, group.source(), where + ": \"" + text + "\" is no group name (not empty, not \"all\", no blank, ',' or '@')");
                entry.Groups.push_back(std::move(text));
            }
        } else if (field == "password") {
            password = NamedPassword{Text(path, node, where), node.source(), where};
        } else if (field == "password-file") {
            entry.PasswordFile = Beside(path, Text(path, node, where));
        } else if (field == "config") {
            // HOST:PATH is the far machine's: a relative PATH is from the far home.
            const std::string config = Text(path, node, where);
            entry.Config = NamesFarFile(config) ? config : Beside(path, config);
        } else {
            Wrong(path, key.source(), "unknown key " + where + " (a server has address, groups, password, password-file, config)");
        }
    }
    if (entry.Address.empty())
        Wrong(path, table.source(), "servers." + name + " has no address");
    if (password && entry.PasswordFile)
        Wrong(path, table.source(), "servers." + name + " has both password and password-file: one of them");
}

// The [passwords] table of a parsed file, which only its user may read.
std::map<std::string, std::string> PasswordsTable(const std::string& path, const toml::table& document,
                                                  const std::optional<OtherReaders>& others)
{
    std::map<std::string, std::string> passwords;
    if (const toml::node* node = document.get("passwords")) {
        const toml::table* table = node->as_table();
        if (!table)
            Wrong(path, node->source(), "passwords is a table: [passwords]");
        if (!table->empty() && others)
            Wrong(path, node->source(), "the file holds passwords and " + others->Who + " may read it: " + others->Remedy);
        for (const auto& [key, value] : *table)
            passwords[std::string(key.str())] = Text(path, value, "passwords." + std::string(key.str()));
    }
    return passwords;
}

toml::table Parsed(const std::string& path, const std::string& text);

// The user's own file of passwords, for a servers file that others share:
// only a [passwords] table, and only the user may read it. Read where a
// server names a password the servers file does not hold; nothing where
// the file does not exist.
std::optional<std::map<std::string, std::string>> PersonalPasswords(const std::string& path)
{
    std::error_code failure;
    if (path.empty() || !std::filesystem::exists(PathOf(path), failure))
        return std::nullopt;
    // A folder opens as a file that reads as nothing: no passwords, unsaid.
    if (std::filesystem::is_directory(PathOf(path), failure))
        throw Mistake{"cannot read the passwords file " + path + ": it is a directory"};
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in)
        throw Mistake{"cannot read the passwords file " + path};
    std::ostringstream text;
    text << in.rdbuf();
    const toml::table document = Parsed(path, text.str());
    for (const auto& [key, node] : document)
        if (key.str() != "passwords")
            Wrong(path, key.source(), "unknown key " + std::string(key.str()) + " (a passwords file has [passwords] alone)");
    if (const auto others = OthersWhoMayRead(path, ShellFileWord(path)))
        throw Mistake{"the passwords file " + path + " may be read by " + others->Who + ": " + others->Remedy};
    return PasswordsTable(path, document, std::nullopt);
}

toml::table Parsed(const std::string& path, const std::string& text)
{
    try {
        return toml::parse(text, path);
    } catch (const toml::parse_error& error) {
        Wrong(path, error.source(), std::string(error.description()));
    }
}

// A file the servers file names for its passwords: "~/" is the user's home,
// so that one shared file names each admin's own.
std::string PasswordsFileNamed(const std::string& serversFile, const std::string& named)
{
    if (named.starts_with("~/"))
        if (const std::string home = HomeFolder(); !home.empty())
            return home + named.substr(1);
    return Beside(serversFile, named);
}

// others: who else may read the file, which then may hold no password.
ServersFile Read(const std::string& path, const std::string& text, const std::optional<OtherReaders>& others)
{
    const toml::table document = Parsed(path, text);
    struct Found {
        std::uint32_t Line;  // where its table starts
        ServerEntry Entry;
        std::optional<NamedPassword> Password;
    };
    std::vector<Found> entries;
    ServersFile file;
    file.Path = path;
    const std::map<std::string, std::string> passwords = PasswordsTable(path, document, others);
    std::string personal = DefaultPasswordsFile();
    for (const auto& [key, node] : document) {
        if (key.str() == "passwords-file")
            personal = PasswordsFileNamed(path, Text(path, node, "passwords-file"));
        else if (key.str() != "passwords" && key.str() != "servers")
            Wrong(path, key.source(),
                  "unknown key " + std::string(key.str()) + " (the file has passwords-file, [passwords] and [servers.NAME])");
    }
    if (const toml::node* node = document.get("servers")) {
        const toml::table* servers = node->as_table();
        if (!servers)
            Wrong(path, node->source(), "servers is a table of servers: [servers.NAME]");
        for (const auto& [key, value] : *servers) {
            const std::string name(key.str());
            const toml::table* table = value.as_table();
            if (!table)
                Wrong(path, value.source(), "servers." + name + " is a table: [servers." + name + "]");
            if (name.empty())
                Wrong(path, value.source(), "servers.\"\": a server's name is empty");
            if (name.find_first_of(" ,@:[].") != std::string::npos)
                Wrong(path, value.source(), "servers." + name + ": a server's name holds no blank, ',', '@', ':', '.' or brackets");
            Found& read = entries.emplace_back(table->source().begin.line);
            ReadServer(path, name, *table, read.Entry, read.Password);
        }
    }
    // In the file's order (toml++ keeps a table's keys sorted).
    std::ranges::stable_sort(entries, {}, &Found::Line);
    // Each password named: from this file's [passwords], else the user's own
    // file; never one name from both, where the two may differ unseen.
    const bool anyNamed = std::ranges::any_of(entries, [](const Found& found) { return found.Password.has_value(); });
    const std::optional<std::map<std::string, std::string>> own = anyNamed ? PersonalPasswords(personal) : std::nullopt;
    for (Found& read : entries) {
        if (!read.Password)
            continue;
        const NamedPassword& password = *read.Password;
        const auto here = passwords.find(password.Name);
        const bool there = own && own->contains(password.Name);
        if (here != passwords.end() && there)
            Wrong(path, password.Where, password.Key + ": \"" + password.Name + "\" is in the [passwords] of this file and of " +
                                            personal + ": keep it in one");
        if (here != passwords.end())
            read.Entry.Password = here->second;
        else if (there)
            read.Entry.Password = own->at(password.Name);
        else
            Wrong(path, password.Where, password.Key + ": no entry \"" + password.Name + "\" in [passwords], here or in " +
                                            (personal.empty() ? "a passwords file" : personal) +
                                            (own ? "" : " (which does not exist)"));
    }
    for (Found& read : entries)
        file.Servers.push_back(std::move(read.Entry));
    return file;
}

bool LooksLikeAddress(const std::string& word)
{
    return word.find_first_of(".:[") != std::string::npos || word == "localhost";
}

}  // namespace

std::string DefaultPasswordsFile()
{
    const std::string servers = DefaultServersFile();
    if (servers.empty())
        return {};
    const std::u8string beside = (PathOf(servers).parent_path() / "passwords.toml").u8string();
    return std::string(beside.begin(), beside.end());
}

bool NeedsServersFile(const std::vector<std::string>& words)
{
    // Each of the servers a word joins by ',': addresses joined need no file either.
    return std::ranges::any_of(words, [](const std::string& word) {
        std::stringstream parts(word);
        for (std::string part; std::getline(parts, part, ',');)
            if (!part.empty() && (part.starts_with('@') || !LooksLikeAddress(part)))
                return true;
        return false;
    });
}

const ServerEntry* ServersFile::Find(const std::string& name) const
{
    const auto found = std::ranges::find(Servers, name, &ServerEntry::Name);
    return found == Servers.end() ? nullptr : &*found;
}

std::optional<ServersFile> ReadServersFile(const std::string& path, bool mustExist, std::string& error)
{
    std::error_code failure;
    if (!std::filesystem::exists(PathOf(path), failure) && !mustExist) {
        ServersFile none;
        none.Path = path;
        return none;
    }
    // A folder opens as a file that reads as nothing: never an empty servers file.
    if (std::filesystem::is_directory(PathOf(path), failure)) {
        error = "cannot read the servers file " + path + ": it is a directory";
        return std::nullopt;
    }
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in) {
        error = "cannot read the servers file " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return Read(path, text.str(), OthersWhoMayRead(path, ShellFileWord(path)));
    } catch (const Mistake& mistake) {
        error = mistake.Text;
        return std::nullopt;
    }
}

std::optional<std::vector<Target>> ResolveTargets(const std::vector<std::string>& words, const ServersFile& file,
                                                  std::string& error)
{
    std::vector<Target> targets;
    std::set<std::string> seen;
    const auto add = [&](Target target) {
        if (seen.insert(target.Address).second)
            targets.push_back(std::move(target));
    };
    const std::string where = file.Path.empty() ? "the servers file" : file.Path;
    for (const std::string& word : words) {
        std::stringstream parts(word);
        for (std::string part; std::getline(parts, part, ',');) {
            if (part.empty())
                continue;
            if (part.starts_with('@')) {
                const std::string group = part.substr(1);
                bool any = false;
                for (const ServerEntry& entry : file.Servers)
                    if (group == "all" || std::ranges::find(entry.Groups, group) != entry.Groups.end()) {
                        add({entry.Name, entry.Address, &entry});
                        any = true;
                    }
                if (!any) {
                    error = group == "all" ? "@all: " + where + " names no server"
                                           : "@" + group + ": no server of " + where + " is in the group " + group;
                    return std::nullopt;
                }
            } else if (const ServerEntry* entry = file.Find(part)) {
                add({entry->Name, entry->Address, entry});
            } else if (LooksLikeAddress(part)) {
                add({part, part, nullptr});
            } else {
                error = "\"" + part + "\" is no server of " + where + " (an address holds a '.' or a port: HOST:PORT)";
                return std::nullopt;
            }
        }
    }
    if (targets.empty()) {
        error = "no server named";
        return std::nullopt;
    }
    return targets;
}

// A file as the words name it: whole, however long, in quotes a POSIX shell
// takes as they are, so that the command a message gives runs as shown. A
// control character goes outside the quotes as '?', which the shell matches
// to it, and the terminal never shows it.
std::string ShellFileWord(const std::string& path)
{
    // "./" keeps a name that starts with '-' from being read as an option.
    std::string word = path.starts_with('-') ? "'./" : "'";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\'')
            word += "'\\''";
        else if (byte < 0x20 || byte == 0x7f)
            word += "'?'";
        else
            word += c;
    }
    return word + "'";
}
