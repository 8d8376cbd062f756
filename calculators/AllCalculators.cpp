/*
 * Lists the four calculators for code that walks them; the table is static, so the returned span
 * stays valid after the call.
 */
#include "AllCalculators.h"

#include "DunmerleDefinition.h"
#include "PallowenDefinition.h"
#include "SkerrinDefinition.h"
#include "TolvaneDefinition.h"

#include <array>

std::span<const NamedCalculator> AllCalculators()
{
    static const std::array<NamedCalculator, 4> calculators{{
        {"tolvane", TolvaneDefinition},
        {"skerrin", SkerrinDefinition},
        {"pallowen", PallowenDefinition},
        {"dunmerle", DunmerleDefinition},
    }};
    return calculators;
}
