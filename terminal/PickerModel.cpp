/*
 * Lays the window's controls out in character cells and turns keys and clicks into actions on the
 * calculator behind them. The constructor sets the level and the boxes, and Lay then builds the
 * items once; after that only the focus, the note and the calculator change. Items point to
 * elements of layout_, and the focus and tab order are indexes into items_, so neither layout_ nor
 * items_ may change after Lay. Press is the one way in for input: it clears the note, acts, and
 * ticks the calculator, after which Line, Value and Level can be read.
 */
#include "PickerModel.h"

#include "Bitmask.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The window's rows of boxes are 16 pixels apart; its columns start where
// its boxes do, give or take a few pixels.
constexpr int RowPitch = 16;
constexpr int ColumnSlack = 8;
constexpr int Gap = 2;
constexpr std::string_view ResetKey = " (r)";
constexpr std::string_view AllKey = " (a)";

// Takes one byte as one cell, so the texts must be plain ASCII for the columns to line up.
int Length(std::string_view text)
{
    return static_cast<int>(text.size());
}

}  // namespace

// A fixed level counts only where there are levels to choose. A level that matches no option
// leaves the calculator on the one it starts with.
PickerModel::PickerModel(const CatalogEntry& calculator, int level, bool levelFixed, std::uint32_t value)
    : calculator_entry_(calculator), layout_(*calculator.Definition), calculator_(*calculator.Definition),
      levelFixed_(levelFixed && !calculator.Definition->LevelOptions.empty()), fixedLevel_(level)
{
    if (!calculator.Definition->LevelOptions.empty() && level > 0)
        for (const LevelOption& option : calculator.Definition->LevelOptions)
            if (LevelOf(option) == level)
                calculator_.ChooseLevel(option.ControlName);
    // Each flag whose bit is in value is clicked once, as a user would do it. Bits that belong to
    // no flag are dropped without a word.
    for (const FlagSpec& flag : calculator.Definition->Flags)
        if (value & BitOf(flag))
            calculator_.Click(flag.ControlName);
    calculator_.Tick();
    Lay();
}

// Works from the top down, since each part starts where the one before it ended: boxes, the two
// buttons, levels, rule, output, help. The widths of the columns must be known before the first
// box is placed, which is why the boxes are gone through more than once.
void PickerModel::Lay()
{
    const auto elements = layout_.Elements();
    std::vector<int> bands;  // the lefts of the window's columns of boxes
    int firstTop = -1;
    for (const LayoutElement& e : elements)
        if (e.Kind == ElementKind::Box) {
            bands.push_back(e.Rect.Left);
            firstTop = firstTop < 0 ? e.Rect.Top : std::min(firstTop, e.Rect.Top);
        }
    std::ranges::sort(bands);
    // Sorted lefts that differ by a few pixels become one column, known by its smallest left: 10,
    // 14 and 150 leave 10 and 150. Without the sort, unique would miss equals that are not
    // neighbours.
    bands.erase(std::unique(bands.begin(), bands.end(), [](int a, int b) { return b - a <= ColumnSlack; }), bands.end());
    const auto bandOf = [&](int left) {
        std::size_t nearest = 0;
        for (std::size_t i = 1; i < bands.size(); ++i)
            if (std::abs(bands[i] - left) < std::abs(bands[nearest] - left))
                nearest = i;
        return nearest;
    };
    // A row of the window holds what starts within its 16 pixels.
    const auto rowOf = [&](int top) { return (top - firstTop) / RowPitch; };

    // A column is as wide as its longest box: 4 cells for the mark "[x] ", the text and the gap.
    // Texts of 10 and 14 characters give 20, so the next column starts 20 cells further right.
    std::vector<int> bandWidth(bands.size(), 0);
    for (const LayoutElement& e : elements)
        if (e.Kind == ElementKind::Box)
            bandWidth[bandOf(e.Rect.Left)] = std::max(bandWidth[bandOf(e.Rect.Left)], 4 + Length(e.Text) + Gap);
    std::vector<int> bandColumn(bands.size(), 0);
    for (std::size_t i = 1; i < bands.size(); ++i)
        bandColumn[i] = bandColumn[i - 1] + bandWidth[i - 1];
    // The last column needs no gap after it.
    int gridWidth = bandColumn.empty() ? 0 : bandColumn.back() + bandWidth.back() - Gap;

    // Rows 0 and 1 hold the heading and the instruction, and row 2 stays blank.
    const int gridTop = 3;
    int gridRows = 0;
    for (const LayoutElement& e : elements)
        if (e.Kind == ElementKind::Box) {
            // With the topmost box at 40, tops from 40 to 55 fall in row 0 and 56 in row 1.
            const int row = rowOf(e.Rect.Top);
            items_.push_back({PickerItem::Kind::Box, &e, gridTop + row, bandColumn[bandOf(e.Rect.Left)], 4 + Length(e.Text)});
            gridRows = std::max(gridRows, row + 1);
        }

    // Reset and ALL side by side where the window has them, or on a row of
    // their own below the boxes where a box is in the way.
    const LayoutElement* reset = nullptr;
    const LayoutElement* all = nullptr;
    for (const LayoutElement& e : elements)
        if (e.Kind == ElementKind::LabelButton)
            (e.Does == Action::Reset ? reset : all) = &e;
    // The buttons are laid out as a pair: with only one of them in the window, neither is shown.
    if (reset && all) {
        const int resetWidth = Length(reset->Text) + Length(ResetKey);
        const int allWidth = Length(all->Text) + Length(AllKey);
        // A button above the topmost box would get a negative row, so it is held at row 0.
        int row = std::max(0, rowOf(reset->Face.Top));
        const std::size_t band = bands.empty() ? 0 : bandOf(reset->Face.Left);
        const int column = bands.empty() ? 0 : bandColumn[band];
        // Only the right end of a box is tested, so a box on that row that starts to the right of
        // the button counts as in the way too.
        const bool inTheWay = std::ranges::any_of(items_, [&](const PickerItem& item) {
            return item.Row == gridTop + row && item.Column + item.Width + Gap > column;
        });
        if (inTheWay)
            row = gridRows;
        items_.push_back({PickerItem::Kind::Reset, reset, gridTop + row, column, resetWidth});
        items_.push_back({PickerItem::Kind::All, all, gridTop + row, column + resetWidth + Gap, allWidth});
        gridRows = std::max(gridRows, row + 1);
        // The buttons can reach past the boxes, and the levels below wrap at this width.
        gridWidth = std::max(gridWidth, column + resetWidth + Gap + allWidth);
    }

    // The levels in the window's order (left to right), wrapped to the grid.
    int row = gridTop + gridRows + 1;
    std::vector<const LayoutElement*> levels;
    for (const LayoutElement& e : elements)
        if (e.Kind == ElementKind::LevelOption)
            levels.push_back(&e);
    std::ranges::sort(levels, {}, [](const LayoutElement* e) { return e->Rect.Left; });
    int column = 0;
    for (const LayoutElement* e : levels) {
        const int width = 4 + Length(e->Text);
        // In a grid 50 wide, levels 16 wide start at 0 and 18; the third would run from 36 to 52,
        // so it goes to the next row. A level wider than the grid stays where it is when it is
        // first on its row, which avoids an empty row above it.
        if (column > 0 && column + width > gridWidth) {
            ++row;
            column = 0;
        }
        items_.push_back({PickerItem::Kind::Level, e, row, column, width});
        column += width + Gap;
    }
    if (!levels.empty())
        row += 1;
    // With 8 rows of boxes and one row of levels, the levels are on row 12, the rule on 13, the
    // output on 14, the help on 16 and the note on 17, for a height of 18.
    ruleRow_ = row;
    const LayoutElement* output = layout_.First(ElementKind::Output);
    items_.push_back({PickerItem::Kind::Output, output, ruleRow_ + 1, 0, gridWidth});
    helpRow_ = ruleRow_ + 3;
    width_ = std::max({gridWidth, Length(Help()), Length(Heading()), Length(Instruction())});
    // The output was added last, so back() is that item. It gets the full width, which is known
    // only now, so that a click anywhere along its row finds it.
    items_.back().Width = width_;
    height_ = helpRow_ + 2;  // the note's row after the help

    // Elements are matched by address, and those that have no item are left out of the order.
    for (const LayoutElement* e : layout_.FocusOrder()) {
        const auto it = std::ranges::find(items_, e, &PickerItem::Element);
        if (it != items_.end())
            tabOrder_.push_back(static_cast<std::size_t>(it - items_.begin()));
    }
    // Index 0 is valid even without a tab order, because the output item is always added.
    focus_ = tabOrder_.empty() ? 0 : tabOrder_.front();
}

bool PickerModel::Ticked(const PickerItem& item) const
{
    return item.What == PickerItem::Kind::Box && calculator_.StateOf(item.Element->Name) == FlagState::Ticked;
}

bool PickerModel::Selected(const PickerItem& item) const
{
    return item.What == PickerItem::Kind::Level && calculator_.SelectedLevel() == item.Element->Option;
}

std::uint32_t PickerModel::Value() const
{
    // Read back from the tally's total, not added up from the ticked boxes.
    return static_cast<std::uint32_t>(ParseTotal(calculator_.Tally().State().Total));
}

int PickerModel::Level() const
{
    const LevelOption* option = calculator_.SelectedLevel();
    return option ? LevelOf(*option) : 0;
}

std::string PickerModel::Heading() const
{
    const CalculatorDefinition& definition = *calculator_entry_.Definition;
    if (definition.Heading)
        return std::string(definition.Heading->Text);
    return std::string(definition.Title);
}

std::string_view PickerModel::Instruction() const
{
    const CalculatorDefinition& definition = *calculator_entry_.Definition;
    return definition.Instruction ? definition.Instruction->Text : std::string_view();
}

std::string PickerModel::Help() const
{
    // The level keys are offered only when they can do something. Lay measures this text once,
    // which holds because levelFixed_ does not change.
    const bool levels = !calculator_entry_.Definition->LevelOptions.empty() && !levelFixed_;
    return std::string("Space tick  Tab/arrows move  ") + (levels ? "1-5 level  " : "") +
           "r Reset  a ALL  Enter accept  Esc cancel";
}

const PickerItem* PickerModel::ItemAt(int row, int column) const
{
    // The right end is exclusive: an item at column 10 with width 12 covers 10 to 21.
    for (const PickerItem& item : items_)
        if (item.Row == row && column >= item.Column && column < item.Column + item.Width)
            return &item;
    return nullptr;
}

void PickerModel::ChooseLevel(int level)
{
    const auto& options = calculator_entry_.Definition->LevelOptions;
    if (options.empty()) {
        note_ = std::string(calculator_entry_.Program) + " has no levels";
        return;
    }
    // Choosing the fixed level itself is allowed. The index takes fixedLevel_ as 1-based, so a
    // fixed level must be one of the calculator's variables.
    if (levelFixed_ && level != fixedLevel_) {
        note_ = "This changes " + calculator_entry_.Variables[fixedLevel_ - 1] + " alone: --level chooses another";
        return;
    }
    // Returns on a match, so the note below is written only when no option has this level.
    for (const LevelOption& option : options)
        if (LevelOf(option) == level)
            return calculator_.ChooseLevel(option.ControlName);
    note_ = "No level " + std::to_string(level) + ": the levels are 1 to " + std::to_string(options.size());
}

void PickerModel::Activate(const PickerItem& item)
{
    switch (item.What) {
    case PickerItem::Kind::Box:
        calculator_.Click(item.Element->Name);
        break;
    case PickerItem::Kind::Level:
        ChooseLevel(LevelOf(*item.Element->Option));
        break;
    case PickerItem::Kind::Reset:
        calculator_.ClickReset();
        // Reset goes back to level 1, as in the window; a fixed level stays.
        if (levelFixed_)
            for (const LevelOption& option : calculator_entry_.Definition->LevelOptions)
                if (LevelOf(option) == fixedLevel_)
                    calculator_.ChooseLevel(option.ControlName);
        break;
    case PickerItem::Kind::All:
        calculator_.ClickAll();
        break;
    case PickerItem::Kind::Output:
        note_ = "Enter takes this line";
        break;
    }
}

void PickerModel::Tab(int step)
{
    if (tabOrder_.empty())
        return;
    const auto at = std::ranges::find(tabOrder_, focus_);
    const auto index = static_cast<std::ptrdiff_t>(at == tabOrder_.end() ? 0 : at - tabOrder_.begin());
    const auto count = static_cast<std::ptrdiff_t>(tabOrder_.size());
    // The remainder of a negative number is negative or zero in C++, so the count is added before
    // a second remainder: one step back from index 0 of 5 gives -1, then 4.
    focus_ = tabOrder_[static_cast<std::size_t>(((index + step) % count + count) % count)];
}

// To the nearest item that takes the focus in the direction: the nearest row
// (or column) first, then the nearest the other way. At an edge it stays.
void PickerModel::MoveFocus(int rows, int columns)
{
    const PickerItem& from = items_[focus_];
    std::optional<std::size_t> best;
    long bestScore = 0;
    for (std::size_t i : tabOrder_) {
        const PickerItem& to = items_[i];
        const int down = to.Row - from.Row;
        const int right = to.Column - from.Column;
        long score = 0;
        // The product is positive only for items that lie the way of the move. One row down and 30
        // columns aside scores 1030 and beats two rows straight down at 2000.
        if (rows != 0 && down * rows > 0)
            score = std::abs(down) * 1000L + std::abs(right);
        else if (columns != 0 && right * columns > 0)
            score = std::abs(down) * 1000L + std::abs(right);
        else
            continue;
        // On equal scores the item earlier in the tab order stays.
        if (!best || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    if (best)
        focus_ = *best;
}

PickerModel::Outcome PickerModel::Press(const PickerKey& key)
{
    using Kind = PickerKey::Kind;
    // A note lasts until the next key, whichever it is, a resize included.
    note_.clear();
    Outcome outcome = Outcome::Going;
    switch (key.What) {
    case Kind::Up: MoveFocus(-1, 0); break;
    case Kind::Down: MoveFocus(1, 0); break;
    case Kind::Left: MoveFocus(0, -1); break;
    case Kind::Right: MoveFocus(0, 1); break;
    case Kind::Tab: Tab(1); break;
    case Kind::BackTab: Tab(-1); break;
    case Kind::Enter: outcome = Outcome::Accepted; break;
    case Kind::Escape:
    case Kind::Interrupt: outcome = Outcome::Cancelled; break;
    case Kind::Resize: break;
    case Kind::Click:
        if (const PickerItem* item = ItemAt(key.Row, key.Column)) {
            const auto index = static_cast<std::size_t>(item - items_.data());
            // The focus moves only to items that Tab can reach; a click on another still activates
            // it and leaves the focus where it was.
            if (std::ranges::find(tabOrder_, index) != tabOrder_.end())
                focus_ = index;
            Activate(*item);
        }
        break;
    case Kind::Character:
        switch (key.Character) {
        case U' ': Activate(items_[focus_]); break;
        case U'k': MoveFocus(-1, 0); break;
        case U'j': MoveFocus(1, 0); break;
        case U'h': MoveFocus(0, -1); break;
        case U'l': MoveFocus(0, 1); break;
        case U'r':
        case U'R':
        case U'a':
        case U'A': {
            // Finds nothing when the buttons were not laid out, and the key then does nothing.
            const auto kind = key.Character == U'r' || key.Character == U'R' ? PickerItem::Kind::Reset : PickerItem::Kind::All;
            if (const auto it = std::ranges::find(items_, kind, &PickerItem::What); it != items_.end())
                Activate(*it);
            break;
        }
        case U'q':
        case U'Q': outcome = Outcome::Cancelled; break;
        case U'\r':
        case U'\n': outcome = Outcome::Accepted; break;
        default:
            // Digits above the last level go through as well, so that ChooseLevel can say why
            // nothing happened; 0 is ignored.
            if (key.Character >= U'1' && key.Character <= U'9')
                ChooseLevel(static_cast<int>(key.Character - U'0'));
            break;
        }
        break;
    }
    // Reached by every key, those that accept or cancel included, so the calculator has ticked
    // before the caller reads the line and the value.
    calculator_.Tick();
    return outcome;
}
