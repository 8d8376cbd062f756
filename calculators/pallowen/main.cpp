/*
 * Starts the Pallowen program by handing its definition to RunCalculator.
 */
#include "PallowenDefinition.h"
#include "ProgramIdentity.h"
#include "RunCalculator.h"

int main(int argc, char* argv[])
{
    return RunCalculator(argc, argv, PallowenDefinition, DesktopEntryId);
}
