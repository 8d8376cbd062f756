#include "CalculatorLook.h"

#include <QFontDatabase>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace CalculatorLook {

QColor Resolve(const Colour& colour, const QPalette& system)
{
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
    return QColor::fromRgb(colour.Rgb);
}

QFont FontFor(FontRole role)
{
    const FontSpec spec = FontOf(role);
    QFont font;
    if (role == FontRole::Default) {
        // Narrow faces: the captions were laid out for a small bitmap font
        // and a regular-width face overflows the narrowest boxes. The first
        // that this machine has, rather than whatever fontconfig substitutes
        // for a missing one.
        const QStringList narrow{QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow"),
                                 QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")};
        const QStringList installed = QFontDatabase::families();
        const auto found = std::find_if(narrow.begin(), narrow.end(),
                                        [&](const QString& family) { return installed.contains(family); });
        font.setFamilies(found == narrow.end() ? narrow : QStringList{*found});
    } else {
        // "MS Sans Serif" where it exists, otherwise the closest metric-alike faces.
        font.setFamilies({QString::fromLatin1(LabelFamily.data(), qsizetype(LabelFamily.size())),
                          QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                          QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    }
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(spec.PointSize);
    if (spec.Weight != 400)
        font.setWeight(static_cast<QFont::Weight>(spec.Weight));
    font.setItalic(spec.Italic);
    return font;
}

namespace {

// Qt's own light Fusion palette, which the indicators are drawn for. Taken
// from the toolkit it would follow the desktop's scheme, so it is spelled
// out; Window and WindowText are the window's black and white.
struct RoleColour {
    QPalette::ColorRole Role;
    QRgb Argb;
};
constexpr RoleColour LightIndicators[] = {
    {QPalette::WindowText, 0xFFFFFFFF}, {QPalette::Button, 0xFFEFEFEF},     {QPalette::Light, 0xFFFFFFFF},
    {QPalette::Midlight, 0xFFCACACA},   {QPalette::Dark, 0xFF9F9F9F},       {QPalette::Mid, 0xFFB8B8B8},
    {QPalette::Text, 0xFF000000},       {QPalette::BrightText, 0xFFFFFFFF}, {QPalette::ButtonText, 0xFF000000},
    {QPalette::Base, 0xFFFFFFFF},       {QPalette::Window, 0xFF000000},     {QPalette::Shadow, 0xFF767676},
    {QPalette::Highlight, 0xFF308CC6},  {QPalette::HighlightedText, 0xFFFFFFFF}, {QPalette::Link, 0xFF0000FF},
    {QPalette::LinkVisited, 0xFFFF00FF}, {QPalette::AlternateBase, 0xFFF7F7F7}, {QPalette::NoRole, 0xFF000000},
    {QPalette::ToolTipBase, 0xFFFFFFDC}, {QPalette::ToolTipText, 0xFF000000}, {QPalette::PlaceholderText, 0x80000000},
};
static_assert(std::size(LightIndicators) == QPalette::NColorRoles);

}  // namespace

QPalette IndicatorPalette()
{
    // Built once and shared (QPalette is implicitly shared) by every box and
    // option. Every role of every group is set, so none is taken from the desktop.
    static const QPalette palette = [] {
        QPalette light;
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (const RoleColour& entry : LightIndicators)
                light.setColor(group, entry.Role, QColor::fromRgba(entry.Argb));
        return light;
    }();
    return palette;
}

void SetColours(QWidget* widget, QPalette::ColorRole backgroundRole, const QColor& background,
                QPalette::ColorRole textRole, const QColor& text)
{
    QPalette palette = widget->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, backgroundRole, background);
        palette.setColor(group, textRole, text);
    }
    widget->setPalette(palette);
}

}  // namespace CalculatorLook
