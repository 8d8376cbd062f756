#pragma once

#include "Catalog.h"

#include <cstdint>
#include <optional>
#include <string>

// The calculator as a full-screen picker in the terminal: the boxes, the
// levels, Reset and ALL, and the line along the bottom, as in the window.
struct PickRequest {
    const CatalogEntry* Calculator = nullptr;
    int Level = 1;            // 1-based, for a calculator with levels
    bool LevelFixed = false;  // an edit or apply of one variable
    std::uint32_t Value = 0;
    std::string Note;         // said along the bottom from the start
};

struct PickResult {
    bool Accepted = false;
    std::uint32_t Value = 0;
    int Level = 0;
    std::string Line;  // as the window would show it
    int Signal = 0;    // the signal that ended the picker, or 0
};

// Why the picker cannot run here, or empty: checked before anything else
// is done (a server asked, a file read).
std::string PickerUnusable();
// The picker, until accepted or cancelled; nothing with the reason in
// error when there is no terminal to draw it on.
std::optional<PickResult> RunPicker(const PickRequest& request, std::string& error);
