#pragma once

#include "WindowLayout.h"

#include <QRect>

// The layout's pixels as Qt's; Qt's device-pixel scaling takes care of
// HiDPI screens, so the layout is always asked for at 96 dpi.
inline QRect ToQRect(const PixelRect& rect)
{
    return {rect.Left, rect.Top, rect.Width, rect.Height};
}

inline QRect QRectOf(const TwipRect& rect)
{
    return ToQRect(TwipsToPixels(rect));
}
