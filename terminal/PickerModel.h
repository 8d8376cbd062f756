#pragma once

#include "Catalog.h"
#include "HeadlessCalculator.h"
#include "WindowLayout.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A key or a click as the picker takes it, whatever the terminal sent.
struct PickerKey {
    enum class Kind { Character, Up, Down, Left, Right, Tab, BackTab, Enter, Escape, Interrupt, Click, Resize };
    Kind What = Kind::Character;
    char32_t Character = 0;
    int Row = 0;  // a click's cell, from the screen's top left
    int Column = 0;
};

// One thing on the picker's screen, in character cells from the content's
// top left. Boxes, level options and the output take the focus.
struct PickerItem {
    enum class Kind { Box, Level, Reset, All, Output };
    Kind What = Kind::Box;
    const LayoutElement* Element = nullptr;
    int Row = 0;
    int Column = 0;
    int Width = 0;
};

// The calculator in character cells: the window's boxes in the window's
// columns and rows, Reset and ALL, the levels, the line. It drives the
// same tally as the window, so the line is the window's line, and it knows
// every key; the screen only draws it.
class PickerModel {
public:
    enum class Outcome { Going, Accepted, Cancelled };

    // level is 1-based (the option captioned "...levelK"); a fixed level
    // cannot be changed (an edit or apply of one variable).
    PickerModel(const CatalogEntry& calculator, int level, bool levelFixed, std::uint32_t value);

    Outcome Press(const PickerKey& key);

    std::span<const PickerItem> Items() const { return items_; }
    const PickerItem& Focused() const { return items_[focus_]; }
    bool Ticked(const PickerItem& item) const;
    bool Selected(const PickerItem& item) const;
    std::uint32_t Value() const;
    int Level() const;  // 1-based; 0 without levels
    const std::string& Line() const { return calculator_.Output(); }
    // What the last key could not do, in words; empty when it did its work.
    const std::string& Note() const { return note_; }

    // The cells the content takes, and the rows of its parts.
    int Width() const { return width_; }
    int Height() const { return height_; }
    int RuleRow() const { return ruleRow_; }
    int HelpRow() const { return helpRow_; }
    std::string Heading() const;
    std::string_view Instruction() const;
    std::string Help() const;
    // The item at a cell, or null.
    const PickerItem* ItemAt(int row, int column) const;

    const CatalogEntry& Calculator() const { return calculator_entry_; }

private:
    void Lay();
    void Activate(const PickerItem& item);
    void ChooseLevel(int level);
    void MoveFocus(int rows, int columns);
    void Tab(int step);

    const CatalogEntry& calculator_entry_;
    WindowLayout layout_;
    HeadlessCalculator calculator_;
    bool levelFixed_;
    int fixedLevel_;
    std::vector<PickerItem> items_;
    std::vector<std::size_t> tabOrder_;  // into items_
    std::size_t focus_ = 0;
    std::string note_;
    int width_ = 0;
    int height_ = 0;
    int ruleRow_ = 0;
    int helpRow_ = 0;
};
