#pragma once

#include "CalculatorDefinition.h"

#include <span>
#include <string_view>
#include <vector>

// Where and how every element of a calculator window stands, worked out
// once for any toolkit: each shell only realises it. Positions are in the
// window's pixels at a given resolution (96 dots per inch: 15 twips make one
// pixel); a toolkit that scales by itself asks for 96.

inline constexpr int StandardDpi = 96;

struct PixelRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const PixelRect&) const = default;
};

constexpr int TwipsToPixels(int twips, int dpi = StandardDpi)
{
    return twips * dpi / 1440;
}

constexpr PixelRect TwipsToPixels(const TwipRect& rect, int dpi = StandardDpi)
{
    return {TwipsToPixels(rect.Left, dpi), TwipsToPixels(rect.Top, dpi), TwipsToPixels(rect.Width, dpi),
            TwipsToPixels(rect.Height, dpi)};
}

// The look every calculator window shares.
namespace Look {
inline constexpr std::uint32_t Background = 0x000000;
inline constexpr std::uint32_t Foreground = 0xFFFFFF;
inline constexpr std::uint32_t ButtonFace = 0x404040;
inline constexpr int LineThickness = 3;  // frames and rules, in pixels at 96 dpi
}  // namespace Look

enum class ElementKind { Banner, Heading, Instruction, Box, LevelOption, LabelButton, Frame, Rule, Output };

// What pressing a label-button does (its frame carries the same).
enum class Action { None, Reset, TickAll };

// The fonts of the window: "MS Sans Serif" at its sizes for the label-buttons
// and the fixed texts; the default font for the captions and the output.
enum class FontRole { Default, LabelButton, Heading, Instruction };

struct FontSpec {
    double PointSize = 8.25;
    int Weight = 400;  // 400 normal, 700 bold
    bool Italic = false;
};
inline constexpr std::string_view LabelFamily = "MS Sans Serif";
FontSpec FontOf(FontRole role);

// Texts shrink in these steps, down to this size at the most, until they fit.
inline constexpr double SmallestPointSize = 5.0;
inline constexpr double PointSizeStep = 0.25;

// The largest size from start down, in steps, at which fits(size) holds (or
// the smallest allowed size).
template <class Fits>
double FittingPointSize(double start, Fits fits)
{
    double size = start;
    while (!fits(size) && size - PointSizeStep >= SmallestPointSize)
        size -= PointSizeStep;
    return size;
}

struct LayoutElement {
    ElementKind Kind;
    std::string_view Name;     // Check4, Option2, Label1, Shape1, Line1, Text1, Text2, Text3, Picture1
    std::string_view Text;     // caption or fixed text; the banner's accessible name
    PixelRect Rect;            // where the toolkit's element goes
    PixelRect Face;            // a label-button's face and caption; else Rect
    Colour Background;
    Colour TextColour;         // text, or the lines of a frame or rule
    FontRole Font = FontRole::Default;
    int TabPosition = -1;      // -1: none
    bool TakesFocus = false;
    const FlagSpec* Flag = nullptr;
    const LevelOption* Option = nullptr;
    Action Does = Action::None;
};

class WindowLayout;

// The rule every shell fits its texts by; the shell only measures. width
// gives a text's width in the shell's pixels at a point size.
//
// The captions of the boxes and level options share one size: the largest,
// from the default down in steps, at which each fits its rectangle beside
// its mark (the check mark or option circle and its gap, mark pixels).
template <class Width>
double CaptionPointSize(const WindowLayout& layout, int mark, Width width);
// A fixed text (a label-button's caption, the heading, the instruction)
// shrinks on its own until it fits its room: a label-button's face, or the
// text's rectangle less margin pixels.
template <class Width>
double TextPointSize(const struct LayoutElement& element, int margin, Width width);

class WindowLayout {
public:
    explicit WindowLayout(const CalculatorDefinition& definition, int dpi = StandardDpi);

    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    int LineThickness() const { return lineThickness_; }
    std::span<const LayoutElement> Elements() const { return elements_; }
    const LayoutElement* Find(std::string_view name) const;
    // The first element of a kind (the window has one banner, heading,
    // instruction and output at the most), or null.
    const LayoutElement* First(ElementKind kind) const;
    // The elements that take the focus, in ascending tab position.
    std::vector<const LayoutElement*> FocusOrder() const;

private:
    void Add(LayoutElement element, const CalculatorDefinition& definition);

    int clientWidth_;
    int clientHeight_;
    int lineThickness_;
    std::vector<LayoutElement> elements_;
};

template <class Width>
double CaptionPointSize(const WindowLayout& layout, int mark, Width width)
{
    return FittingPointSize(FontOf(FontRole::Default).PointSize, [&](double size) {
        for (const LayoutElement& element : layout.Elements())
            if ((element.Kind == ElementKind::Box || element.Kind == ElementKind::LevelOption) &&
                mark + width(element.Text, size) > element.Rect.Width)
                return false;
        return true;
    });
}

template <class Width>
double TextPointSize(const LayoutElement& element, int margin, Width width)
{
    const int room = element.Kind == ElementKind::LabelButton ? element.Face.Width : element.Rect.Width - margin;
    return FittingPointSize(FontOf(element.Font).PointSize, [&](double size) { return width(element.Text, size) <= room; });
}
