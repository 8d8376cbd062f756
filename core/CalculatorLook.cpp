/*
 * Turns a definition's colours and the window's text styles into Qt objects and puts colours on
 * widgets. Resolve takes a colour from the desktop's palette or from a fixed value, the font
 * functions list faces in order of preference, and SetColours writes a background and a text
 * colour into one widget's palette. No state is kept between calls.
 */
#include "CalculatorLook.h"

#include <QStringList>
#include <QWidget>

namespace CalculatorLook {

QColor Resolve(const Colour& colour, const QPalette& system)
{
    // The Active group is read whatever state the window is in, so the result does not depend on
    // which window has the focus.
    switch (colour.Role) {
    case SystemColour::MenuText:
        return system.color(QPalette::Active, QPalette::WindowText);
    case SystemColour::MenuBackground:
        return system.color(QPalette::Active, QPalette::Window);
    case SystemColour::WindowBackground:
        return system.color(QPalette::Active, QPalette::Base);
    case SystemColour::None:
        break;
    }
    // fromRgb ignores the alpha byte, so a plain 0x404040 comes out opaque instead of fully
    // transparent.
    return QColor::fromRgb(colour.Rgb);
}

namespace {

// "MS Sans Serif" where it exists, otherwise the closest metric-alike faces.
QFont SansSerif(double pointSize, int weight, bool italic)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(italic);
    return font;
}

}  // namespace

QFont DefaultFont()
{
    // Narrow faces: the captions were laid out for a small bitmap font and
    // a regular-width face overflows the narrowest boxes.
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow"),
                      QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    return font;
}

QFont LabelButtonFont() { return SansSerif(9.75, QFont::Bold, false); }
QFont HeadingFont() { return SansSerif(24, QFont::Normal, true); }
QFont InstructionFont() { return SansSerif(8.25, QFont::Bold, false); }

void SetColours(QWidget* widget, QPalette::ColorRole backgroundRole, const QColor& background,
                QPalette::ColorRole textRole, const QColor& text)
{
    QPalette palette = widget->palette();
    // The three groups get the same pair; otherwise the widget could change colour when its window
    // loses focus or when it is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, backgroundRole, background);
        palette.setColor(group, textRole, text);
    }
    widget->setPalette(palette);
}

}  // namespace CalculatorLook
