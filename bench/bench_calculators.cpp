// Micro-benchmarks of the tally and of the real window (offscreen).

#include "AllCalculators.h"
#include "CalculatorWindow.h"
#include "HeadlessCalculator.h"
#include "QtText.h"
#include "WindowDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyleFactory>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

// The calculator of the list with the most boxes: the tally's dearest work.
const CalculatorDefinition& Largest()
{
    // The projection compares the sizes of the box lists, and a tie goes to the earliest entry.
    // The list must not be empty, since the iterator is dereferenced unchecked. Definition is
    // itself a reference, so what is returned does not hang on the span.
    return std::ranges::max_element(AllCalculators(), {}, [](const NamedCalculator& c) { return c.Definition.Flags.size(); })
        ->Definition;
}
// A box of it, from the middle of its list.
const FlagSpec& SomeBox()
{
    // With 31 boxes this is index 15; a list of one box gives index 0.
    return Largest().Flags[Largest().Flags.size() / 2];
}

void ApplyFlagChange(benchmark::State& state)
{
    HeadlessCalculator calc(Largest());
    FlagTally tally(Largest(), calc);
    const FlagSpec& box = SomeBox();
    for (auto _ : state) {
        // Ticking and then unticking puts the box back, so each iteration starts from the same
        // tally.
        tally.ApplyFlagChange(box, FlagState::Ticked);
        tally.ApplyFlagChange(box, FlagState::Unticked);
    }
    // Two changes per iteration: 1000 iterations count as 2000 items, and the rate is per single
    // change.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(ApplyFlagChange);

void TickAllFlags(benchmark::State& state)
{
    state.SetLabel(std::to_string(Largest().Flags.size()) + " boxes");
    HeadlessCalculator calc(Largest());
    for (auto _ : state) {
        calc.ClickAll();
        // The reset is untimed, but without it the next ClickAll would find the boxes already
        // ticked.
        state.PauseTiming();
        calc.ClickReset();
        state.ResumeTiming();
    }
}
BENCHMARK(TickAllFlags);

void ResetTally(benchmark::State& state)
{
    state.SetLabel(std::to_string(Largest().Flags.size()) + " boxes");
    HeadlessCalculator calc(Largest());
    for (auto _ : state) {
        // The mirror of TickAllFlags: the ticking is untimed, so that the reset always has a full
        // set of boxes to clear.
        state.PauseTiming();
        calc.ClickAll();
        state.ResumeTiming();
        calc.ClickReset();
    }
}
BENCHMARK(ResetTally);

void WindowTickUnchanged(benchmark::State& state)
{
    CalculatorWindow window(Largest());
    window.show();
    // One tick ahead of the loop takes the work of a fresh window out of the figure.
    WindowDriver::Tick(window);
    for (auto _ : state)
        WindowDriver::Tick(window);
}
BENCHMARK(WindowTickUnchanged);

void WindowTickChanged(benchmark::State& state)
{
    CalculatorWindow window(Largest());
    window.show();
    QCheckBox* box = WindowDriver::BoxCaptioned(window, ToQString(SomeBox().Caption));
    for (auto _ : state) {
        state.PauseTiming();
        // Each toggle flips the box, so every timed tick follows a change; the toggle itself is
        // not counted.
        box->toggle();
        state.ResumeTiming();
        WindowDriver::Tick(window);
    }
}
BENCHMARK(WindowTickChanged);

void BuildWindow(benchmark::State& state, const CalculatorDefinition* definition)
{
    for (auto _ : state) {
        // The window goes out of scope inside the loop, so its destruction is timed along with its
        // construction. It is never shown.
        CalculatorWindow window(*definition);
        benchmark::DoNotOptimize(&window);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    // Must come before the QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Every calculator of the list, a fifth one too.
    for (const NamedCalculator& calculator : AllCalculators())
        benchmark::RegisterBenchmark(("BuildWindow/" + std::string(calculator.Program)).c_str(), BuildWindow,
                                     &calculator.Definition);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
