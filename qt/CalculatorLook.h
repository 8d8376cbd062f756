#pragma once

#include "CalculatorDefinition.h"
#include "WindowLayout.h"

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

// The look every calculator window shares.
namespace CalculatorLook {

// The desktop's colour for a role, or the fixed colour.
QColor Resolve(const Colour& colour, const QPalette& system);

// The font of a role: for the default font, the first narrow face this
// machine has (a face and size at which every caption fits its box).
QFont FontFor(FontRole role);

// The palette of the boxes and options: the toolkit's own light look for
// the indicators, fixed like the rest of the window, so that a dark desktop
// scheme cannot turn them black on the black window.
QPalette IndicatorPalette();

void SetColours(QWidget* widget, QPalette::ColorRole backgroundRole, const QColor& background,
                QPalette::ColorRole textRole, const QColor& text);

}  // namespace CalculatorLook
