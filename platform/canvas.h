#pragma once
// A drawing surface with the old toolkit's pixel rules, over a Format_RGB32
// QImage. Nothing is antialiased, text included, so every pixel a call paints
// is exactly the pen, brush or font colour and a pixel probe can check it.
//
// Coordinates follow the old rules: a shape given by (X1, Y1, X2, Y2) covers
// the pixels X1..X2-1 by Y1..Y2-1 (the right column X2 and bottom row Y2 stay
// untouched); coordinates may be given in either order and are clipped to the
// image. Colours are TColor values, system colours included; they are resolved
// with ColorToRGB at each call.

#include <cstdint>

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include "platform/colors.h"

enum TPenStyle : uint8_t { psSolid, psClear };
enum TBrushStyle : uint8_t { bsSolid, bsClear };

struct TPen {
    TColor Color = clBlack;
    int Width = 1;             // outline thickness in pixels, drawn inward for shapes
    TPenStyle Style = psSolid; // psClear: no outline, no line
    bool operator==(const TPen &) const = default;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid; // bsClear: shapes keep what is inside, text has no background
    bool operator==(const TBrush &) const = default;
};

// A QFont plus the text colour. A new canvas's font is "MS Sans Serif" with
// character height 11 (8 points) in clWindowText.
class TFont : public QFont {
public:
    TFont();
    TFont(const QFont &Font, TColor Color = clWindowText);
    TColor Color = clWindowText;
};

// The old rectangle (Left, Top, Right, Bottom), right and bottom exclusive,
// as a QRect: RectLTRB(0, 0, 10, 5) is 10 x 5 pixels starting at (0, 0).
constexpr QRect RectLTRB(int Left, int Top, int Right, int Bottom)
{
    return QRect(QPoint(Left, Top), QPoint(Right - 1, Bottom - 1));
}

class TCanvas {
public:
    // Draws on Target, which must outlive the canvas. A TBitmap provides one.
    explicit TCanvas(QImage *Target);
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    TPen Pen;
    TBrush Brush;
    TFont Font;

    // The outline (Pen.Width pixels, in the pen colour) lies on the outermost
    // pixels X1, X2-1, Y1, Y2-1; the inside is filled with the brush. With
    // psClear the brush covers the whole X1..X2-1 by Y1..Y2-1; with bsClear the
    // inside is left alone. Rectangle(0, 0, W, H) covers a W x H image.
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void Rectangle(const QRect &R);

    // The brush only, over every pixel of R (QRect::contains); the pen is not
    // used. Nothing happens with bsClear. FillRect(RectLTRB(L, T, R, B)) fills
    // L..R-1 by T..B-1.
    void FillRect(const QRect &R);

    // The box X1..X2-1 by Y1..Y2-1 with its corners cut by quarters of an
    // ellipse W wide and H high (W, H are clamped to the box). A pixel belongs
    // to the shape when its centre lies inside; the outline is the shape's
    // pixels that have a pixel outside the shape among their four neighbours,
    // thickened inward for a wider pen. Fill, psClear and bsClear as Rectangle.
    void RoundRect(int X1, int Y1, int X2, int Y2, int W, int H);

    // The ellipse inscribed in X1..X2-1 by Y1..Y2-1, with the pixel rule of
    // RoundRect: Ellipse(7, 6, 13, 12) is a disc 6 pixels across with centre
    // (10, 9) in continuous coordinates, covering columns 7..12, rows 6..11.
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void Ellipse(const QRect &R);

    // Pen position and a line from it to (X, Y) in the pen colour and width;
    // the end point itself is not painted and becomes the new pen position.
    // Pixels follow Bresenham's rule. Nothing is painted with psClear.
    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);
    QPoint PenPos() const { return FPenPos; }

    // Text with its top left corner at (X, Y), in the font and its colour. With
    // bsSolid the text's cell (TextWidth x TextHeight) is first filled with the
    // brush; with bsClear only the glyph pixels are painted. The pen position
    // moves to the end of the text, as the old toolkit's TextOut does.
    void TextOut(int X, int Y, const QString &Text);
    // Advance width and line height (ascent + descent) of Text in the font.
    int TextWidth(const QString &Text) const;
    int TextHeight(const QString &Text) const;

    // The pixel as 0x00BBGGRR; 0xFFFFFFFF (not a colour) outside the image.
    TColor Pixel(int X, int Y) const;
    // Writes one pixel (system colours resolved); ignored outside the image.
    void SetPixel(int X, int Y, TColor Color);

    // Copies SourceRect of Source into DestRect, stretched with the nearest
    // pixel when the sizes differ, clipped to both images. Source may be this
    // canvas itself.
    void CopyRect(const QRect &DestRect, const TCanvas &Source, const QRect &SourceRect);

    // Fills the area connected to (X, Y) that has the colour of (X, Y) with the
    // brush colour (4-connected).
    void FloodFill(int X, int Y);

    QImage &Image() { return *FImage; }
    const QImage &Image() const { return *FImage; }
    int Width() const { return FImage->width(); }
    int Height() const { return FImage->height(); }

private:
    void FillSpan(int Y, int XFrom, int XTo, uint32_t Pixel);
    void DrawShape(int X1, int Y1, int X2, int Y2, int RW, int RH);
    void PlotPen(int X, int Y, uint32_t Pixel);

    QImage *FImage;
    QPoint FPenPos;
};
