#pragma once

#include "CalculatorDefinition.h"

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

// The look every calculator window shares.
namespace CalculatorLook {

inline constexpr QRgb Background = 0x000000;
inline constexpr QRgb Foreground = 0xFFFFFF;
inline constexpr QRgb ButtonFace = 0x404040;
inline constexpr int LineThickness = 3;

// The desktop's colour for a role, or the fixed colour.
QColor Resolve(const Colour& colour, const QPalette& system);

// A face and size at which every caption fits its box.
QFont DefaultFont();
QFont LabelButtonFont();
QFont HeadingFont();
QFont InstructionFont();

// The palette of the boxes and options: the toolkit's own light look for
// the indicators, fixed like the rest of the window, so that a dark desktop
// scheme cannot turn them black on the black window.
QPalette IndicatorPalette();

void SetColours(QWidget* widget, QPalette::ColorRole backgroundRole, const QColor& background,
                QPalette::ColorRole textRole, const QColor& text);

}  // namespace CalculatorLook
