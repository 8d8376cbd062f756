#pragma once

#include "CalculatorDefinition.h"

// Everything a calculator program does: one window from its definition,
// then the event loop until the window closes.
int RunCalculator(int argc, char* argv[], const CalculatorDefinition& definition);
