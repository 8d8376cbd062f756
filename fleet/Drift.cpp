#include "Drift.h"

#include "Bitmask.h"
#include "Editor.h"
#include "Explainer.h"
#include "EditedFile.h"
#include "FarPath.h"
#include "FileToEdit.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

FileSetting FileSettingOf(const std::string& path, const VariableMatch& variable)
{
    FileSetting setting;
    setting.Path = path;
    std::ifstream local;
    std::istringstream far;
    const bool onFarMachine = NamesFarFile(path);
    if (onFarMachine) {
        std::string error;
        const std::optional<std::string> bytes = FarFileBytes(path, error);
        if (!bytes) {
            setting.Unknown = "cannot read it: " + error;
            return setting;
        }
        far.str(*bytes);
    } else {
        local.open(PathOf(path), std::ios::binary);
        if (!local) {
            // The system's own words: a typo in the path reads as one.
            const int why = errno;
            setting.Unknown = "cannot read it" + (why != 0 ? ": " + std::string(std::strerror(why)) : std::string());
            return setting;
        }
    }
    std::istream& file = onFarMachine ? static_cast<std::istream&>(far) : local;
    const EditPlan plan = PlanEdit(file, variable);
    if (file.bad())
        setting.Unknown = "cannot read it";
    else if (!plan.Refusal.empty())
        setting.Unknown = "line " + std::to_string(plan.RefusalLine) + ": " + plan.Refusal;
    setting.Line = plan.Line;
    if (plan.Line != 0)
        setting.Value = plan.OldValue.value_or("");
    return setting;
}

namespace {

enum class Restart { Keeps, Changes, DefaultBack, Unknown };

// What a restart does to the live value, and the file's value where it sets one.
Restart AtRestart(const FileSetting& setting, std::uint32_t live, std::optional<std::uint32_t>& sets)
{
    if (!setting.Unknown.empty())
        return Restart::Unknown;
    if (setting.Line == 0)
        // Unset, a restart brings the server's default: 0 on the stock
        // engines, so only another live value is said to go.
        return live == 0 ? Restart::Keeps : Restart::DefaultBack;
    sets = ParseValue(*setting.Value);
    return sets && *sets == live ? Restart::Keeps : Restart::Changes;
}

}  // namespace

std::string DriftNote(const FileSetting& setting, std::uint32_t live)
{
    // Streamed, not joined: a compiler copies a long literal joined into a
    // string in pieces, and the binary then holds half words.
    std::ostringstream note;
    std::optional<std::uint32_t> sets;
    switch (AtRestart(setting, live, sets)) {
    case Restart::Keeps:
        break;
    case Restart::Unknown:
        note << " (the file cannot tell what a restart brings: " << setting.Unknown << ")";
        break;
    case Restart::DefaultBack:
        note << " (the file does not set it: a restart brings the server's default back)";
        break;
    case Restart::Changes:
        const std::string value = sets ? std::to_string(*sets) : "\"" + Printable(*setting.Value) + "\"";
        note << " (the file sets " << value << ": a restart brings " << value << " back)";
        break;
    }
    return note.str();
}

nlohmann::json DriftRecord(const FileSetting& setting, std::uint32_t live)
{
    std::optional<std::uint32_t> sets;
    const Restart restart = AtRestart(setting, live, sets);
    nlohmann::json record = {{"path", setting.Path}};
    record["line"] = setting.Line ? nlohmann::json(setting.Line) : nlohmann::json(nullptr);
    // A value as a number wherever it is one, also where the file cannot tell
    // whether the server reads it.
    const std::optional<std::uint32_t> value = sets ? sets : setting.Value ? ParseValue(*setting.Value) : std::nullopt;
    record["value"] = value ? nlohmann::json(*value) : setting.Value ? nlohmann::json(*setting.Value) : nlohmann::json(nullptr);
    // Whether a restart brings another value back: null where the file
    // cannot tell, and why in "unknown".
    record["differs"] = restart == Restart::Unknown ? nlohmann::json(nullptr) : nlohmann::json(restart != Restart::Keeps);
    if (restart == Restart::Unknown)
        record["unknown"] = setting.Unknown;
    return record;
}
