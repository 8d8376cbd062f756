/*
 * Describes a calculator whose eighteen boxes disable weapons, as constant data. The box array
 * supplies numbers, captions and places, the tab array gives the order of the controls, and the
 * definition at the end ties them to the variable g_weaponDisable.
 */
#include "SkerrinDefinition.h"

#include <array>

namespace {

// There is no Check1: no weapon has the value 1, so every total is even.
constexpr std::array Flags{
    Flag("Check2", "Stun Baton", 120, 1200, 1095),
    Flag("Check3", "Melee", 120, 1440, 1095),
    Flag("Check4", "Saber", 120, 1680, 1095),
    Flag("Check5", "Bryar Pistol", 120, 1920, 1095),
    Flag("Check6", "Blaster", 120, 2160, 1095),
    Flag("Check7", "Disruptor", 1800, 1200, 1095),
    Flag("Check8", "Bowcaster", 1800, 1440, 1095),
    Flag("Check9", "Repeater", 1800, 1680, 1215),
    Flag("Check10", "Demp2", 1800, 1920, 1095),
    Flag("Check11", "Flechette", 1800, 2160, 1095),
    Flag("Check12", "Rocket Launcher", 3360, 1200, 1575),
    Flag("Check13", "Thermal", 3360, 1440, 1095),
    Flag("Check14", "Trip Mine", 3360, 1680, 1095),
    Flag("Check15", "Det Pack", 3360, 1920, 1095),
    Flag("Check16", "Concussion", 3360, 2160, 1215),
    Flag("Check17", "Bryar Old", 4920, 1200, 1215),
    Flag("Check18", "Emplaced Gun", 4920, 1440, 1575),
    Flag("Check19", "Turret", 4920, 1680, 1215),
};

// The rule lies between the buttons, which end at 2400 + 255 = 2655, and the output box, which
// starts at 2880; moving one means checking the others.
constexpr std::array RuleTops{2760};

// Eighteen boxes, six labels and three text controls take positions 0 to 26 without a gap or a
// repeat.
constexpr std::array<TabPosition, 27> Tabs{{
    {"Check2", 0},   {"Check3", 1},   {"Check4", 2},   {"Check5", 3},   {"Check7", 4},
    {"Check8", 5},   {"Check9", 6},   {"Check10", 7},  {"Check11", 8},  {"Check12", 9},
    {"Check13", 10}, {"Check14", 11}, {"Check15", 12}, {"Check16", 13}, {"Check17", 14},
    {"Label1", 15},  {"Label2", 16},  {"Label3", 17},  {"Label4", 18},  {"Text1", 19},
    {"Label5", 20},  {"Label6", 21},  {"Check18", 22}, {"Check19", 23}, {"Text2", 24},
    {"Text3", 25},   {"Check6", 26},
}};

}  // namespace

// The height leaves 75 below the output box: 2880 + 285 = 3165 of 3240. As the numbers begin at 2,
// the full total is 2^19 - 2 = 524286.
constinit const CalculatorDefinition SkerrinDefinition{
    .Title = "Skerrin",
    .ClientHeight = 3240,
    .Banner = std::nullopt,
    .Heading = TextBoxSpec{"Skerrin", {1080, 0, 5055, 555}, FixedColour(0xFF0000)},
    .Instruction = TextBoxSpec{"Select the weapons you want to disable.", {1680, 720, 3495, 255},
                               RoleColour(SystemColour::MenuBackground)},
    .Flags = Flags,
    .LevelOptions = {},
    .InitialPrefix = "set g_weaponDisable",
    .ResetRect = {4920, 2400, 855, 255},
    .AllRect = {5880, 2400, 855, 255},
    .RuleTops = RuleTops,
    .OutputRect = {120, 2880, 6855, 285},
    .TabPositions = Tabs,
};
