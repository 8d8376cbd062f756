/*
 * Replays scripted steps, and long runs of random clicks, on a calculator that has no window.
 * Every data row builds a fresh calculator from its definition, so no state passes from one row to
 * the next. The scripted test compares the finished line, while the random one compares the total
 * after each event with one worked out separately from the names of the ticked boxes.
 */
#include "Calculators.h"
#include "Examples.h"
#include "HeadlessCalculator.h"
#include "Scenario.h"

#include <QRandomGenerator>
#include <QTest>

class ExamplesTest : public QObject {
    Q_OBJECT
private slots:
    void headlessReproducesEveryExample_data() { AddExampleRows(); }
    void headlessReproducesEveryExample()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, steps);
        QFETCH(QString, line);
        HeadlessCalculator calc(DefinitionNamed(program));
        for (const QString& step : steps)
            RunStep(calc, ParseStep(step));
        // The output is read only after a tick that follows the last step.
        calc.Tick();
        QCOMPARE(QString::fromStdString(calc.Output()), line);
    }

    void randomClicksKeepTheTotalExact_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<qulonglong>("step");  // every total is a multiple of it
        QTest::addColumn<qulonglong>("maximum");
        // The maximum is a sum of bits: skerrin's 524286 is 2 + 4 + ... + 262144, hence its step
        // of 2, and dunmerle's 8056 is 8191 - 128 - 7, hence its step of 8.
        QTest::newRow("tolvane") << "tolvane" << 1ull << 2147483647ull;
        QTest::newRow("skerrin") << "skerrin" << 2ull << 524286ull;
        QTest::newRow("pallowen") << "pallowen" << 1ull << 262143ull;
        QTest::newRow("dunmerle") << "dunmerle" << 8ull << 8056ull;
    }
    void randomClicksKeepTheTotalExact()
    {
        QFETCH(QString, program);
        QFETCH(qulonglong, step);
        QFETCH(qulonglong, maximum);
        const CalculatorDefinition& definition = DefinitionNamed(program);
        HeadlessCalculator calc(definition);
        const std::string prefix = calc.Tally().State().Prefix;
        // The seed changes with each run and is printed on failure, so putting it here replays the
        // same events.
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        const auto flagCount = static_cast<int>(definition.Flags.size());
        const auto levelCount = static_cast<int>(definition.LevelOptions.size());
        for (int event = 0; event < 5000; ++event) {
            // With tolvane's 31 boxes the pick runs from 0 to 33: 0 to 30 click a box, 31 resets,
            // 32 is ALL one time in twenty. The rest choose a level, or do nothing where there are
            // none.
            const int pick = random.bounded(flagCount + 3);
            if (pick < flagCount)
                calc.Click(definition.Flags[pick].ControlName);
            else if (pick == flagCount)
                calc.ClickReset();
            else if (pick == flagCount + 1 && random.bounded(20) == 0)
                calc.ClickAll();
            else if (levelCount > 0)
                calc.ChooseLevel(definition.LevelOptions[random.bounded(levelCount)].ControlName);
            QStringList ticked;
            for (const FlagSpec& flag : definition.Flags)
                if (calc.StateOf(flag.ControlName) == FlagState::Ticked)
                    ticked << ToQString(flag.ControlName);
            const QString total = QString::fromStdString(calc.Tally().State().Total);
            const qulonglong value = total.toULongLong();
            if (total != ExpectedTotal(ticked) || value % step != 0 || value > maximum)
                QFAIL(qPrintable(QStringLiteral("seed %1, event %2: total %3").arg(seed).arg(event).arg(total)));
            if (levelCount == 0 && calc.Tally().State().Prefix != prefix)
                QFAIL(qPrintable(QStringLiteral("seed %1, event %2: prefix changed").arg(seed).arg(event)));
        }
    }
};

QTEST_APPLESS_MAIN(ExamplesTest)
#include "tst_examples.moc"
