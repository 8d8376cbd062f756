// Micro-benchmarks of the tally and of the real window (offscreen).

#include "Calculators.h"
#include "CalculatorWindow.h"
#include "HeadlessCalculator.h"
#include "WindowDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyleFactory>

#include <benchmark/benchmark.h>

namespace {

const CalculatorDefinition& Tolvane()
{
    return DefinitionNamed(QStringLiteral("tolvane"));
}

void ApplyFlagChange(benchmark::State& state)
{
    HeadlessCalculator calc(Tolvane());
    FlagTally tally(Tolvane(), calc);
    // Index 13 is Check14 because Tolvane's array runs from Check1 without a gap; moving its
    // entries would change the box measured here.
    const FlagSpec& slay = Tolvane().Flags[13];
    for (auto _ : state) {
        // The second call undoes the first, so one round does not alter the start of the next; the
        // pair is why two items are counted per iteration.
        tally.ApplyFlagChange(slay, FlagState::Ticked);
        tally.ApplyFlagChange(slay, FlagState::Unticked);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(ApplyFlagChange);

void TickAllFlags31(benchmark::State& state)
{
    HeadlessCalculator calc(Tolvane());
    for (auto _ : state) {
        calc.ClickAll();
        // The reset is untimed: it clears the boxes so that the next ClickAll has them to tick
        // again.
        state.PauseTiming();
        calc.ClickReset();
        state.ResumeTiming();
    }
}
BENCHMARK(TickAllFlags31);

void ResetTally31(benchmark::State& state)
{
    HeadlessCalculator calc(Tolvane());
    for (auto _ : state) {
        state.PauseTiming();
        calc.ClickAll();
        state.ResumeTiming();
        calc.ClickReset();
    }
}
BENCHMARK(ResetTally31);

void WindowTickUnchanged(benchmark::State& state)
{
    CalculatorWindow window(Tolvane());
    window.show();
    // One tick runs before the loop, so whatever a new window has to write the first time stays
    // out of the figures.
    WindowDriver::Tick(window);
    for (auto _ : state)
        WindowDriver::Tick(window);
}
BENCHMARK(WindowTickUnchanged);

void WindowTickChanged(benchmark::State& state)
{
    CalculatorWindow window(Tolvane());
    window.show();
    QCheckBox* slay = WindowDriver::BoxCaptioned(window, QStringLiteral("Slay"));
    for (auto _ : state) {
        state.PauseTiming();
        // The box flips outside the timed span, so each timed tick meets a state different from
        // the last one's.
        slay->toggle();
        state.ResumeTiming();
        WindowDriver::Tick(window);
    }
}
BENCHMARK(WindowTickChanged);

void BuildWindow(benchmark::State& state, const char* program)
{
    const CalculatorDefinition& definition = DefinitionNamed(QString::fromLatin1(program));
    for (auto _ : state) {
        // The window lives for one round, so the figure covers its destruction as well as its
        // construction.
        CalculatorWindow window(definition);
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK_CAPTURE(BuildWindow, tolvane, "tolvane");
BENCHMARK_CAPTURE(BuildWindow, skerrin, "skerrin");
BENCHMARK_CAPTURE(BuildWindow, pallowen, "pallowen");
BENCHMARK_CAPTURE(BuildWindow, dunmerle, "dunmerle");

}  // namespace

int main(int argc, char* argv[])
{
    // Qt picks its platform plugin when QApplication is constructed, so the variable has to be set
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
