/*
 * Declares the Skerrin definition; extern gives the const object external linkage.
 */
#pragma once

#include "CalculatorDefinition.h"

extern const CalculatorDefinition SkerrinDefinition;
