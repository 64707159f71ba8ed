/*
 * Checks the TColor encoding and font mapping: plain colours are BGR words with red in the low
 * byte, system colours carry the high bit and are resolved through the application palette, and
 * conversion to and from QColor ignores alpha. The font case checks that old family names map to
 * installed families and that point sizes and old character heights turn into pixel sizes.
 */
#include "platform/colors.h"
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPalette>

TEST(Colors, PlainColoursAreBgrAndSystemColoursComeFromThePalette)
{
    EXPECT_EQ(RGBColor(255, 0, 0), clRed);
    EXPECT_EQ(RGBColor(0, 0, 128), clNavy);
    // The high bit marks a system colour; the low bits pick the entry.
    EXPECT_EQ(clBtnFace, 0x8000000Fu);
    EXPECT_EQ(ColorToRGB(clMaroon), 0x000080u);
    EXPECT_EQ(ToQColor(clMaroon), QColor(128, 0, 0));
    // Red 1 lands in the low byte, so (1, 2, 3) becomes 0x030201; the alpha of 4 in the next check
    // is dropped.
    EXPECT_EQ(FromQColor(QColor(1, 2, 3)), 0x030201u);
    EXPECT_EQ(FromQColor(QColor(1, 2, 3, 4)), 0x030201u);

    const QPalette Saved = QApplication::palette();
    QPalette Pal = Saved;
    Pal.setColor(QPalette::Button, QColor(10, 20, 30));
    Pal.setColor(QPalette::Base, QColor(40, 50, 60));
    Pal.setColor(QPalette::WindowText, QColor(70, 80, 90));
    Pal.setColor(QPalette::Dark, QColor(1, 1, 1));
    Pal.setColor(QPalette::Light, QColor(2, 2, 2));
    // The palette is changed for this case only and restored at its end.
    QApplication::setPalette(Pal);
    const struct {
        TColor In, Out;
    } Cases[] = {
        {clBtnFace, RGBColor(10, 20, 30)},
        {clWindow, RGBColor(40, 50, 60)},
        {clWindowText, RGBColor(70, 80, 90)},
        {clBtnShadow, RGBColor(1, 1, 1)},
        {clBtnHighlight, RGBColor(2, 2, 2)},
        {clSystemColor | 200, clBlack},
        {clNone, clBlack},
        {clDefault, clBlack},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(ColorToRGB(Case.In), Case.Out) << std::hex << Case.In;
    QApplication::setPalette(Saved);
}

TEST(Fonts, OldNamesMapToInstalledFamiliesAndHeightsArePixels)
{
    RegisterFontSubstitutions();
    // A second registration must leave the mapping unchanged.
    RegisterFontSubstitutions();
    EXPECT_EQ(QFontInfo(QFont("MS Sans Serif")).family(), "DejaVu Sans");
    EXPECT_EQ(QFontInfo(QFont("Tahoma")).family(), "DejaVu Sans");
    EXPECT_EQ(QFontInfo(QFont("Verdana")).family(), "DejaVu Sans");
    EXPECT_EQ(QFontInfo(QFont("MS Serif")).family(), "DejaVu Serif");

    // A negative height is the character height in pixels; 18 points come out as 24 pixels.
    EXPECT_EQ(OldFont("MS Sans Serif", -11).pixelSize(), 11);
    EXPECT_EQ(OldFontPt("Tahoma", 18, true).pixelSize(), 24);
    EXPECT_TRUE(OldFontPt("Tahoma", 18, true).bold());
    const struct {
        int Points, Height;
    } Sizes[] = {{6, -8}, {8, -11}, {10, -13}, {12, -16}, {18, -24}};
    for (const auto &S : Sizes)
        EXPECT_EQ(PointsToCharHeight(S.Points), S.Height) << S.Points;

    // A positive height is the whole line: the largest size whose line fits.
    const QFont Cell = OldFont("MS Sans Serif", 16);
    // The line of size 16 fits 16 pixels and one pixel more no longer does, so 16 is the largest
    // size that fits.
    EXPECT_LE(QFontMetrics(Cell).height(), 16);
    QFont Bigger = Cell;
    Bigger.setPixelSize(Cell.pixelSize() + 1);
    EXPECT_GT(QFontMetrics(Bigger).height(), 16);
}
