/*
 * Fills a QTest table with lists of user steps and the exact output line each must produce, blanks
 * included. The rows go calculator by calculator and assume a calculator in its starting state, so
 * an empty step list expects the starting line.
 */
#include "Examples.h"

namespace {

void Row(const char* name, const char* program, const QStringList& steps, const char* line)
{
    // Values are streamed in the order the columns are added below, and their types must match
    // those columns.
    QTest::newRow(name) << QString::fromLatin1(program) << steps << QString::fromLatin1(line);
}

}  // namespace

void AddExampleRows()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("line");

    Row("tolvane start", "tolvane", {}, "set vk_adminControl1 \"0\"");
    // Slay is worth 2^13 = 8192, and a second click takes it off again, so the total returns to 0.
    Row("tolvane slay", "tolvane", {"Slay"}, "set vk_adminControl1 \"8192\"");
    Row("tolvane slay twice", "tolvane", {"Slay", "Slay"}, "set vk_adminControl1 \"0\"");
    Row("tolvane who ip", "tolvane", {"Who IP"}, "set vk_adminControl1 \"1073741824\"");
    // A change of level puts two blanks before the value where the starting line has one; ticks
    // carry over to the new variable.
    Row("tolvane level3", "tolvane", {"level:Admin level3"}, "set vk_adminControl3  \"0\"");
    Row("tolvane rightmost is level5", "tolvane", {"level:Admin level5"}, "set vk_adminControl5  \"0\"");
    Row("tolvane fourth is level4", "tolvane", {"level:Admin level4"}, "set vk_adminControl4  \"0\"");
    Row("tolvane tick survives level", "tolvane", {"Slay", "level:Admin level2"}, "set vk_adminControl2  \"8192\"");
    // ALL ticks rather than toggles: bits 0 to 30 give 2^31 - 1 = 2147483647, and a second ALL
    // changes nothing. Unticking Who IP takes off 2^30 and leaves 1073741823.
    Row("tolvane ALL", "tolvane", {"ALL"}, "set vk_adminControl1 \"2147483647\"");
    Row("tolvane ALL twice", "tolvane", {"ALL", "ALL"}, "set vk_adminControl1 \"2147483647\"");
    Row("tolvane ALL after some", "tolvane", {"Slay", "Monk", "AdminTele", "ALL"}, "set vk_adminControl1 \"2147483647\"");
    Row("tolvane ALL then untick", "tolvane", {"ALL", "Who IP"}, "set vk_adminControl1 \"1073741823\"");
    Row("tolvane level5 ALL", "tolvane", {"level:Admin level5", "ALL"}, "set vk_adminControl5  \"2147483647\"");
    // Reset also goes back to level 1, and because the level changed the line has two blanks. When
    // level 1 was never left, Reset keeps the single blank.
    Row("tolvane level3 ticks Reset", "tolvane", {"level:Admin level3", "Slay", "Freeze", "Reset"},
        "set vk_adminControl1  \"0\"");
    Row("tolvane ALL Reset", "tolvane", {"ALL", "Reset"}, "set vk_adminControl1 \"0\"");
    Row("tolvane Reset at start", "tolvane", {"Reset"}, "set vk_adminControl1 \"0\"");
    // Re-choosing the selected level writes nothing: the single blank stays.
    Row("tolvane rechoose level1", "tolvane", {"level:Admin level1"}, "set vk_adminControl1 \"0\"");
    Row("tolvane level2 then level1", "tolvane", {"level:Admin level2", "level:Admin level1"},
        "set vk_adminControl1  \"0\"");

    Row("skerrin start", "skerrin", {}, "set g_weaponDisable \"0\"");
    Row("skerrin saber blaster", "skerrin", {"Saber", "Blaster"}, "set g_weaponDisable \"40\"");
    // The total is 2^19 - 2, as no box here has the value 1. Unticking Turret takes off 2^18 =
    // 262144 and leaves 262142.
    Row("skerrin ALL", "skerrin", {"ALL"}, "set g_weaponDisable \"524286\"");
    Row("skerrin ALL after some", "skerrin", {"Melee", "Turret", "ALL", "ALL"}, "set g_weaponDisable \"524286\"");
    Row("skerrin ALL untick turret", "skerrin", {"ALL", "Turret"}, "set g_weaponDisable \"262142\"");
    Row("skerrin turret again", "skerrin", {"ALL", "Turret", "Turret"}, "set g_weaponDisable \"524286\"");
    Row("skerrin ALL Reset", "skerrin", {"ALL", "Reset"}, "set g_weaponDisable \"0\"");
    Row("skerrin Reset at start", "skerrin", {"Reset"}, "set g_weaponDisable \"0\"");

    Row("pallowen start", "pallowen", {}, "set g_forcePowerDisable \"0\"");
    Row("pallowen heal pull", "pallowen", {"Heal", "Pull"}, "set g_forcePowerDisable \"17\"");
    Row("pallowen heal", "pallowen", {"Heal"}, "set g_forcePowerDisable \"1\"");
    // Bit 0 is in use here (Heal is 1), so ALL gives 2^18 - 1. Without Saber Throw's 2^17 = 131072
    // it is 131071.
    Row("pallowen ALL", "pallowen", {"ALL"}, "set g_forcePowerDisable \"262143\"");
    Row("pallowen ALL after some", "pallowen", {"Grip", "ALL", "ALL"}, "set g_forcePowerDisable \"262143\"");
    Row("pallowen ALL untick throw", "pallowen", {"ALL", "Saber Throw"}, "set g_forcePowerDisable \"131071\"");
    Row("pallowen throw again", "pallowen", {"ALL", "Saber Throw", "Saber Throw"},
        "set g_forcePowerDisable \"262143\"");
    Row("pallowen ALL Reset", "pallowen", {"ALL", "Reset"}, "set g_forcePowerDisable \"0\"");

    Row("dunmerle start", "dunmerle", {}, "set dmflags \"0\"");
    Row("dunmerle fall fov", "dunmerle", {"No Fall Damage", "Fixed FOV"}, "set dmflags \"24\"");
    Row("dunmerle no 128", "dunmerle", {"JK2 Yellow DFA", "Force Kick Flip"}, "set dmflags \"320\"");
    // ALL is 8191 less 135, the values 1, 2, 4 and 128 that it leaves out. Enable Macro Scanning
    // is 4096, and 8056 - 4096 = 3960.
    Row("dunmerle ALL", "dunmerle", {"ALL"}, "set dmflags \"8056\"");
    Row("dunmerle ALL after some", "dunmerle", {"Fixed FOV", "ALL", "ALL"}, "set dmflags \"8056\"");
    Row("dunmerle ALL untick macro", "dunmerle", {"ALL", "Enable Macro Scanning"}, "set dmflags \"3960\"");
    Row("dunmerle macro again", "dunmerle", {"ALL", "Enable Macro Scanning", "Enable Macro Scanning"},
        "set dmflags \"8056\"");
    Row("dunmerle ALL Reset", "dunmerle", {"ALL", "Reset"}, "set dmflags \"0\"");
    Row("dunmerle Reset at start", "dunmerle", {"Reset"}, "set dmflags \"0\"");
}
