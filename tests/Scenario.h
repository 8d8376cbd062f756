#pragma once

#include "CalculatorDefinition.h"

#include <QString>
#include <QStringList>

class HeadlessCalculator;

// A user's steps written as the user sees them: a box's caption, "Reset",
// "ALL", or "level:" and an option's caption.
struct Step {
    enum class Kind { Box, Reset, All, Level } kind;
    QString caption;
};

Step ParseStep(const QString& text);
const FlagSpec& FlagCaptioned(const CalculatorDefinition& definition, const QString& caption);
const LevelOption& LevelCaptioned(const CalculatorDefinition& definition, const QString& caption);
void RunStep(HeadlessCalculator& calculator, const Step& step);
