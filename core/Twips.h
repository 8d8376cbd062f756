#pragma once

#include "CalculatorDefinition.h"

#include <QRect>

// One positioning rule for the whole window: 15 twips make one logical
// pixel; Qt's device-pixel scaling takes care of HiDPI screens.
constexpr int TwipsToPixels(int twips) { return twips / TwipsPerPixel; }

inline QRect TwipsToPixels(const TwipRect& rect)
{
    return {TwipsToPixels(rect.Left), TwipsToPixels(rect.Top), TwipsToPixels(rect.Width), TwipsToPixels(rect.Height)};
}
