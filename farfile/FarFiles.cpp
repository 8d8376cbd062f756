/*
 * Keeps one child process per machine and exchanges messages with it through its input and output.
 * Read and Write find the Machine, take its Lock, let Reach start and greet the session if need
 * be, then send one request and wait for its answer. A Failure, once set, answers later calls that
 * need the session; bytes and refusals already noted are given without it. EditTurn hands out a
 * second lock, to be taken before Read and Write.
 */
#include "FarFiles.h"

#include "EditedFile.h"
#include "FarProtocol.h"
#include "Process.h"

#include <algorithm>
#include <cstdlib>
#include <istream>
#include <mutex>
#include <ostream>
#include <sstream>
#include <vector>

using nlohmann::json;

struct FarFiles::Machine {
    // Held through a whole request and its answer, so the messages of two threads cannot mix on
    // one stream.
    AsideLock Lock;
    // Apart from Lock because an edit holds it across Read and Write, which take Lock themselves;
    // one thread cannot take the same AsideLock twice.
    AsideLock Editing;
    bool Started = false;
    std::string Failure;  // once the session fails, every later call says why
    ChildProcess Child;
    HandleBuffer FromFar;
    HandleBuffer ToFar;
    std::istream In{&FromFar};
    std::ostream Out{&ToFar};
    std::map<std::string, std::string> Bytes;  // path -> as first read
    std::map<std::string, std::string> Unread;  // path -> why it could not be, when first asked
};

namespace {

// Splits at whitespace only, with no quoting: "ssh -p 2222" gives three words. An unset or blank
// variable gives plain ssh.
std::vector<std::string> SshWords()
{
    std::vector<std::string> words;
    const char* named = std::getenv("BITMASKCALC_SSH");
    std::istringstream given(named != nullptr ? named : "");
    for (std::string word; given >> word;)
        words.push_back(word);
    if (words.empty())
        words.push_back("ssh");
    return words;
}

// Blank lines and trailing spaces or carriage returns are dropped: "a\r\nb \r\n\r\n" gives "b".
std::string LastLine(const std::string& text)
{
    std::istringstream lines(text);
    std::string last;
    for (std::string line; std::getline(lines, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty())
            last = line;
    }
    return last;
}

// Why the far side never said which interfaces it speaks.
std::string WhyNoSession(const std::string& machine, int status, const std::string& errors)
{
    // The host key texts are looked for before the status, because ssh ends with 255 for them too
    // and they would be reported as a mere failure to connect.
    if (errors.find("REMOTE HOST IDENTIFICATION HAS CHANGED") != std::string::npos)
        return "the host key of " + machine + " is not the one known here: ssh refuses it (run \"ssh " + machine +
               "\" to see why)";
    if (errors.find("Host key verification failed") != std::string::npos ||
        errors.find("host key is known") != std::string::npos)
        return "the host key of " + machine + " is not known here yet: run \"ssh " + machine +
               "\" once to check it and accept it, then run this again";
    // A shell ends with 127 when it cannot find the command; 255, below, is ssh's own error
    // status.
    if (status == 127)
        return machine + " has no bitmaskcalc where that login looks for programs: install the bitmaskcalc package "
                         "there";
    if (status == 255 || status == -1) {
        const std::string said = LastLine(errors);
        return "cannot reach " + machine + " over ssh" + (said.empty() ? "" : ": " + said);
    }
    return "the bitmaskcalc on " + machine +
           " is too old to serve files from there (it has no far command): install a newer bitmaskcalc package there";
}

}  // namespace

FarFiles& FarFiles::OfThisRun()
{
    static FarFiles files;
    return files;
}

FarFiles::FarFiles() = default;

FarFiles::~FarFiles()
{
    // Our input closing ends each far side; ssh then ends too.
    for (auto& [name, machine] : machines_)
        if (machine->Started)
            ReleaseProcess(machine->Child);
}

FarFiles::Machine& FarFiles::MachineOf(const FarPath& file)
{
    // lock_ guards only the map. The reference returned stays good after the lock is released,
    // since each Machine sits on the heap and no entry is erased.
    std::lock_guard held(lock_);
    std::unique_ptr<Machine>& machine = machines_[file.Machine];
    if (!machine)
        machine = std::make_unique<Machine>();
    return *machine;
}

namespace {

// The far side's first words: which interfaces it speaks.
std::string Greeted(const std::string& machine, std::istream& in, bool& ended)
{
    json hello;
    std::vector<std::string> blocks;
    std::string error;
    // ended tells Reach that no header came, so that it looks for a better reason; an unsuitable
    // greeting keeps the text given below, and an empty result means success.
    ended = !Far::Receive(in, hello, blocks, error);
    if (ended)
        return error;
    const json speaks = hello.value("bitmaskcalc-far", json());
    const std::string version = hello.value("version", json()).is_string() ? hello["version"].get<std::string>() : "";
    if (!speaks.is_array())
        return "what runs as bitmaskcalc on " + machine + " is not bitmaskcalc's far side";
    // The highest interface offered decides which side is called old. With interface 1 here, an
    // offer of [2, 3] gives 3, so the far side is newer; an empty list leaves 0, so it is too old.
    int newest = 0;
    for (const json& interface : speaks) {
        if (interface == Far::Interface)
            return {};
        if (interface.is_number_integer())
            newest = std::max(newest, interface.get<int>());
    }
    const std::string which = version.empty() ? "" : " (" + version + ")";
    if (newest < Far::Interface)
        return "the bitmaskcalc on " + machine + which +
               " is too old to serve files to this one: install a newer bitmaskcalc package there";
    return "the bitmaskcalc on " + machine + which +
           " is newer than this one and no longer serves its files this way: install the same version here";
}

// Starts the session once; false with the failure (kept for every later call).
bool Reach(FarFiles::Machine& far, const FarPath& file)
{
    // A session is tried once: a failed one is not started again, and its Failure stands for each
    // later caller.
    if (far.Started || !far.Failure.empty())
        return far.Failure.empty();
    std::vector<std::string> words = SshWords();
    const std::string program = words.front();
    // No question asked mid-run; a machine that cannot be reached, or a
    // connection gone silent, said within a minute rather than left waiting.
    for (const char* word : {"-o", "BatchMode=yes", "-o", "ConnectTimeout=20", "-o", "ServerAliveInterval=10", "-o",
                             "ServerAliveCountMax=3", "-T", "--"})
        words.push_back(word);
    words.push_back(file.Destination);
    words.push_back("bitmaskcalc far " + std::to_string(Far::Interface));
    if (const std::string why = StartProcess(words, far.Child); !why.empty()) {
        far.Failure = why == "not found" ? "no " + program + " here to reach " + file.Machine +
                                               ": install OpenSSH's client (on Windows, the optional feature "
                                               "\"OpenSSH Client\"), or name another in BITMASKCALC_SSH"
                                         : "cannot start " + program + ": " + why;
        return false;
    }
    // Set before the greeting, so that the destructor releases the child even when the greeting
    // fails.
    far.Started = true;
    far.FromFar.Reset(far.Child.Output);
    far.ToFar.Reset(far.Child.Input);
    bool ended = false;
    far.Failure = Greeted(file.Machine, far.In, ended);
    if (ended) {
        const int status = WaitProcess(far.Child);
        far.Failure = WhyNoSession(file.Machine, status, ErrorsOf(far.Child));
    }
    return far.Failure.empty();
}

// The session gone mid-call: why, for this call and every later one.
std::string Lost(FarFiles::Machine& far, const std::string& machine)
{
    WaitProcess(far.Child);
    const std::string said = LastLine(ErrorsOf(far.Child));
    far.Failure = "the connection to " + machine + " was lost" + (said.empty() ? "" : " (" + said + ")");
    return far.Failure;
}

}  // namespace

std::optional<std::string> FarFiles::Read(const FarPath& file, bool again, std::string& error)
{
    Machine& far = MachineOf(file);
    std::lock_guard held(far.Lock);
    // Without again, the bytes or the refusal noted for this path are the answer, and the session
    // is not touched, even if it has failed since. With again, both are passed over.
    if (!again) {
        if (const auto known = far.Bytes.find(file.Path); known != far.Bytes.end())
            return known->second;
        if (const auto unread = far.Unread.find(file.Path); unread != far.Unread.end()) {
            error = unread->second;
            return std::nullopt;
        }
    }
    // Notes the reason under the path, so that a later Read without again can give it with no new
    // request. It also replaces whatever Receive put in error.
    const auto refused = [&](const std::string& why) {
        error = far.Unread[file.Path] = why;
        return std::nullopt;
    };
    if (!Reach(far, file))
        return refused(far.Failure);
    json answer;
    std::vector<std::string> blocks;
    if (!Far::Send(far.Out, {{"op", "read"}, {"path", file.Path}}) || !Far::Receive(far.In, answer, blocks, error))
        return refused(Lost(far, file.Machine));
    if (answer.value("ok", false) != true)
        return refused(answer.value("error", json()).is_string() ? answer["error"].get<std::string>() : "refused");
    if (blocks.size() != 1)
        return refused("the bitmaskcalc on " + file.Machine + " answered with no file's bytes");
    far.Unread.erase(file.Path);
    far.Bytes[file.Path] = blocks.front();
    return std::move(blocks.front());
}

std::unique_lock<AsideLock> FarFiles::EditTurn(const FarPath& file)
{
    return std::unique_lock(MachineOf(file).Editing);
}

FarFiles::Written FarFiles::Write(const FarPath& file, const std::string& was, const std::string& now,
                                  std::string& error)
{
    Machine& far = MachineOf(file);
    std::lock_guard held(far.Lock);
    if (!Reach(far, file)) {
        // Nothing has been sent yet, so this call cannot have changed the file.
        error = far.Failure;
        return Written::Refused;
    }
    json answer;
    std::vector<std::string> blocks;
    if (!Far::Send(far.Out, {{"op", "write"}, {"path", file.Path}}, {was, now}) ||
        !Far::Receive(far.In, answer, blocks, error)) {
        // Once sending has begun, the far side may have acted even if its answer never came, so
        // the outcome is Unknown and not Refused.
        error = Lost(far, file.Machine);
        return Written::Unknown;
    }
    if (answer.value("ok", false) != true) {
        error = answer.value("error", json()).is_string() ? answer["error"].get<std::string>() : "refused";
        return Written::Refused;
    }
    // Later reads without again then see this write; the other outcomes leave the noted bytes
    // alone.
    far.Bytes[file.Path] = now;
    return Written::Done;
}
