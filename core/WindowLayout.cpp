/*
 * Works out a window's elements from its definition at one resolution: pixel rectangles, colours,
 * font roles and tab positions. The constructor does all of it, passing each element through Add,
 * which completes the face and tab position and appends to elements_; Find, First and FocusOrder
 * only read that list afterwards. Boxes and level options keep pointers to the definition's flags
 * and options, which therefore have to outlive the layout.
 */
#include "WindowLayout.h"

#include <algorithm>

FontSpec FontOf(FontRole role)
{
    switch (role) {
    case FontRole::LabelButton:
        return {9.75, 700, false};
    case FontRole::Heading:
        return {24, 400, true};
    case FontRole::Instruction:
        return {8.25, 700, false};
    case FontRole::Default:
        break;
    }
    return {8.25, 400, false};
}

// The order of the Add calls is the order of elements_, which Find, First and ties in FocusOrder
// go by. Sizes are whole-number divisions that round down: the line thickness is 3 at 96 dpi,
// still 3 at 120 (from 3.75) and 6 at 192.
WindowLayout::WindowLayout(const CalculatorDefinition& definition, int dpi)
    : clientWidth_(TwipsToPixels(ClientWidthTwips, dpi)),
      clientHeight_(TwipsToPixels(definition.ClientHeight, dpi)),
      lineThickness_(Look::LineThickness * dpi / StandardDpi)
{
    const Colour black = FixedColour(Look::Background);
    const Colour white = FixedColour(Look::Foreground);
    const Colour face = FixedColour(Look::ButtonFace);
    const Colour menuText = RoleColour(SystemColour::MenuText);
    const auto rect = [dpi](const TwipRect& twips) { return TwipsToPixels(twips, dpi); };

    if (definition.Banner)
        Add({ElementKind::Banner, "Picture1", definition.Banner->AccessibleName, rect(definition.Banner->Rect), {},
             menuText, menuText},
            definition);
    if (definition.Heading)
        Add({ElementKind::Heading, "Text3", definition.Heading->Text, rect(definition.Heading->Rect), {}, menuText,
             definition.Heading->TextColour, FontRole::Heading},
            definition);
    if (definition.Instruction)
        Add({ElementKind::Instruction, "Text2", definition.Instruction->Text, rect(definition.Instruction->Rect), {},
             menuText, definition.Instruction->TextColour, FontRole::Instruction},
            definition);
    for (const FlagSpec& flag : definition.Flags) {
        LayoutElement box{ElementKind::Box, flag.ControlName, flag.Caption, rect(flag.Rect()), {}, black, white};
        box.TakesFocus = true;
        // flag refers to the definition's own entry, so its address stays good after the loop; a
        // by-value loop variable would leave it dangling.
        box.Flag = &flag;
        Add(box, definition);
    }
    for (const LevelOption& option : definition.LevelOptions) {
        LayoutElement button{ElementKind::LevelOption, option.ControlName, option.Caption, rect(option.Rect()), {},
                             black, white};
        button.TakesFocus = true;
        button.Option = &option;
        Add(button, definition);
    }
    // The frame straddles the label's edge: one pixel outside, the rest
    // inside, so it shows on all four sides and the caption keeps its room.
    // The label reaches under that outer pixel too, so every pixel of the
    // drawn frame presses it; its face and caption keep the rectangle.
    const int outer = std::max(1, dpi / StandardDpi);
    const auto labelButton = [&](const TwipRect& twips, std::string_view caption, std::string_view label,
                                 std::string_view frame, Action action) {
        // With outer at 1, a face at 10, 20 of 50 by 30 pixels gives a whole at 9, 19 of 52 by 32.
        // Below 96 dpi the division for outer gives 0, and max keeps the one pixel.
        const PixelRect faceRect = rect(twips);
        const PixelRect whole{faceRect.Left - outer, faceRect.Top - outer, faceRect.Width + 2 * outer,
                              faceRect.Height + 2 * outer};
        LayoutElement button{ElementKind::LabelButton, label, caption, whole, faceRect, face, white, FontRole::LabelButton};
        button.Does = action;
        Add(button, definition);
        // Added after its button, so a walk through the elements meets the frame after the face it
        // outlines.
        LayoutElement outline{ElementKind::Frame, frame, {}, whole, whole, {}, white};
        outline.Does = action;
        Add(outline, definition);
    };
    labelButton(definition.ResetRect, "Reset", "Label1", "Shape1", Action::Reset);
    labelButton(definition.AllRect, "ALL", "Label6", "Shape2", Action::TickAll);
    static constexpr std::string_view ruleNames[] = {"Line1", "Line2"};
    // The names set the limit too: a third rule top would be passed over.
    for (std::size_t i = 0; i < definition.RuleTops.size() && i < std::size(ruleNames); ++i) {
        // Centres the rule on its position: a top of 1500 twips at 96 dpi is pixel 100, and a
        // thickness of 3 takes off 1, so the rule covers 99 to 101.
        const int y = TwipsToPixels(definition.RuleTops[i], dpi) - lineThickness_ / 2;
        Add({ElementKind::Rule, ruleNames[i], {}, {0, y, TwipsToPixels(RuleEndTwips, dpi), lineThickness_}, {}, {}, white},
            definition);
    }
    LayoutElement output{ElementKind::Output, "Text1", "Command line", rect(definition.OutputRect), {}, face, white};
    output.TakesFocus = true;
    Add(output, definition);
}

void WindowLayout::Add(LayoutElement element, const CalculatorDefinition& definition)
{
    // An all-zero face means the caller gave none; only label-buttons and frames bring their own.
    if (element.Face == PixelRect{})
        element.Face = element.Rect;
    // A name without an entry keeps -1 and so stays out of FocusOrder, even if it takes the focus.
    // If a name is listed twice, the last entry wins.
    for (const TabPosition& tab : definition.TabPositions)
        if (tab.ControlName == element.Name)
            element.TabPosition = tab.Position;
    elements_.push_back(element);
}

// The pointer leads into elements_, so it is good only as long as this layout; null means that no
// element has the name.
const LayoutElement* WindowLayout::Find(std::string_view name) const
{
    const auto found = std::find_if(elements_.begin(), elements_.end(),
                                    [name](const LayoutElement& element) { return element.Name == name; });
    return found == elements_.end() ? nullptr : &*found;
}

const LayoutElement* WindowLayout::First(ElementKind kind) const
{
    const auto found = std::find_if(elements_.begin(), elements_.end(),
                                    [kind](const LayoutElement& element) { return element.Kind == kind; });
    return found == elements_.end() ? nullptr : &*found;
}

std::vector<const LayoutElement*> WindowLayout::FocusOrder() const
{
    std::vector<const LayoutElement*> order;
    for (const LayoutElement& element : elements_)
        if (element.TakesFocus && element.TabPosition >= 0)
            order.push_back(&element);
    // The stable sort keeps elements with equal tab positions in layout order, so a box comes
    // before a level option.
    std::stable_sort(order.begin(), order.end(),
                     [](const LayoutElement* a, const LayoutElement* b) { return a->TabPosition < b->TabPosition; });
    return order;
}
