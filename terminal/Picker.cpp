/*
 * Runs the calculator as a full-screen picker: Draw paints the model, Read waits for a key, Press
 * changes the model, and the loop repeats until Press answers accepted or cancelled. The boxes,
 * level and focus live in the model, which drawing does not change. Draw returns where it put the
 * content, because a click comes in screen cells and the model works in cells of its own; a
 * negative row means the terminal was too small to show it.
 */
#include "Picker.h"

#include "PickerModel.h"
#include "Screen.h"

#include <algorithm>

namespace {

// Counts pieces, not bytes: the UTF-8 rule character is three bytes but one cell, so a width of 60
// gives 180 bytes.
std::string Repeated(std::string_view piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Where the content starts: centred across a wide terminal.
struct Origin {
    int Row = 0;
    int Column = 0;
};

Origin Draw(const PickerModel& model, Screen& screen, const std::string& note)
{
    screen.Erase();
    const int rows = screen.Rows();
    const int columns = screen.Columns();
    if (rows < model.Height() || columns < model.Width()) {
        const std::string needed = std::to_string(model.Width()) + "x" + std::to_string(model.Height());
        screen.Put(0, 0, std::string(model.Calculator().Program) + " needs a terminal of " + needed + ";", Paint::Warning);
        screen.Put(1, 0, "this one is " + std::to_string(columns) + "x" + std::to_string(rows) + ".");
        screen.Put(2, 0, "Enlarge it, or press Esc to leave.");
        screen.Show(0, 0);
        // RunPicker tests for this negative row and then ignores the keys that would change
        // something.
        return {-1, -1};
    }
    // Centred across only, from the top row: content 60 wide on 100 columns starts at column 20.
    const Origin at{0, (columns - model.Width()) / 2};
    const auto put = [&](int row, int column, std::string_view text, Paint paint = Paint::Plain) {
        screen.Put(at.Row + row, at.Column + column, text, paint);
    };
    const std::string heading = model.Heading();
    // The model's width is at least the heading's length, so the offset cannot be negative: 20
    // characters in a width of 60 start at 20.
    put(0, (model.Width() - static_cast<int>(heading.size())) / 2, heading, Paint::Heading);
    const std::string_view instruction = model.Instruction();
    put(1, (model.Width() - static_cast<int>(instruction.size())) / 2, instruction);
    const bool utf8 = screen.Utf8();
    const PickerItem& focused = model.Focused();
    for (const PickerItem& item : model.Items()) {
        const Paint paint = &item == &focused ? Paint::Focus : Paint::Plain;
        switch (item.What) {
        case PickerItem::Kind::Box:
            put(item.Row, item.Column, std::string(model.Ticked(item) ? "[x] " : "[ ] ") + std::string(item.Element->Text), paint);
            break;
        case PickerItem::Kind::Level: {
            const std::string mark = model.Selected(item) ? (utf8 ? "(\u2022) " : "(*) ") : "( ) ";
            put(item.Row, item.Column, mark + std::string(item.Element->Text), paint);
            break;
        }
        case PickerItem::Kind::Reset:
            put(item.Row, item.Column, std::string(item.Element->Text), Paint::Button);
            // The model counts this hint in the item's width, so a click on it works as well; its
            // length must stay that of ResetKey there.
            put(item.Row, item.Column + static_cast<int>(item.Element->Text.size()), " (r)");
            break;
        case PickerItem::Kind::All:
            put(item.Row, item.Column, std::string(item.Element->Text), Paint::Button);
            put(item.Row, item.Column + static_cast<int>(item.Element->Text.size()), " (a)");
            break;
        case PickerItem::Kind::Output:
            put(item.Row, item.Column, model.Line(), paint);
            break;
        }
    }
    put(model.RuleRow(), 0, Repeated(utf8 ? "\u2500" : "-", model.Width()));
    put(model.HelpRow(), 0, model.Help(), Paint::Faint);
    // A note from the model hides the request's, which shows again once the model has none.
    put(model.HelpRow() + 1, 0, model.Note().empty() ? note : model.Note(), Paint::Warning);
    // The cursor on the focused box's mark, so a screen reader follows it.
    const int inside = focused.What == PickerItem::Kind::Output ? 0 : 1;
    screen.Show(at.Row + focused.Row, at.Column + focused.Column + inside);
    return at;
}

}  // namespace

std::string PickerUnusable()
{
    return Screen::Unusable();
}

std::optional<PickResult> RunPicker(const PickRequest& request, std::string& error)
{
    const CalculatorDefinition& definition = *request.Calculator->Definition;
    const std::uint32_t headingColour = definition.Heading ? definition.Heading->TextColour.Rgb : 0xFFFFFF;
    PickerModel model(*request.Calculator, request.Level, request.LevelFixed, request.Value);
    PickResult result;
    {
        // The screen lives only in this block, so its signal has to be read before the block ends.
        // The model is declared outside because the result is taken from it afterwards.
        const std::unique_ptr<Screen> screen = Screen::Open(headingColour, error);
        if (!screen)
            return std::nullopt;
        Origin at = Draw(model, *screen, request.Note);
        for (;;) {
            PickerKey key = screen->Read();
            const bool fits = at.Row >= 0;
            if (key.What == PickerKey::Kind::Click) {
                // The origin is that of the last drawing: with the content at column 20, a click
                // in column 25 becomes 5.
                key.Row -= at.Row;
                key.Column -= at.Column;
            }
            // Too small a terminal takes only the keys that leave: nothing is
            // changed unseen.
            const bool leaves = key.What == PickerKey::Kind::Escape || key.What == PickerKey::Kind::Interrupt ||
                                (key.What == PickerKey::Kind::Character && (key.Character == U'q' || key.Character == U'Q'));
            // A resize has to get through, since only a new drawing can make fits true again.
            // Press does no more with it than clear the note.
            if (!fits && !leaves && key.What != PickerKey::Kind::Resize)
                continue;
            const PickerModel::Outcome outcome = model.Press(key);
            if (outcome != PickerModel::Outcome::Going) {
                result.Accepted = outcome == PickerModel::Outcome::Accepted;
                break;
            }
            at = Draw(model, *screen, request.Note);
        }
        result.Signal = screen->Signal();
    }
    // These are filled in after a cancel too, so a caller must look at Accepted before using them.
    result.Value = model.Value();
    result.Level = model.Level();
    result.Line = model.Line();
    return result;
}
