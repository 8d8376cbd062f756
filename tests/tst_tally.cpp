/*
 * Tests the tally's arithmetic and text without any window, by driving a HeadlessCalculator over a
 * small made-up definition of three flags and two levels. Clicks, level choices, reset and all go
 * in through the calculator, and the results are read back as the total's text, the prefix, the
 * selected level and a count of flag changes handled. The output line is separate from that state:
 * it is brought up to date by Tick(), which the tests call themselves in place of a timer.
 */
#include "HeadlessCalculator.h"

#include <QTest>

#include <array>

namespace {

// Gaps in the numbering keep their values, and a level prefix with its
// trailing blank is copied verbatim.
constexpr std::array Flags{Flag("Check2", "Two", 0, 0, 15), Flag("Check5", "Sixteen", 0, 0, 15),
                           Flag("Check31", "Top", 0, 0, 15)};
constexpr std::array<LevelOption, 2> Levels{{{"Option1", "One", "set level_1 ", 0, 0, 15, 15, true},
                                             {"Option2", "Two", "set level_2 ", 0, 0, 15, 15, false}}};
// The initial prefix has no trailing blank while both level options' prefixes do. The tests use
// that difference to tell whether a level has been chosen since the start.
constexpr CalculatorDefinition Fixture{.Title = "Fixture",
                                       .ClientHeight = 0,
                                       .Banner = std::nullopt,
                                       .Heading = std::nullopt,
                                       .Instruction = std::nullopt,
                                       .Flags = Flags,
                                       .LevelOptions = Levels,
                                       .InitialPrefix = "set level_1",
                                       .ResetRect = {},
                                       .AllRect = {},
                                       .RuleTops = {},
                                       .OutputRect = {},
                                       .TabPositions = {}};

}  // namespace

class TallyTest : public QObject {
    Q_OBJECT
private slots:
    void formatsPlainDigits_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("one") << 1.0 << "1";
        QTest::newRow("no grouping") << 8192.0 << "8192";
        QTest::newRow("no exponent") << 1073741824.0 << "1073741824";
        QTest::newRow("largest") << 2147483647.0 << "2147483647";
        QTest::newRow("below zero, between steps") << -32.0 << "-32";
    }
    void formatsPlainDigits()
    {
        QFETCH(double, total);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(FormatTotal(total)), text);
        // The text is parsed back as well, so formatting and parsing have to agree on each row,
        // the negative one included.
        QCOMPARE(ParseTotal(text.toStdString()), total);
    }

    void valueComesFromTheControlNumber()
    {
        // A flag's value is 2 to the power of its control number less one: Check2 gives 2, Check5
        // gives 16 and Check31 gives 2^30 = 1073741824.
        QCOMPARE(Flags[0].Value, 2.0);
        QCOMPARE(Flags[1].Value, 16.0);
        QCOMPARE(Flags[2].Value, 1073741824.0);
    }

    void changeHandlingRunsOncePerRealChange()
    {
        HeadlessCalculator calc(Fixture);
        // The box starts unticked, so this call changes nothing and must not be counted. Of the
        // two Ticked calls below only the first is a change; were the second handled too, the
        // total would be 32.
        calc.SetFlagState(Flags[1], FlagState::Unticked);
        QCOMPARE(calc.FlagChangesHandled(), 0);
        calc.SetFlagState(Flags[1], FlagState::Ticked);
        calc.SetFlagState(Flags[1], FlagState::Ticked);
        QCOMPARE(calc.FlagChangesHandled(), 1);
        QCOMPARE(calc.Tally().State().Total, "16");
    }

    void resetSubtractsThenWritesZero()
    {
        HeadlessCalculator calc(Fixture);
        calc.Click("Check2");
        calc.Click("Check31");
        calc.ChooseLevel("Option2");
        calc.ClickReset();
        // Two ticks and the two unticks done by the reset make four; choosing a level is not
        // counted. The total gets back to 0 by subtracting 2 and 1073741824.
        QCOMPARE(calc.FlagChangesHandled(), 4);
        QCOMPARE(calc.Tally().State().Total, "0");
        QCOMPARE(calc.SelectedLevel()->ControlName, "Option1");
        // The reset moved the selection from Option2 to Option1, so the prefix is now that
        // option's own, with its blank.
        QCOMPARE(calc.Tally().State().Prefix, "set level_1 ");
    }

    void resetWithNothingTickedRunsNothing()
    {
        HeadlessCalculator calc(Fixture);
        calc.ClickReset();
        QCOMPARE(calc.FlagChangesHandled(), 0);
        QCOMPARE(calc.Tally().State().Total, "0");
        // Option1 was already selected, so the reset changes no level and the initial prefix
        // stays, without the blank.
        QCOMPARE(calc.Tally().State().Prefix, "set level_1");
    }

    void allAddsOnlyTheUnticked()
    {
        HeadlessCalculator calc(Fixture);
        calc.Click("Check5");
        calc.ClickAll();
        QCOMPARE(calc.FlagChangesHandled(), 3);
        // Check5 already holds 16, and all adds 2 and 1073741824 to it: 1073741842 after three
        // handled changes. Adding Check5 again would give 1073741858.
        QCOMPARE(calc.Tally().State().Total, "1073741842");
        QCOMPARE(calc.SelectedLevel()->ControlName, "Option1");
    }

    void outputIsEmptyUntilTheFirstTick()
    {
        HeadlessCalculator calc(Fixture);
        QCOMPARE(calc.Output(), "");
        calc.Tick();
        QCOMPARE(calc.Output(), "set level_1 \"0\"");
        calc.ChooseLevel("Option2");
        calc.Tick();
        // The line is the prefix, a blank and the quoted total. The chosen level's prefix brings a
        // blank of its own, hence two here and one in the line before.
        QCOMPARE(calc.Output(), "set level_2  \"0\"");
    }
};

QTEST_APPLESS_MAIN(TallyTest)
#include "tst_tally.moc"
