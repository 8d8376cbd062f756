/*
 * Turns a step's text into a kind and a caption, finds the matching box or option in a definition,
 * and plays the step on a HeadlessCalculator. ParseStep accepts any text, so a misspelt caption
 * shows up only at the lookup, which throws.
 */
#include "Scenario.h"

#include "Calculators.h"
#include "HeadlessCalculator.h"

#include <stdexcept>

Step ParseStep(const QString& text)
{
    if (text == QLatin1String("Reset"))
        return {Step::Kind::Reset, {}};
    if (text == QLatin1String("ALL"))
        return {Step::Kind::All, {}};
    // Drops the six characters of the prefix: "level:Admin level3" becomes Level with the caption
    // "Admin level3".
    if (text.startsWith(QLatin1String("level:")))
        return {Step::Kind::Level, text.mid(6)};
    return {Step::Kind::Box, text};
}

const FlagSpec& FlagCaptioned(const CalculatorDefinition& definition, const QString& caption)
{
    // The result refers into the definition, which must outlive it. If two boxes shared a caption,
    // the first would win.
    for (const FlagSpec& flag : definition.Flags)
        if (ToQString(flag.Caption) == caption)
            return flag;
    throw std::invalid_argument("no box with that caption");
}

const LevelOption& LevelCaptioned(const CalculatorDefinition& definition, const QString& caption)
{
    for (const LevelOption& option : definition.LevelOptions)
        if (ToQString(option.Caption) == caption)
            return option;
    throw std::invalid_argument("no level option with that caption");
}

void RunStep(HeadlessCalculator& calculator, const Step& step)
{
    const CalculatorDefinition& definition = calculator.Tally().Definition();
    switch (step.kind) {
    case Step::Kind::Reset:
        return calculator.ClickReset();
    case Step::Kind::All:
        return calculator.ClickAll();
    case Step::Kind::Level:
        return calculator.ChooseLevel(LevelCaptioned(definition, step.caption).ControlName);
    case Step::Kind::Box:
        return calculator.Click(FlagCaptioned(definition, step.caption).ControlName);
    }
}
