// The picker's model: the window's layout in character cells, and every
// key and click, on the real definitions. What a real terminal shows is the
// picker system test's.
#include "Calculators.h"
#include "Examples.h"
#include "PickerModel.h"
#include "Scenario.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// Looks the program up in the catalog and hands back a reference. An unknown name ends the whole
// run through qFatal, so a misspelt test row never gets as far as a null pointer.
const CatalogEntry& Entry(const QString& program)
{
    const CatalogEntry* entry = FindCalculator(program.toStdString());
    if (!entry)
        qFatal("no calculator %s", qPrintable(program));
    return *entry;
}

// Builds a typed character as a key press. Special keys go through Key instead, and a click needs
// ClickOn because it also carries a row and a column.
PickerKey Char(char32_t c)
{
    return {PickerKey::Kind::Character, c};
}

PickerKey Key(PickerKey::Kind kind)
{
    return {kind};
}

// A click on a cell of the item, the caption's last one unless told.
PickerKey ClickOn(const PickerItem& item, int offset = -1)
{
    // A negative offset picks the last cell: an item at column 0 with width 9, such as "[ ]
    // Saber", is clicked at column 0 + 9 - 1 = 8. Other offsets count from the item's first cell
    // and must stay below its width to hit it.
    return {PickerKey::Kind::Click, 0, item.Row, item.Column + (offset < 0 ? item.Width - 1 : offset)};
}

// Finds an item by its control name, such as "Check2" or "Text1", not by its caption. A name the
// model lacks ends the run, so callers need no check.
const PickerItem& ItemOf(const PickerModel& model, std::string_view name)
{
    const auto items = model.Items();
    // An item's Element is tested before its Name is read, so an item without an element is passed
    // over.
    const auto it = std::ranges::find_if(items, [&](const PickerItem& i) { return i.Element && i.Element->Name == name; });
    // The name is a string_view, which need not end in a null character, so its length is printed
    // along with it.
    if (it == items.end())
        qFatal("no item %.*s", int(name.size()), name.data());
    return *it;
}

// The focused element's control name, the same name ItemOf searches by, so that a failed
// comparison prints something readable.
QString Focused(const PickerModel& model)
{
    return ToQString(model.Focused().Element->Name);
}

// The cells the model gives each box, level, button and the line, drawn as
// text: marks, captions and keys where the picker puts them.
QStringList Cells(const PickerModel& model)
{
    // The grid stops just above the help row, so the drawing covers the items, the rule and the
    // line but not the help text. Rows where no item stands stay blank, as the first three do in
    // the tables below.
    QStringList rows(model.HelpRow(), QString(model.Width(), ' '));
    // Overwrites as many cells as the text is long and leaves the rest of the row in place. Text
    // running past the right edge lengthens the row, which then shows up in the comparison.
    const auto put = [&](int row, int column, const QString& text) { rows[row].replace(column, text.size(), text); };
    for (const PickerItem& item : model.Items()) {
        const QString caption = ToQString(item.Element->Text);
        switch (item.What) {
        case PickerItem::Kind::Box: put(item.Row, item.Column, "[ ] " + caption); break;
        case PickerItem::Kind::Level: put(item.Row, item.Column, "( ) " + caption); break;
        case PickerItem::Kind::Reset: put(item.Row, item.Column, caption + " (r)"); break;
        case PickerItem::Kind::All: put(item.Row, item.Column, caption + " (a)"); break;
        // The output item shows the model's current command line instead of its element's text.
        case PickerItem::Kind::Output: put(item.Row, item.Column, QString::fromStdString(model.Line())); break;
        }
    }
    put(model.RuleRow(), 0, QString(model.Width(), '-'));
    // Only trailing blanks go; leading ones stay because they show the column. In skerrin the
    // Reset row keeps its 54 leading spaces, while a row of nothing but blanks becomes an empty
    // string.
    for (QString& row : rows)
        row = row.trimmed().isEmpty() ? QString() : row.remove(QRegularExpression(" +$"));
    return rows;
}

// One row for each catalog entry, so a calculator added to the catalog is covered by the tests
// that use this table without a change here.
void AddCalculatorRows()
{
    QTest::addColumn<QString>("program");
    for (const CatalogEntry& entry : Catalog())
        QTest::newRow(std::string(entry.Program).c_str()) << QString::fromUtf8(entry.Program.data(), entry.Program.size());
}

}  // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its table. Every test builds its own PickerModel, so no ticks, level or focus
// carry over from one row to the next.
class PickerTest : public QObject {
    Q_OBJECT
private slots:
    // An 80x24 terminal shows every calculator whole; nothing overlaps; the
    // window's columns and rows stay columns and rows, in the same order.
    void theWindowFitsEightyByTwentyFour_data() { AddCalculatorRows(); }
    void theWindowFitsEightyByTwentyFour()
    {
        QFETCH(QString, program);
        // The arguments after the entry are the starting level, whether that level is fixed, and
        // the starting value. Here that is level 1, free to change, with nothing ticked.
        const PickerModel model(Entry(program), 1, false, 0);
        QVERIFY2(model.Width() <= 80 && model.Height() <= 24,
                 qPrintable(QString("%1x%2").arg(model.Width()).arg(model.Height())));
        const auto items = model.Items();
        // Compares each item with each other one, in both orders, so a rule checked for a against
        // b is also checked for b against a.
        for (const PickerItem& a : items) {
            QVERIFY(a.Column >= 0 && a.Column + a.Width <= model.Width());
            // Rows 0 and 1 and the rule's row must hold no item. The output line is an item too:
            // it stands between the rule and the help row, so the upper bound is the help row and
            // not the rule.
            QVERIFY(a.Row > 1 && a.Row < model.HelpRow() && a.Row != model.RuleRow());
            for (const PickerItem& b : items) {
                // Only items on the same row can overlap, and an item is not compared with itself.
                // The address test works because both loops run over the same items.
                if (&a == &b || a.Row != b.Row)
                    continue;
                // One item must end before the other begins. The end is the first cell after the
                // item, so two items that merely touch pass.
                QVERIFY2(a.Column + a.Width <= b.Column || b.Column + b.Width <= a.Column,
                         qPrintable(ToQString(a.Element->Name) + " overlaps " + ToQString(b.Element->Name)));
                if (a.What != PickerItem::Kind::Box || b.What != PickerItem::Kind::Box)
                    continue;
                // Both comparisons must agree, so boxes sharing a row keep the window's left to
                // right order. As both orders of the pair are visited, two boxes with the same
                // Left could not share a row without overlapping.
                QCOMPARE(a.Element->Rect.Left < b.Element->Rect.Left, a.Column < b.Column);
            }
            // Boxes with the same Left form a column in the window, and their Top order must match
            // their row order. A box paired with itself passes, since both comparisons are false.
            if (a.What == PickerItem::Kind::Box)
                for (const PickerItem& b : items)
                    if (b.What == PickerItem::Kind::Box && a.Element->Rect.Left == b.Element->Rect.Left)
                        QCOMPARE(a.Element->Rect.Top < b.Element->Rect.Top, a.Row < b.Row);
        }
        // The loops above would pass with a box missing, so the counts check that there are as
        // many boxes as flags and as many levels as level options. The casts bring the sizes to
        // the signed type of the count.
        const auto boxes = std::ranges::count(items, PickerItem::Kind::Box, &PickerItem::What);
        QCOMPARE(boxes, static_cast<long>(Entry(program).Definition->Flags.size()));
        QCOMPARE(std::ranges::count(items, PickerItem::Kind::Level, &PickerItem::What),
                 static_cast<long>(Entry(program).Definition->LevelOptions.size()));
    }

    // Where each thing stands, as a user reads the screen: the window's
    // columns and rows, Reset and ALL where the window has them.
    void eachCalculatorsCells_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("cells");
        // A column begins two cells after the widest caption of the one before. "[ ] Bryar Pistol"
        // is 16 wide, so the second column starts at 16 + 2 = 18; "[ ] Disruptor" is 13, so the
        // third starts at 33; "[ ] Rocket Launcher" is 19, so the fourth starts at 54, where Reset
        // stands as well.
        QTest::newRow("skerrin") << "skerrin" << QStringList{
            "", "", "",
            "[ ] Stun Baton    [ ] Disruptor  [ ] Rocket Launcher  [ ] Bryar Old",
            "[ ] Melee         [ ] Bowcaster  [ ] Thermal          [ ] Emplaced Gun",
            "[ ] Saber         [ ] Repeater   [ ] Trip Mine        [ ] Turret",
            "[ ] Bryar Pistol  [ ] Demp2      [ ] Det Pack",
            "[ ] Blaster       [ ] Flechette  [ ] Concussion",
            "                                                      Reset (r)  ALL (a)",
            "",
            "------------------------------------------------------------------------",
            "set g_weaponDisable \"0\"",
            ""};
        // The levels take two rows under the boxes, after a blank row. Side by side, the five
        // would need 5 * 16 + 4 * 2 = 88 cells, more than the 80 allowed.
        QTest::newRow("tolvane") << "tolvane" << QStringList{
            "", "", "",
            "[ ] AdminTele  [ ] AdminKick      [ ] AdminSit    [ ] Empower",
            "[ ] Freeze     [ ] NPC            [ ] Scale       [ ] Rename",
            "[ ] Silence    [ ] InsultSilence  [ ] Splat       [ ] LockName",
            "[ ] Protect    [ ] Terminator     [ ] Slay        [ ] Weather",
            "[ ] AdminBan   [ ] DemiGod        [ ] GrantAdmin  [ ] AddEffect",
            "[ ] CSPrint    [ ] ForceTeam      [ ] Sleep       [ ] Slap",
            "[ ] Monk       [ ] Punish         [ ] Who IP      [ ] ChangeMode",
            "[ ] LockTeam   [ ] AddModel       [ ] ChangeMap   Reset (r)  ALL (a)",
            "",
            "( ) Admin level1  ( ) Admin level2  ( ) Admin level3",
            "( ) Admin level4  ( ) Admin level5",
            "--------------------------------------------------------------------------------",
            "set vk_adminControl1 \"0\"",
            ""};
        QTest::newRow("pallowen") << "pallowen" << QStringList{
            "", "", "",
            "[ ] Heal   [ ] Mind Trick  [ ] Absorb      [ ] Saber Offense",
            "[ ] Jump   [ ] Grip        [ ] Team heal   [ ] Saber Defense",
            "[ ] Speed  [ ] Lightning   [ ] Team Force  [ ] Saber Throw",
            "[ ] Push   [ ] Rage        [ ] Drain",
            "[ ] Pull   [ ] Protect     [ ] Sense       Reset (r)  ALL (a)",
            "",
            QString(69, '-'),
            "set g_forcePowerDisable \"0\"",
            ""};
        QTest::newRow("dunmerle") << "dunmerle" << QStringList{
            "", "", "",
            "[ ] No Fall Damage      [ ] No Footsteps       [ ] Enable Macro Scanning",
            "[ ] Fixed FOV           [ ] JK2 Yellow DFA",
            "[ ] Force Kick Flip     [ ] JK2 Style Rolling",
            "[ ] Easy Start Rolling  [ ] No Slide On Heads  Reset (r)  ALL (a)",
            "",
            QString(72, '-'),
            "set dmflags \"0\"",
            ""};
    }
    void eachCalculatorsCells()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, cells);
        const PickerModel model(Entry(program), 1, false, 0);
        QCOMPARE(Cells(model), cells);
        // The three rows from the rule on are the rule itself, the line and a blank one; the help
        // text comes next.
        QCOMPARE(model.HelpRow(), model.RuleRow() + 3);
        // A click anywhere on the mark or the caption is the box's: its cells are both.
        for (const PickerItem& item : model.Items())
            if (item.What == PickerItem::Kind::Box || item.What == PickerItem::Kind::Level)
                QCOMPARE(item.Width, 4 + static_cast<int>(item.Element->Text.size()));
    }

    // Tab and Shift+Tab follow the window's Tab order and wrap at both ends.
    void tabFollowsTheWindowsOrder_data() { AddCalculatorRows(); }
    void tabFollowsTheWindowsOrder()
    {
        QFETCH(QString, program);
        PickerModel model(Entry(program), 1, false, 0);
        // The expected order comes from a layout built straight from the definition, not from the
        // model under test.
        const WindowLayout layout(*Entry(program).Definition);
        QStringList expected;
        for (const LayoutElement* element : layout.FocusOrder())
            expected << ToQString(element->Name);
        // The list starts with the focus before any key, so this also checks that a new model
        // focuses the first element. Then n - 1 Tabs must reach the last of n elements.
        QStringList forward{Focused(model)};
        for (int i = 1; i < expected.size(); ++i) {
            model.Press(Key(PickerKey::Kind::Tab));
            forward << Focused(model);
        }
        QCOMPARE(forward, expected);
        // One Tab more wraps from last to first, and the BackTab after it wraps back again. The
        // second BackTab shows that going backwards also works away from the ends; it needs at
        // least two elements in the order.
        model.Press(Key(PickerKey::Kind::Tab));
        QCOMPARE(Focused(model), expected.first());
        model.Press(Key(PickerKey::Kind::BackTab));
        QCOMPARE(Focused(model), expected.last());
        model.Press(Key(PickerKey::Kind::BackTab));
        QCOMPARE(Focused(model), expected.at(expected.size() - 2));
    }

    // Arrows and h j k l go to the nearest box that way and stop at the edges.
    void arrowsMoveThroughTheGrid_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("to");
        // In the keys column, small letters are typed as they stand and capitals mean arrows: U
        // up, D down, L the Right arrow and R the Left arrow. L thus goes with l, and R does not
        // mean right.
        QTest::newRow("down a column") << "skerrin" << "Check2" << "jj" << "Check4";
        QTest::newRow("arrow down") << "skerrin" << "Check2" << "D" << "Check3";
        QTest::newRow("right along a row") << "skerrin" << "Check2" << "lL" << "Check12";
        QTest::newRow("arrow up") << "skerrin" << "Check4" << "U" << "Check3";
        QTest::newRow("arrow left") << "skerrin" << "Check7" << "R" << "Check2";
        QTest::newRow("arrow right") << "skerrin" << "Check2" << "L" << "Check7";
        QTest::newRow("h") << "skerrin" << "Check12" << "h" << "Check7";
        QTest::newRow("k") << "skerrin" << "Check4" << "k" << "Check3";
        // The first k moves from Check3 to Check2, and the three keys after it must leave the
        // focus there.
        QTest::newRow("up stops at the top") << "skerrin" << "Check3" << "kkkU" << "Check2";
        QTest::newRow("left stops at the edge") << "skerrin" << "Check7" << "hhR" << "Check2";
        QTest::newRow("right stops at the edge") << "skerrin" << "Check17" << "l" << "Check17";
        // No box lies below Check6, so going down leaves the grid for the output line, whose
        // control is Text1.
        QTest::newRow("down to the line") << "skerrin" << "Check6" << "j" << "Text1";
        QTest::newRow("down into the levels") << "tolvane" << "Check29" << "j" << "Option1";
        QTest::newRow("levels to the line") << "tolvane" << "Option1" << "jj" << "Text1";
        QTest::newRow("up from the line") << "dunmerle" << "Text1" << "k" << "Check10";
    }
    void arrowsMoveThroughTheGrid()
    {
        QFETCH(QString, program);
        QFETCH(QString, from);
        QFETCH(QString, keys);
        QFETCH(QString, to);
        PickerModel model(Entry(program), 1, false, 0);
        // A click is the way to put the focus on a chosen item, but on a box it also ticks it. The
        // second click takes the tick away and keeps the focus, so the value is 0 before the first
        // key.
        model.Press(ClickOn(ItemOf(model, from.toStdString())));
        if (ItemOf(model, from.toStdString()).What == PickerItem::Kind::Box)
            model.Press(ClickOn(ItemOf(model, from.toStdString())));  // untick again
        QCOMPARE(Focused(model), from);
        for (const QChar key : keys) {
            switch (key.unicode()) {
            case 'U': model.Press(Key(PickerKey::Kind::Up)); break;
            case 'D': model.Press(Key(PickerKey::Kind::Down)); break;
            case 'L': model.Press(Key(PickerKey::Kind::Right)); break;
            case 'R': model.Press(Key(PickerKey::Kind::Left)); break;
            default: model.Press(Char(key.unicode()));
            }
        }
        QCOMPARE(Focused(model), to);
        // Moving must change the focus alone: a tick made on the way would show up in the value.
        QCOMPARE(model.Value(), 0u);
    }

    // The worked examples, each step a click somewhere in the box or the
    // level's rectangle, or Reset's and ALL's keys.
    void everyExampleByClicksAndKeys_data() { AddExampleRows(); }
    void everyExampleByClicksAndKeys()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, steps);
        QFETCH(QString, line);
        PickerModel model(Entry(program), 1, false, 0);
        // Counts the box steps of one example so that successive clicks land on cells 0 to 4 and
        // then start over. Cells 0 to 3 are the mark and the blank after it, and cell 4 is the
        // caption's first letter.
        int offset = 0;
        for (const QString& text : steps) {
            const Step step = ParseStep(text);
            const CalculatorDefinition& definition = *Entry(program).Definition;
            switch (step.kind) {
            case Step::Kind::Box:
                // An example names a box by its caption, while items are found by control name, so
                // the definition's flag translates one into the other.
                model.Press(ClickOn(ItemOf(model, FlagCaptioned(definition, step.caption).ControlName), offset++ % 5));
                break;
            case Step::Kind::Level:
                // The last character of the caption is the level's digit: "Admin level4" presses
                // 4. This works only while level captions end in a single digit.
                model.Press(Char(step.caption.back().unicode()));
                break;
            case Step::Kind::Reset: model.Press(Char(U'r')); break;
            case Step::Kind::All: model.Press(Char(U'a')); break;
            }
        }
        QCOMPARE(QString::fromStdString(model.Line()), line);
    }

    // What each key does to the boxes, the level and the outcome.
    void keys_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("line");
        // The outcomes are stored as int because the table's column holds int; keys() converts the
        // model's outcome in the same way.
        const int going = int(PickerModel::Outcome::Going);
        const int accepted = int(PickerModel::Outcome::Accepted);
        const int cancelled = int(PickerModel::Outcome::Cancelled);
        QTest::newRow("space ticks the focused box") << "skerrin" << false << " " << going << "set g_weaponDisable \"2\"";
        QTest::newRow("space again unticks") << "skerrin" << false << "  " << going << "set g_weaponDisable \"0\"";
        QTest::newRow("tab then space") << "skerrin" << false << "T " << going << "set g_weaponDisable \"4\"";
        // The second key must leave everything ticked, so ALL sets the boxes and does not toggle
        // them. The 18 boxes give 2^18 - 1 = 262143.
        QTest::newRow("ALL by a and A") << "pallowen" << false << "aA" << going << "set g_forcePowerDisable \"262143\"";
        QTest::newRow("Reset by r") << "pallowen" << false << "a r" << going << "set g_forcePowerDisable \"0\"";
        // The space after the digit still ticks the first box, which gives the value 1, so
        // choosing a level by digit does not take the focus away from the boxes.
        QTest::newRow("level by digit") << "tolvane" << false << "4 " << going << "set vk_adminControl4  \"1\"";
        QTest::newRow("space on a level chooses it") << "tolvane" << false << "TTTTTTTTTTTTTTTTTT " << going
                                                     << "set vk_adminControl3  \"0\"";
        // The line has one space before the value while the starting level 1 is untouched, and two
        // once a level was chosen or Reset was pressed, as the next row shows. The expected texts
        // depend on that difference.
        QTest::newRow("no level 6") << "tolvane" << false << "6" << going << "set vk_adminControl1 \"0\"";
        QTest::newRow("Reset goes back to level 1") << "tolvane" << false << "3 r" << going << "set vk_adminControl1  \"0\"";
        // Rows with a fixed level start at level 3, as keys() builds them. The digit is refused,
        // yet the space after it still ticks the box.
        QTest::newRow("a fixed level stays") << "tolvane" << true << "2 " << going << "set vk_adminControl3  \"1\"";
        QTest::newRow("a fixed level stays on Reset") << "tolvane" << true << " r" << going << "set vk_adminControl3  \"0\"";
        QTest::newRow("digits without levels") << "dunmerle" << false << "2" << going << "set dmflags \"0\"";
        QTest::newRow("enter accepts") << "dunmerle" << false << " E" << accepted << "set dmflags \"32\"";
        QTest::newRow("return accepts") << "dunmerle" << false << " \r" << accepted << "set dmflags \"32\"";
        // Cancelling does not undo the ticks: the line still says 32. Whoever uses the model has
        // to go by the outcome, not by the line.
        QTest::newRow("escape cancels") << "dunmerle" << false << " X" << cancelled << "set dmflags \"32\"";
        QTest::newRow("q cancels") << "dunmerle" << false << "q" << cancelled << "set dmflags \"0\"";
        QTest::newRow("ctrl-c cancels") << "dunmerle" << false << "C" << cancelled << "set dmflags \"0\"";
        QTest::newRow("other letters do nothing") << "dunmerle" << false << "zx!" << going << "set dmflags \"0\"";
        QTest::newRow("a resize changes nothing") << "dunmerle" << false << "S" << going << "set dmflags \"0\"";
    }
    void keys()
    {
        QFETCH(QString, program);
        QFETCH(bool, fixed);
        QFETCH(QString, keys);
        QFETCH(int, outcome);
        QFETCH(QString, line);
        PickerModel model(Entry(program), fixed ? 3 : 1, fixed, 0);
        PickerModel::Outcome last = PickerModel::Outcome::Going;
        for (const QChar key : keys) {
            // The capitals T, E, X, C and S stand for Tab, Enter, Escape, Interrupt and Resize, so
            // a row cannot type those letters themselves. Any other character, such as A or a
            // carriage return, is sent as typed.
            switch (key.unicode()) {
            case 'T': last = model.Press(Key(PickerKey::Kind::Tab)); break;
            case 'E': last = model.Press(Key(PickerKey::Kind::Enter)); break;
            case 'X': last = model.Press(Key(PickerKey::Kind::Escape)); break;
            case 'C': last = model.Press(Key(PickerKey::Kind::Interrupt)); break;
            case 'S': last = model.Press(Key(PickerKey::Kind::Resize)); break;
            default: last = model.Press(Char(key.unicode()));
            }
        }
        // Only the outcome of the last key is compared, so a key that ends the picker has to come
        // last in its row.
        QCOMPARE(int(last), outcome);
        QCOMPARE(QString::fromStdString(model.Line()), line);
    }

    // A digit on a calculator without levels says so; Reset goes back to
    // level 1 from a level the user started at but did not fix.
    void levelsWhereThereAreNone()
    {
        PickerModel none(Entry("dunmerle"), 1, false, 0);
        none.Press(Char(U'2'));
        QCOMPARE(QString::fromStdString(none.Note()), "dunmerle has no levels");
        PickerModel started(Entry("tolvane"), 3, false, 0);
        QCOMPARE(QString::fromStdString(started.Line()), "set vk_adminControl3  \"0\"");
        started.Press(Char(U'r'));
        QCOMPARE(QString::fromStdString(started.Line()), "set vk_adminControl1  \"0\"");
    }

    // Keys that mean nothing here do nothing, and say nothing.
    void otherKeysSayNothing()
    {
        PickerModel model(Entry("tolvane"), 1, false, 0);
        // These sit at the edges of what the picker takes: 0 is a digit but no level, and @ is the
        // character just before A. A calculator with levels is used because a digit on one without
        // them does leave a note.
        for (const char32_t key : {U'z', U'x', U'!', U'0', U'@'}) {
            model.Press(Char(key));
            QVERIFY2(model.Note().empty(), model.Note().c_str());
        }
        QCOMPARE(QString::fromStdString(model.Line()), "set vk_adminControl1 \"0\"");
    }

    // A value and a level to start from show as the window would show them;
    // a fixed level says why another cannot be chosen.
    void startsFromAValue()
    {
        // 8192 + 1 sets bits 13 and 0, which belong to Check14 and Check1. Check2's bit is clear,
        // so that box must show no tick.
        PickerModel model(Entry("tolvane"), 5, true, 8192 + 1);
        QCOMPARE(QString::fromStdString(model.Line()), "set vk_adminControl5  \"8193\"");
        QCOMPARE(model.Level(), 5);
        QVERIFY(model.Ticked(ItemOf(model, "Check14")));
        QVERIFY(model.Ticked(ItemOf(model, "Check1")));
        QVERIFY(!model.Ticked(ItemOf(model, "Check2")));
        QVERIFY(model.Selected(ItemOf(model, "Option4")));  // the rightmost is level 5
        model.Press(Char(U'1'));
        QCOMPARE(model.Level(), 5);
        QVERIFY(QString::fromStdString(model.Note()).contains("vk_adminControl5"));
        // The focus starts on Check1, so the space unticks it and 8193 - 1 = 8192 remains. The
        // same key must clear the note that the refused digit left.
        model.Press(Char(U' '));
        QVERIFY(model.Note().empty());
        QCOMPARE(model.Value(), 8192u);
        // With the level fixed, the help must not offer a choice of level.
        QVERIFY(!QString::fromStdString(model.Help()).contains("level"));
    }

    // A click anywhere in an item's cells is that item's; nowhere else is.
    void clicksHitWholeItems_data() { AddCalculatorRows(); }
    void clicksHitWholeItems()
    {
        QFETCH(QString, program);
        const PickerModel model(Entry(program), 1, false, 0);
        for (const PickerItem& item : model.Items()) {
            // The addresses are compared, not the contents, so ItemAt must return the very item
            // that Items() lists and not an equal copy.
            for (int column = item.Column; column < item.Column + item.Width; ++column)
                QCOMPARE(model.ItemAt(item.Row, column), &item);
            // For an item at column 0 this asks for column -1, so ItemAt has to accept a column
            // outside the window.
            const PickerItem* before = model.ItemAt(item.Row, item.Column - 1);
            QVERIFY(before != &item);
            // Nor the cell just after its caption.
            const PickerItem* after = model.ItemAt(item.Row, item.Column + item.Width);
            QVERIFY(after != &item);
        }
        // The window's top left corner and the rule belong to no item, and ItemAt answers null
        // there.
        QCOMPARE(model.ItemAt(0, 0), nullptr);
        QCOMPARE(model.ItemAt(model.RuleRow(), 1), nullptr);
    }
};

// The model needs no display, so this main starts the tests without a GUI application. The moc
// file is included below because the class with Q_OBJECT is declared in this source file and not
// in a header.
QTEST_GUILESS_MAIN(PickerTest)
#include "tst_picker.moc"
