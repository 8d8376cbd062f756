#include "FarServe.h"

#include "EditedFile.h"
#include "FarProtocol.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace {

using nlohmann::json;

// "~/" is the far user's home, as the far shell would make it; a relative
// path is from the home already (ssh starts us there).
std::filesystem::path FarPathNamed(const std::string& path)
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && (path == "~" || path.starts_with("~/")))
        return PathOf(std::string(home) + path.substr(1));
    return PathOf(path);
}

json Refused(const std::string& why)
{
    return {{"ok", false}, {"error", why}};
}

// scp reads HOST: as the login's home: a folder, which no file names.
constexpr const char* EmptyPath = "an empty path names the login's home, a folder, not a file";

// Why it ends, on standard error: where the session is lost, the desk shows
// its last line. What came may hold any bytes: no control character shown.
int Ended(const std::string& why)
{
    std::string shown;
    for (const char c : why)
        shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    std::cerr << "bitmaskcalc far: " << shown << std::endl;
    return 2;
}

void Read(const std::string& path, std::ostream& out)
{
    std::error_code error;
    if (path.empty()) {
        Far::Send(out, Refused(EmptyPath));
        return;
    }
    const std::filesystem::path named = FarPathNamed(path);
    if (std::filesystem::is_directory(named, error)) {
        Far::Send(out, Refused("it is a directory"));
        return;
    }
    errno = 0;
    std::ifstream file(named, std::ios::binary);
    if (!file) {
        Far::Send(out, Refused(errno != 0 ? std::strerror(errno) : "cannot open it"));
        return;
    }
    std::string bytes;
    char chunk[64 * 1024];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        bytes.append(chunk, static_cast<std::size_t>(file.gcount()));
        if (bytes.size() > Far::MaxBytes) {
            Far::Send(out, Refused("it is larger than 64 MiB"));
            return;
        }
    }
    if (file.bad()) {
        Far::Send(out, Refused("cannot read it"));
        return;
    }
    Far::Send(out, {{"ok", true}}, {bytes});
}

// With every care of an edit here: the lock, owner, mode, attributes and
// links; and only over the bytes the desk read, so that a change another
// program made since is never lost.
void Write(const std::string& path, const std::string& was, const std::string& now, std::ostream& out)
{
    EditedFile edited;
    if (path.empty()) {
        Far::Send(out, Refused(EmptyPath));
        return;
    }
    if (const std::string reason = edited.Open(FarPathNamed(path)); !reason.empty()) {
        Far::Send(out, Refused(reason));
        return;
    }
    const std::string current{std::istreambuf_iterator<char>(edited.Read()), std::istreambuf_iterator<char>()};
    if (edited.Read().bad()) {
        Far::Send(out, Refused("cannot read it"));
        return;
    }
    if (current != was) {
        Far::Send(out, {{"ok", false}, {"changed", true}, {"error", "it changed while this edit was made"}});
        return;
    }
    const std::string reason = edited.Replace([&](std::ostream& file) {
        file.write(now.data(), static_cast<std::streamsize>(now.size()));
        return static_cast<bool>(file);
    });
    Far::Send(out, reason.empty() ? json{{"ok", true}} : Refused(reason));
}

}  // namespace

int ServeFarFiles(int interface, std::istream& in, std::ostream& out, const std::string& version)
{
    Far::Send(out, {{"bitmaskcalc-far", {Far::Interface}}, {"version", version}});
    if (interface != Far::Interface)
        return Ended("interface " + std::to_string(interface) + " is not one this side speaks (it speaks " +
                     std::to_string(Far::Interface) + ")");
    json request;
    std::vector<std::string> blocks;
    std::string error;
    while (Far::Receive(in, request, blocks, error)) {
        const json& op = request.value("op", json());
        const json& path = request.value("path", json());
        if (!path.is_string()) {
            Far::Send(out, Refused("a request without a path"));
        } else if (op == "read" && blocks.empty()) {
            Read(path.get<std::string>(), out);
        } else if (op == "write" && blocks.size() == 2) {
            Write(path.get<std::string>(), blocks[0], blocks[1], out);
        } else {
            Far::Send(out, Refused("a request this side does not know"));
        }
        if (!out)
            return Ended("its answer could not be written");
    }
    // The desk closes its side when done; a request cut short is never made.
    return error == "it ended" ? 0 : Ended(error);
}
