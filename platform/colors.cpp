#include "platform/colors.h"

#include <QApplication>
#include <QPalette>

namespace {

struct TSystemRole {
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

// The palette role that plays each system colour's part on a Qt desktop.
constexpr TSystemRole SystemRoles[] = {
    {QPalette::Active, QPalette::Button},          // clScrollBar
    {QPalette::Active, QPalette::Window},          // clBackground
    {QPalette::Active, QPalette::Highlight},       // clActiveCaption
    {QPalette::Inactive, QPalette::Mid},           // clInactiveCaption
    {QPalette::Active, QPalette::Window},          // clMenu
    {QPalette::Active, QPalette::Base},            // clWindow
    {QPalette::Active, QPalette::Shadow},          // clWindowFrame
    {QPalette::Active, QPalette::WindowText},      // clMenuText
    {QPalette::Active, QPalette::WindowText},      // clWindowText
    {QPalette::Active, QPalette::HighlightedText}, // clCaptionText
    {QPalette::Active, QPalette::Button},          // clActiveBorder
    {QPalette::Inactive, QPalette::Button},        // clInactiveBorder
    {QPalette::Active, QPalette::Mid},             // clAppWorkSpace
    {QPalette::Active, QPalette::Highlight},       // clHighlight
    {QPalette::Active, QPalette::HighlightedText}, // clHighlightText
    {QPalette::Active, QPalette::Button},          // clBtnFace
    {QPalette::Active, QPalette::Dark},            // clBtnShadow
    {QPalette::Disabled, QPalette::Text},          // clGrayText
    {QPalette::Active, QPalette::ButtonText},      // clBtnText
    {QPalette::Inactive, QPalette::WindowText},    // clInactiveCaptionText
    {QPalette::Active, QPalette::Light},           // clBtnHighlight
    {QPalette::Active, QPalette::Shadow},          // cl3DDkShadow
    {QPalette::Active, QPalette::Midlight},        // cl3DLight
    {QPalette::Active, QPalette::ToolTipText},     // clInfoText
    {QPalette::Active, QPalette::ToolTipBase},     // clInfoBk
};

QPalette AppPalette()
{
    // QApplication::palette() asserts without an application object; the
    // style's standard palette stands in for tools that draw without one.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        return QApplication::palette();
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::palette();
    return QPalette(QColor(0xEF, 0xEF, 0xEF));
}

} // namespace

TColor ColorToRGB(TColor Color)
{
    if (Color & clSystemColor) {
        const uint32_t Index = Color & 0xFF;
        if ((Color & 0x7FFFFF00) != 0 || Index >= std::size(SystemRoles))
            return clBlack;
        const TSystemRole &R = SystemRoles[Index];
        return FromQColor(AppPalette().color(R.Group, R.Role));
    }
    if (Color & 0xFF000000) // clNone, clDefault and other special codes
        return clBlack;
    return Color;
}

QColor ToQColor(TColor Color)
{
    const TColor C = ColorToRGB(Color);
    return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}

TColor FromQColor(const QColor &Color)
{
    const QColor Rgb = Color.toRgb();
    return RGBColor(Rgb.red(), Rgb.green(), Rgb.blue());
}

uint32_t ColorToPixel(TColor Color)
{
    const TColor C = ColorToRGB(Color);
    return 0xFF000000u | (uint32_t(GetRValue(C)) << 16) | (uint32_t(GetGValue(C)) << 8)
        | uint32_t(GetBValue(C));
}

TColor PixelToColor(uint32_t Pixel)
{
    return RGBColor(int((Pixel >> 16) & 0xFF), int((Pixel >> 8) & 0xFF), int(Pixel & 0xFF));
}
