#include "PallowenDefinition.h"
#include "RunCalculator.h"

int main(int argc, char* argv[])
{
    return RunCalculator(argc, argv, PallowenDefinition);
}
