#pragma once

#include "CalculatorDefinition.h"

#include <string_view>

// Everything a calculator program does: one window from its definition,
// then the event loop until the window closes. The desktop entry's id names
// the window to the desktop (the Wayland app id), so docks and task
// switchers show the entry's name and icon.
int RunCalculator(int argc, char* argv[], const CalculatorDefinition& definition, std::string_view desktopEntryId);
