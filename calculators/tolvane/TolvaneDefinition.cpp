/*
 * Describes the calculator with thirty-one boxes and five level options, as constant data. The
 * boxes make up one number, and the level options carry the five variables that number can be
 * written to. InitialPrefix names the same variable as Option1, so a change to one concerns the
 * other.
 */
#include "TolvaneDefinition.h"

#include <array>

namespace {

// The array is in number order while the places are not: the first column reads Check1 to Check5,
// then 20, 23 and 29. Keep the number order, because the benchmark picks Slay as element 13. One
// bit for each of the 31 numbers makes the full total 2147483647, the highest value the commands
// accept.
constexpr std::array Flags{
    Flag("Check1", "AdminTele", 120, 1200, 1095),
    Flag("Check2", "Freeze", 120, 1440, 1095),
    Flag("Check3", "Silence", 120, 1680, 1095),
    Flag("Check4", "Protect", 120, 1920, 1095),
    Flag("Check5", "AdminBan", 120, 2160, 1095),
    Flag("Check6", "AdminKick", 1800, 1200, 1095),
    Flag("Check7", "NPC", 1800, 1440, 1095),
    Flag("Check8", "InsultSilence", 1800, 1680, 1215),
    Flag("Check9", "Terminator", 1800, 1920, 1095),
    Flag("Check10", "DemiGod", 1800, 2160, 1095),
    Flag("Check11", "AdminSit", 3360, 1200, 1095),
    Flag("Check12", "Scale", 3360, 1440, 1095),
    Flag("Check13", "Splat", 3360, 1680, 1095),
    Flag("Check14", "Slay", 3360, 1920, 1095),
    Flag("Check15", "GrantAdmin", 3360, 2160, 1215),
    Flag("Check16", "ChangeMap", 3360, 2880, 1215),
    Flag("Check17", "Empower", 4920, 1200, 1215),
    Flag("Check18", "Rename", 4920, 1440, 1215),
    Flag("Check19", "LockName", 4920, 1680, 1215),
    Flag("Check20", "CSPrint", 120, 2400, 1215),
    Flag("Check21", "ForceTeam", 1800, 2400, 1215),
    Flag("Check22", "ChangeMode", 4920, 2640, 1455),
    Flag("Check23", "Monk", 120, 2640, 1095),
    Flag("Check24", "Weather", 4920, 1920, 1215),
    Flag("Check25", "AddEffect", 4920, 2160, 1215),
    Flag("Check26", "Punish", 1800, 2640, 1215),
    Flag("Check27", "Sleep", 3360, 2400, 1215),
    Flag("Check28", "Slap", 4920, 2400, 1215),
    Flag("Check29", "LockTeam", 120, 2880, 1215),
    Flag("Check30", "AddModel", 1800, 2880, 1215),
    Flag("Check31", "Who IP", 3360, 2640, 1215),
};

// Option4 is level 5 and Option5 level 4: the captions, not the control
// numbers, say which variable an option writes.
constexpr std::array<LevelOption, 5> Levels{{
    {"Option1", "Admin level1", "set vk_adminControl1 ", 240, 3480, 1215, 255, true},
    {"Option2", "Admin level2", "set vk_adminControl2 ", 1560, 3480, 1215, 255, false},
    {"Option3", "Admin level3", "set vk_adminControl3 ", 2880, 3480, 1215, 255, false},
    {"Option4", "Admin level5", "set vk_adminControl5 ", 5520, 3480, 1215, 255, false},
    {"Option5", "Admin level4", "set vk_adminControl4 ", 4200, 3480, 1215, 255, false},
}};

// The two rules enclose the row of level options, which spans 3480 to 3480 + 255 = 3735.
constexpr std::array RuleTops{3360, 3840};

// Option4 precedes Option5 here although it stands to the right of it (5520 against 4200), so
// level 5 comes before level 4. Check22 is last, at position 43.
constexpr std::array<TabPosition, 44> Tabs{{
    {"Check1", 0},   {"Check2", 1},   {"Check3", 2},   {"Check4", 3},   {"Check5", 4},
    {"Check6", 5},   {"Check7", 6},   {"Check8", 7},   {"Check9", 8},   {"Check10", 9},
    {"Check11", 10}, {"Check12", 11}, {"Check13", 12}, {"Check14", 13}, {"Check15", 14},
    {"Check16", 15}, {"Option1", 16}, {"Option2", 17}, {"Option3", 18}, {"Option4", 19},
    {"Option5", 20}, {"Label1", 21},  {"Label2", 22},  {"Label3", 23},  {"Label4", 24},
    {"Text1", 25},   {"Label5", 26},  {"Label6", 27},  {"Picture1", 28}, {"Check17", 29},
    {"Check18", 30}, {"Check19", 31}, {"Check20", 32}, {"Check21", 33}, {"Check23", 34},
    {"Check24", 35}, {"Check25", 36}, {"Check26", 37}, {"Check27", 38}, {"Check28", 39},
    {"Check29", 40}, {"Check30", 41}, {"Check31", 42}, {"Check22", 43},
}};

}  // namespace

// The fourth column stops at seven boxes where the others have eight, which leaves its lower end,
// at 3000, to the Reset and All buttons.
constinit const CalculatorDefinition TolvaneDefinition{
    .Title = "Vornak - Tolvane",
    .ClientHeight = 4320,
    .Banner = BannerSpec{":/assets/banner.gif", {1440, 120, 3495, 735}, "Vornak"},
    .Heading = std::nullopt,
    .Instruction = std::nullopt,
    .Flags = Flags,
    .LevelOptions = Levels,
    .InitialPrefix = "set vk_adminControl1",
    .ResetRect = {4920, 3000, 855, 255},
    .AllRect = {5880, 3000, 855, 255},
    .RuleTops = RuleTops,
    .OutputRect = {120, 3960, 6855, 285},
    .TabPositions = Tabs,
};
