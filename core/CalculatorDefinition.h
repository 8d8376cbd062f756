#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

// The constant description of one calculator window. Plain data with no
// toolkit types, so the tally and its tests run on the real definitions
// without a screen.

inline constexpr int TwipsPerPixel = 15;
inline constexpr int ClientWidthTwips = 7050;
// Rules run a little past the right edge so they visibly reach it.
inline constexpr int RuleEndTwips = 7080;

struct TwipRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// A system colour is looked up in the desktop's scheme whenever it is drawn.
enum class SystemColour { None, MenuText, MenuBackground, WindowBackground };

struct Colour {
    std::uint32_t Rgb = 0;  // 0xRRGGBB, used when Role is None
    SystemColour Role = SystemColour::None;
};

constexpr Colour FixedColour(std::uint32_t rgb) { return {rgb, SystemColour::None}; }
constexpr Colour RoleColour(SystemColour role) { return {0, role}; }

enum class FlagState { Unticked = 0, Ticked = 1 };

struct FlagSpec {
    std::string_view ControlName;
    std::string_view Caption;
    double Value = 0;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    constexpr TwipRect Rect() const { return {Left, Top, Width, Height}; }
};

// The number N of "CheckN"; a malformed name fails at compile time when
// used in a constant expression.
constexpr int ControlNumber(std::string_view controlName, std::string_view stem)
{
    if (!controlName.starts_with(stem) || controlName.size() == stem.size())
        throw std::invalid_argument("control name without a number");
    int n = 0;
    for (char c : controlName.substr(stem.size())) {
        if (c < '0' || c > '9')
            throw std::invalid_argument("control name without a number");
        n = n * 10 + (c - '0');
    }
    return n;
}

// A box's value follows from its number alone: 2^(N-1), N in 1..31.
constexpr double FlagValue(std::string_view controlName)
{
    const int n = ControlNumber(controlName, "Check");
    if (n < 1 || n > 31)
        throw std::out_of_range("check box number outside 1..31");
    return static_cast<double>(std::uint32_t{1} << (n - 1));
}

constexpr FlagSpec Flag(std::string_view controlName, std::string_view caption, int left, int top,
                        int width, int height = 255)
{
    return {controlName, caption, FlagValue(controlName), left, top, width, height};
}

struct LevelOption {
    std::string_view ControlName;
    std::string_view Caption;
    std::string_view Prefix;  // written verbatim, trailing blank included
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool InitiallySelected = false;

    constexpr TwipRect Rect() const { return {Left, Top, Width, Height}; }
};

struct BannerSpec {
    std::string_view Image;  // resource path of a fixed image, shown unscaled
    TwipRect Rect;
    std::string_view AccessibleName;  // what a screen reader says for the picture
};

struct TextBoxSpec {
    std::string_view Text;
    TwipRect Rect;
    Colour TextColour;
};

struct TabPosition {
    std::string_view ControlName;
    int Position = 0;
};

struct CalculatorDefinition {
    std::string_view Title;
    int ClientHeight = 0;
    std::optional<BannerSpec> Banner;
    std::optional<TextBoxSpec> Heading;
    std::optional<TextBoxSpec> Instruction;
    std::span<const FlagSpec> Flags;
    std::span<const LevelOption> LevelOptions;
    std::string_view InitialPrefix;
    TwipRect ResetRect;
    TwipRect AllRect;
    std::span<const int> RuleTops;
    TwipRect OutputRect;
    std::span<const TabPosition> TabPositions;
};
