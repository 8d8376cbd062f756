/*
 * Starts the Tolvane program by handing its definition to RunCalculator.
 */
#include "ProgramIdentity.h"
#include "RunCalculator.h"
#include "TolvaneDefinition.h"

int main(int argc, char* argv[])
{
    return RunCalculator(argc, argv, TolvaneDefinition, DesktopEntryId);
}
