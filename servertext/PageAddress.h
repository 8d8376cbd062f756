#pragma once

#include "Catalog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A calculator's state as a page's address carries it after the '#':
// "N", or "K:N" for a calculator with levels (K the level, 1 to 5). Short,
// readable, and the same number the line shows.
struct PageState {
    int Level = 1;
    std::uint32_t Value = 0;
};

std::string AddressOf(const CatalogEntry& calculator, const PageState& state);
// The state an address stands for; nothing, with the reason, for one that
// cannot be shown (not a value, over the maximum, a level there is not,
// bits no box has).
std::optional<PageState> ReadAddress(const CatalogEntry& calculator, std::string_view text, std::string& problem);
