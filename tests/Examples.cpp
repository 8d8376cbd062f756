#include "Examples.h"

namespace {

void Row(const char* name, const char* program, const QStringList& steps, const char* line)
{
    QTest::newRow(name) << QString::fromLatin1(program) << steps << QString::fromLatin1(line);
}

}  // namespace

void AddExampleRows()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("line");

    Row("tolvane start", "tolvane", {}, "set vk_adminControl1 \"0\"");
    Row("tolvane slay", "tolvane", {"Slay"}, "set vk_adminControl1 \"8192\"");
    Row("tolvane slay twice", "tolvane", {"Slay", "Slay"}, "set vk_adminControl1 \"0\"");
    Row("tolvane who ip", "tolvane", {"Who IP"}, "set vk_adminControl1 \"1073741824\"");
    Row("tolvane level3", "tolvane", {"level:Admin level3"}, "set vk_adminControl3  \"0\"");
    Row("tolvane rightmost is level5", "tolvane", {"level:Admin level5"}, "set vk_adminControl5  \"0\"");
    Row("tolvane fourth is level4", "tolvane", {"level:Admin level4"}, "set vk_adminControl4  \"0\"");
    Row("tolvane tick survives level", "tolvane", {"Slay", "level:Admin level2"}, "set vk_adminControl2  \"8192\"");
    Row("tolvane ALL", "tolvane", {"ALL"}, "set vk_adminControl1 \"2147483647\"");
    Row("tolvane ALL twice", "tolvane", {"ALL", "ALL"}, "set vk_adminControl1 \"2147483647\"");
    Row("tolvane ALL after some", "tolvane", {"Slay", "Monk", "AdminTele", "ALL"}, "set vk_adminControl1 \"2147483647\"");
    Row("tolvane ALL then untick", "tolvane", {"ALL", "Who IP"}, "set vk_adminControl1 \"1073741823\"");
    Row("tolvane level5 ALL", "tolvane", {"level:Admin level5", "ALL"}, "set vk_adminControl5  \"2147483647\"");
    Row("tolvane level3 ticks Reset", "tolvane", {"level:Admin level3", "Slay", "Freeze", "Reset"},
        "set vk_adminControl1  \"0\"");
    Row("tolvane ALL Reset", "tolvane", {"ALL", "Reset"}, "set vk_adminControl1 \"0\"");
    Row("tolvane Reset at start", "tolvane", {"Reset"}, "set vk_adminControl1 \"0\"");
    // Re-choosing the selected level writes nothing: the single blank stays.
    Row("tolvane rechoose level1", "tolvane", {"level:Admin level1"}, "set vk_adminControl1 \"0\"");
    Row("tolvane level2 then level1", "tolvane", {"level:Admin level2", "level:Admin level1"},
        "set vk_adminControl1  \"0\"");
}
