#pragma once

#include "Catalog.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// What a server's configuration file sets a variable to, beside the value
// the server holds: a live change the file does not make is lost at the
// next restart.
struct FileSetting {
    std::string Path;
    std::size_t Line = 0;               // the line that sets it last; 0 where none does
    std::optional<std::string> Value;   // what that line sets
    std::string Unknown;                // why the file cannot tell, else empty
};
FileSetting FileSettingOf(const std::string& path, const VariableMatch& variable);

// " (the file sets 0: a restart brings 0 back)" where a restart would bring
// another value than live, else empty.
std::string DriftNote(const FileSetting& setting, std::uint32_t live);
// The same for --json: the file's path, line and value, and whether they differ.
nlohmann::json DriftRecord(const FileSetting& setting, std::uint32_t live);
