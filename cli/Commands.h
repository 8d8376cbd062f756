#pragma once

#include <optional>
#include <string>
#include <vector>

// The companion's commands. Each writes its result to standard output and
// its complaints to standard error, and returns the exit status: 0 all
// understood (or the edit made), 1 unknown bits or bad values found, 2 a
// usage or file error.
namespace Commands {

inline constexpr int Understood = 0;
inline constexpr int Problems = 1;
inline constexpr int UsageError = 2;

// Prints a usage error with the hint to --help; returns UsageError.
int Usage(const std::string& message);

int List();
int Show(const std::string& name, bool json);
int Encode(const std::string& name, std::optional<int> level, const std::vector<std::string>& captions);
int Decode(const std::string& first, const std::optional<std::string>& second, bool json);
int Explain(const std::string& file, bool json, bool effective);

struct EditRequest {
    std::string File;
    std::string Name;
    std::optional<int> Level;
    std::vector<std::string> Tick;
    std::vector<std::string> Untick;
    std::optional<std::string> Value;
    bool DryRun = false;
};
int Edit(const EditRequest& request);

}  // namespace Commands
