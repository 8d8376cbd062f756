#include "Passwords.h"

#include "EditedFile.h"
#include "HiddenInput.h"
#include "ServerAnswers.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace Fleet {

namespace {

// A password file's first line (its line end, LF or CRLF, left out), where
// it is the user's alone to read.
std::optional<std::string> FirstLine(const std::string& path, std::string& error)
{
    const std::string shown = ShellFileWord(path);
    std::error_code failure;
    if (std::filesystem::is_directory(PathOf(path), failure)) {
        error = "cannot read the password file " + shown + ": it is a directory";
        return std::nullopt;
    }
    std::ifstream file(PathOf(path), std::ios::binary);
    std::string line;
    if (!file || !std::getline(file, line)) {
        // A file that reads, but holds nothing, is not one that cannot be read.
        error = file.is_open() && !file.bad() ? "the password file " + shown + " is empty"
                                              : "cannot read the password file " + shown;
        return std::nullopt;
    }
    if (line.ends_with('\r'))
        line.pop_back();
    // As ssh refuses a key that others may read: the password is theirs too.
    if (const auto others = OthersWhoMayRead(path, shown)) {
        error = "the password file " + shown + " may be read by " + others->Who + ": " + others->Remedy;
        return std::nullopt;
    }
    return line;
}

}  // namespace

std::optional<std::string> Password(const std::string& passwordFile, const Target& target, bool ask,
                                    std::string& error)
{
    static std::optional<std::string> typed;
    const ServerEntry* entry = target.Entry;
    std::optional<std::string> password;
    if (!passwordFile.empty()) {
        password = FirstLine(passwordFile, error);
        if (!password)
            return std::nullopt;
    } else if (entry && entry->Password) {
        password = entry->Password;
    } else if (entry && entry->PasswordFile) {
        password = FirstLine(*entry->PasswordFile, error);
        if (!password)
            return std::nullopt;
    } else if (const char* given = std::getenv(PasswordVariable); given && *given) {
        password = given;
    } else if (typed) {
        password = typed;
    } else if (ask) {
        password = typed = AskHidden("Remote console password for " + ShownText(target.Shown) + ": ");
        if (!password) {
            error = "the remote console password is needed: set " + std::string(PasswordVariable) +
                    ", give --password-file FILE, or run it on a terminal";
            return std::nullopt;
        }
    }
    if (!password)
        return std::nullopt;
    if (password->empty())
        error = "the remote console password is empty";
    // The server's console splits its command line at these: the rest of the
    // password would become another word. (A ';' it takes as it is.)
    else if (std::ranges::any_of(*password, [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == 0x7f; }))
        error = "the remote console password holds a blank, a control character or '\"', which the server's "
                "console would split it at: it cannot be sent";
    // Every server turns each '%' of a command into '.' before it compares.
    else if (password->find('%') != std::string::npos)
        error = "the remote console password holds '%', which every server turns into '.' before it compares "
                "the password, so it can never match: change it on the server";
    return error.empty() ? password : std::nullopt;
}

Passwords PasswordsOf(const std::vector<Target>& targets, const std::string& passwordFile, bool ask)
{
    Passwords passwords;
    for (const Target& target : targets) {
        std::string error;
        passwords.Given.push_back(Password(passwordFile, target, ask, error));
        if (ask && !passwords.Given.back() && error.empty())
            error = "the remote console password is needed";
        passwords.Errors.push_back(error);
    }
    return passwords;
}

}  // namespace Fleet
