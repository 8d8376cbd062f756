/*
 * Describes a calculator whose eighteen boxes disable force powers, as constant data. Its arrays
 * hold the boxes, the rule and the tab order, and the definition joins them with the texts and
 * rectangles. A box stands in both the box array and the tab array under one name, so the two
 * change together.
 */
#include "PallowenDefinition.h"

#include <array>

namespace {

// The numbers run from 1 to 18 without a gap and box N adds 2^(N-1): Heal and Speed make 1 + 4 =
// 5, and the full set is 262143.
constexpr std::array Flags{
    Flag("Check1", "Heal", 120, 1200, 1095),
    Flag("Check2", "Jump", 120, 1440, 1095),
    Flag("Check3", "Speed", 120, 1680, 1095),
    Flag("Check4", "Push", 120, 1920, 1095),
    Flag("Check5", "Pull", 120, 2160, 1095),
    Flag("Check6", "Mind Trick", 1800, 1200, 1095),
    Flag("Check7", "Grip", 1800, 1440, 1095),
    Flag("Check8", "Lightning", 1800, 1680, 1215),
    Flag("Check9", "Rage", 1800, 1920, 1095),
    Flag("Check10", "Protect", 1800, 2160, 1095),
    Flag("Check11", "Absorb", 3360, 1200, 855),
    Flag("Check12", "Team heal", 3360, 1440, 1095),
    Flag("Check13", "Team Force", 3360, 1680, 1335),
    Flag("Check14", "Drain", 3360, 1920, 1095),
    Flag("Check15", "Sense", 3360, 2160, 1335),
    Flag("Check16", "Saber Offense", 4920, 1200, 1455),
    Flag("Check17", "Saber Defense", 4920, 1440, 1575),
    Flag("Check18", "Saber Throw", 4920, 1680, 1215),
};

constexpr std::array RuleTops{2520};

// Check5 is last although it stands in the first column, and Check17 and Check18 come after the
// labels.
constexpr std::array<TabPosition, 27> Tabs{{
    {"Check1", 0},   {"Check2", 1},   {"Check3", 2},   {"Check4", 3},   {"Check6", 4},
    {"Check7", 5},   {"Check8", 6},   {"Check9", 7},   {"Check10", 8},  {"Check11", 9},
    {"Check12", 10}, {"Check13", 11}, {"Check14", 12}, {"Check15", 13}, {"Check16", 14},
    {"Label1", 15},  {"Label2", 16},  {"Label3", 17},  {"Label4", 18},  {"Text1", 19},
    {"Label5", 20},  {"Label6", 21},  {"Check17", 22}, {"Check18", 23}, {"Text2", 24},
    {"Text3", 25},   {"Check5", 26},
}};

}  // namespace

// constinit makes the build fail if an initialiser needs run time, so the definition is ready
// before the constructors of other files' globals run.
constinit const CalculatorDefinition PallowenDefinition{
    .Title = "Pallowen",
    .ClientHeight = 3015,
    .Banner = std::nullopt,
    .Heading = TextBoxSpec{"Pallowen", {840, 0, 5535, 555}, FixedColour(0x00C0C0)},
    .Instruction = TextBoxSpec{"Select the force powers you want to disable.", {1560, 720, 3855, 255},
                               RoleColour(SystemColour::WindowBackground)},
    .Flags = Flags,
    .LevelOptions = {},
    .InitialPrefix = "set g_forcePowerDisable",
    .ResetRect = {4920, 2160, 855, 255},
    .AllRect = {5880, 2160, 855, 255},
    .RuleTops = RuleTops,
    .OutputRect = {120, 2640, 6855, 285},
    .TabPositions = Tabs,
};
