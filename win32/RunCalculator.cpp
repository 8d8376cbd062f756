#include "RunCalculator.h"

#include "Win32Window.h"

int RunCalculator(int, char*[], const CalculatorDefinition& definition, std::string_view)
{
    // No argument is read; Windows names the program by its file.
    return RunWin32Calculator(definition);
}
