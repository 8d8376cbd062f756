/*
 * Turns a calculator's state into the text of an address and back, checking the level, then the
 * value, then its bits, and stopping at the first that fails with the reason in problem.
 */
#include "PageAddress.h"

#include "Bitmask.h"
#include "Explainer.h"

std::string AddressOf(const CatalogEntry& calculator, const PageState& state)
{
    const std::string value = std::to_string(state.Value);
    // With five variables, level 2 and value 5 give "2:5"; with a single variable the level is
    // left out and the address is "5".
    return calculator.Variables.size() > 1 ? std::to_string(state.Level) + ":" + value : value;
}

std::optional<PageState> ReadAddress(const CatalogEntry& calculator, std::string_view text, std::string& problem)
{
    PageState state;
    const std::string name(calculator.Program);
    const auto levels = static_cast<int>(calculator.Variables.size());
    if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        const std::string_view level = text.substr(0, colon);
        text.remove_prefix(colon + 1);
        if (levels == 1) {
            problem = name + " has no levels";
            return std::nullopt;
        }
        // With five levels "1" to "5" pass, while "", "0", "6" and "12" are refused. Comparing one
        // character is enough for up to nine levels.
        if (level.size() != 1 || level[0] < '1' || level[0] > '0' + levels) {
            problem = "no level " + Printable(level) + ": the levels are 1 to " + std::to_string(levels);
            return std::nullopt;
        }
        state.Level = level[0] - '0';
    }
    const std::optional<std::uint32_t> value = ParseValue(text);
    if (!value) {
        problem = "\"" + Printable(text) + "\" is not a value: values are plain digits from 0 to 2147483647";
        return std::nullopt;
    }
    if (const Decoded decoded = Decode(*calculator.Definition, *value); !decoded.UnknownBits.empty()) {
        problem = UnknownBitsMessage(calculator, decoded);
        return std::nullopt;
    }
    state.Value = *value;
    return state;
}
