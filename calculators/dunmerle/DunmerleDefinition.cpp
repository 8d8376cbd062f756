/*
 * Describes one calculator as constant data: nine boxes, the window's layout and the start of the
 * line it writes. The definition at the end draws the arrays together. Boxes and tab positions
 * refer to a control by the same name, so a renamed box has to change in both.
 */
#include "DunmerleDefinition.h"

#include <array>

namespace {

// Numbers skip 1-3 and 8: the game has no flag on those bits, and each box
// keeps the value of its own number, so every total is a multiple of 8.
constexpr std::array Flags{
    Flag("Check4", "No Fall Damage", 120, 1200, 1455),
    Flag("Check5", "Fixed FOV", 120, 1440, 1095),
    Flag("Check6", "No Footsteps", 1800, 1200, 1335),
    Flag("Check7", "JK2 Yellow DFA", 1800, 1440, 1455),
    Flag("Check9", "Force Kick Flip", 120, 1680, 1455),
    Flag("Check10", "Easy Start Rolling", 120, 1920, 1575),
    Flag("Check11", "JK2 Style Rolling", 1800, 1680, 1575),
    Flag("Check12", "No Slide On Heads", 1800, 1920, 1695),
    Flag("Check13", "Enable Macro Scanning", 3600, 1200, 2055),
};

constexpr std::array RuleTops{2400};

// Entries follow the tab order, not the box numbers: Check6 is first and Check5 twelfth. The size
// is written out, so a new control needs it raised.
constexpr std::array<TabPosition, 18> Tabs{{
    {"Check6", 0},   {"Check7", 1},   {"Label1", 2},   {"Label2", 3},  {"Label3", 4},   {"Label4", 5},
    {"Text1", 6},    {"Label5", 7},   {"Label6", 8},   {"Text2", 9},   {"Text3", 10},   {"Check5", 11},
    {"Check10", 12}, {"Check9", 13},  {"Check4", 14},  {"Check12", 15}, {"Check11", 16}, {"Check13", 17},
}};

}  // namespace

// With the nine boxes ticked the total is 8056: 120 from Check4 to Check7 and 7936 from Check9 to
// Check13.
constinit const CalculatorDefinition DunmerleDefinition{
    .Title = "Dunmerle",
    .ClientHeight = 2880,
    .Banner = std::nullopt,
    .Heading = TextBoxSpec{"Dunmerle", {1320, 0, 5535, 555}, FixedColour(0x00FF00)},
    .Instruction = TextBoxSpec{"Select the dmflags you want to enable.", {1560, 720, 3855, 255},
                               RoleColour(SystemColour::WindowBackground)},
    .Flags = Flags,
    .LevelOptions = {},
    .InitialPrefix = "set dmflags",
    .ResetRect = {4920, 2040, 855, 255},
    .AllRect = {5880, 2040, 855, 255},
    .RuleTops = RuleTops,
    .OutputRect = {120, 2520, 6855, 285},
    .TabPositions = Tabs,
};
