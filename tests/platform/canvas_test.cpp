/*
 * Tests the pixel-exact drawing of TCanvas on a TBitmap: rectangle edges, pen and brush styles,
 * clipping, fills, the rasterising of rounded rectangles and ellipses, lines, text, the colour
 * layout of pixels and scan lines, CopyRect, resizing and BitBlt. Most cases start from TFixture,
 * which paints the whole bitmap in Marker before setting a black pen and white brush, so any pixel
 * still reading Marker afterwards was not touched. Results are read back through Pixel, usually as
 * a list of probes checked by ExpectPixels.
 */
#include "platform/bitblt.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/colors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include <set>

namespace {

// No drawing call in these cases uses this colour, so finding it means the pixel was left alone.
constexpr TColor Marker = RGBColor(0x12, 0x34, 0x56); // what "untouched" looks like

// A W x H bitmap painted in Marker with a black pen and a white brush.
struct TFixture {
    TBitmap Bmp;
    // C is initialised from Bmp, so Bmp must stay declared before it.
    TCanvas &C;
    TFixture(int W, int H) : Bmp(W, H), C(Bmp.Canvas())
    {
        // The background is filled with the brush, so the brush is set to Marker first and
        // replaced only after the fill.
        C.Brush.Color = Marker;
        C.FillRect(QRect(0, 0, W, H));
        C.Pen = TPen{clBlack, 1, psSolid};
        C.Brush = TBrush{clWhite, bsSolid};
    }
};

struct TProbe {
    int X, Y;
    TColor Expected;
};

// Each failure names the label and the coordinates of the probe that failed.
void ExpectPixels(const TCanvas &C, std::initializer_list<TProbe> Probes, const char *What)
{
    for (const TProbe &P : Probes)
        EXPECT_EQ(C.Pixel(P.X, P.Y), P.Expected) << What << " at (" << P.X << ", " << P.Y << ")";
}

} // namespace

TEST(Canvas, RectanglePaintsUpToButExcludingTheRightColumnAndBottomRow)
{
    TFixture F(10, 8);
    // The outline covers columns 2..6 and rows 1..4; column 7 and row 5, the right and bottom
    // coordinates, stay Marker.
    F.C.Rectangle(2, 1, 7, 5);
    ExpectPixels(F.C,
                 {{2, 1, clBlack},
                  {6, 1, clBlack},
                  {2, 4, clBlack},
                  {6, 4, clBlack},
                  {3, 2, clWhite},
                  {5, 3, clWhite},
                  {7, 1, Marker},
                  {7, 4, Marker},
                  {2, 5, Marker},
                  {1, 1, Marker},
                  {2, 0, Marker}},
                 "Rectangle(2, 1, 7, 5)");

    // Corners given the other way round draw the same rectangle.
    TFixture G(10, 8);
    // Reversed corners are normalised, so the result is the same image.
    G.C.Rectangle(7, 5, 2, 1);
    EXPECT_EQ(G.Bmp.Image(), F.Bmp.Image());

    // The rectangle of the image's own size covers every pixel.
    TFixture H(6, 4);
    H.C.Pen.Color = clRed;
    H.C.Brush.Color = clRed;
    // Right 6 and bottom 4 are exclusive, so this covers columns 0..5 and rows 0..3, the whole
    // image.
    H.C.Rectangle(0, 0, 6, 4);
    for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 6; ++X)
            ASSERT_EQ(H.C.Pixel(X, Y), clRed) << X << ", " << Y;
}

TEST(Canvas, PenAndBrushStylesDecideWhatAShapePaints)
{
    const struct {
        TPenStyle Pen;
        TBrushStyle Brush;
        int PenWidth;
        // With psClear the brush reaches the edge pixel too; with bsClear the inside stays Marker;
        // a 2-pixel pen makes (3,2) part of the outline while (4,3) is still brush.
        TColor Edge, Inner, Inside; // at (2,1), (3,2) and (4,3) of Rectangle(2, 1, 8, 7)
    } Cases[] = {
        {psSolid, bsSolid, 1, clBlack, clWhite, clWhite},
        {psClear, bsSolid, 1, clWhite, clWhite, clWhite},
        {psSolid, bsClear, 1, clBlack, Marker, Marker},
        {psClear, bsClear, 1, Marker, Marker, Marker},
        {psSolid, bsSolid, 2, clBlack, clBlack, clWhite},
    };
    for (const auto &Case : Cases) {
        TFixture F(10, 8);
        F.C.Pen.Style = Case.Pen;
        F.C.Pen.Width = Case.PenWidth;
        F.C.Brush.Style = Case.Brush;
        F.C.Rectangle(2, 1, 8, 7);
        // (8,1) is the excluded right column of Rectangle(2, 1, 8, 7).
        ExpectPixels(F.C,
                     {{2, 1, Case.Edge}, {3, 2, Case.Inner}, {4, 3, Case.Inside}, {8, 1, Marker}},
                     "style case");
    }
}

TEST(Canvas, ShapesAreClippedToTheImage)
{
    TFixture F(5, 5);
    // Each call reaches outside the 5 x 5 image; the case only requires that they return and that
    // nothing lands beyond it.
    F.C.Rectangle(-3, -3, 3, 3);
    F.C.Ellipse(-100, -100, 100, 100);
    F.C.RoundRect(2, 2, 50, 50, 9, 9);
    F.C.FillRect(QRect(-10, -10, 100, 100));
    F.C.MoveTo(-20, -20);
    F.C.LineTo(30, 30);
    F.C.SetPixel(-1, 0, clRed);
    F.C.SetPixel(5, 0, clRed);
    // Reading outside the image gives 0xFFFFFFFF, a value with a nonzero top byte that none of the
    // plain colours used here has.
    EXPECT_EQ(F.C.Pixel(5, 0), 0xFFFFFFFFu);
    EXPECT_EQ(F.C.Pixel(0, -1), 0xFFFFFFFFu);

    // A default bitmap has no pixels; drawing on it and reading from it must still work.
    TBitmap Empty; // drawing on no pixels at all is harmless
    Empty.Canvas().Rectangle(0, 0, 10, 10);
    Empty.Canvas().TextOut(0, 0, "ON");
    EXPECT_EQ(Empty.Canvas().Pixel(0, 0), 0xFFFFFFFFu);
}

TEST(Canvas, FillRectUsesTheBrushOnlyOverTheQRectsPixels)
{
    TFixture F(12, 16);
    F.C.Brush.Color = RGBColor(207, 0, 0);
    // RectLTRB(3, 3, 9, 14) excludes right and bottom, so (8,13) is filled while (9,3) and (3,14)
    // keep Marker.
    F.C.FillRect(RectLTRB(3, 3, 9, 14));
    ExpectPixels(F.C,
                 {{3, 3, RGBColor(207, 0, 0)},
                  {8, 13, RGBColor(207, 0, 0)},
                  {9, 3, Marker},
                  {3, 14, Marker},
                  {2, 3, Marker}},
                 "FillRect");
    // A clear brush makes FillRect paint nothing at all, whatever its colour.
    F.C.Brush.Style = bsClear;
    F.C.Brush.Color = clBlue;
    F.C.FillRect(QRect(0, 0, 12, 16));
    EXPECT_EQ(F.C.Pixel(0, 0), Marker);
}

// The jumper picture of the setup programs, 43 x 18: plate, cap, pins.
TEST(Canvas, RoundRectAndEllipseFollowTheCentreOfPixelRule)
{
    TFixture F(43, 18);
    TCanvas &C = F.C;
    C.Pen.Color = clGray;
    C.Brush.Color = clGray;
    // Pen and brush both gray, so the whole 43 x 18 image becomes the plate's background.
    C.Rectangle(0, 0, 43, 18);
    C.Pen.Color = clBlack;
    C.Brush.Color = clSilver;
    // With corner size 9 the corners are rounded: (1,1) and (1,2) stay gray, (2,2) is outline, and
    // the last outlined column is 41 and the last outlined row 16.
    C.RoundRect(1, 1, 42, 17, 9, 9);
    ExpectPixels(C,
                 {{1, 1, clGray},
                  {1, 2, clGray},
                  {2, 2, clBlack},
                  {3, 3, clSilver},
                  {1, 9, clBlack},
                  {2, 9, clSilver},
                  {21, 1, clBlack},
                  {21, 2, clSilver},
                  {41, 9, clBlack},
                  {42, 9, clGray},
                  {21, 16, clBlack},
                  {21, 17, clGray},
                  {41, 16, clGray},
                  {40, 15, clBlack},
                  {5, 1, clBlack}},
                 "base plate");

    C.Pen.Style = psClear;
    C.Brush.Color = clYellow;
    // A 6 x 6 bounding box with no pen gives a yellow disc with no outline.
    C.Ellipse(7, 6, 13, 12);
    // A disc 6 across: rows 6 and 11 span columns 8..11, rows 7..10 span 7..12.
    std::set<std::pair<int, int>> Disc;
    for (int Y = 0; Y < 18; ++Y)
        for (int X = 0; X < 43; ++X)
            if (C.Pixel(X, Y) == clYellow)
                Disc.insert({X, Y});
    std::set<std::pair<int, int>> Expected;
    // Rows 6 and 11 hold 4 pixels each and rows 7..10 hold 6 each, 32 pixels in all.
    for (int Y = 6; Y <= 11; ++Y)
        for (int X = (Y == 6 || Y == 11) ? 8 : 7; X <= ((Y == 6 || Y == 11) ? 11 : 12); ++X)
            Expected.insert({X, Y});
    EXPECT_EQ(Disc, Expected);

    // With a pen the outermost pixels of the disc are the outline.
    C.Pen.Style = psSolid;
    C.Brush.Color = clWhite;
    // The outline reaches columns 18 and 23 and rows 6 and 11; the box corner (18,6) lies outside
    // the disc and keeps the plate's silver.
    C.Ellipse(18, 6, 24, 12);
    ExpectPixels(C,
                 {{18, 9, clBlack},
                  {23, 9, clBlack},
                  {21, 6, clBlack},
                  {21, 11, clBlack},
                  {20, 8, clWhite},
                  {21, 9, clWhite},
                  {24, 9, clSilver},
                  {18, 6, clSilver}},
                 "outlined disc");
}

TEST(Canvas, LineToLeavesOutTheEndPointAndMovesThePen)
{
    TFixture F(10, 10);
    // Each LineTo leaves out its end point but the next segment starts there, so (6,1) is drawn by
    // the second line and (6,6) by the third, while the last end point (2,2) stays Marker.
    F.C.MoveTo(1, 1);
    F.C.LineTo(6, 1);
    F.C.LineTo(6, 6);
    F.C.LineTo(2, 2);
    EXPECT_EQ(F.C.PenPos(), QPoint(2, 2));
    ExpectPixels(F.C,
                 {{1, 1, clBlack},
                  {5, 1, clBlack},
                  {6, 1, clBlack},
                  {6, 5, clBlack},
                  {6, 6, clBlack},
                  {4, 4, clBlack},
                  {3, 3, clBlack},
                  {2, 2, Marker},
                  {7, 1, Marker},
                  {6, 7, Marker}},
                 "lines");
    // A clear pen paints nothing, yet LineTo still moves the pen to its end point.
    F.C.Pen.Style = psClear;
    F.C.MoveTo(0, 9);
    F.C.LineTo(9, 9);
    EXPECT_EQ(F.C.Pixel(0, 9), Marker);
    EXPECT_EQ(F.C.PenPos(), QPoint(9, 9));
}

TEST(Canvas, TextOutStartsAtTheTopLeftAndPaintsOnlyFontAndBrushColours)
{
    // bsSolid fills the text cell with the black brush; bsClear leaves the cell's background as
    // Marker.
    for (TBrushStyle Style : {bsSolid, bsClear}) {
        TFixture F(60, 30);
        TCanvas &C = F.C;
        C.Brush = TBrush{clBlack, Style};
        C.Font.Color = clWhite;
        const int W = C.TextWidth("ON"), H = C.TextHeight("ON");
        // More than 6 pixels wide, so "ON" is really laid out.
        ASSERT_GT(W, 6);
        // An 8-point line fits above row 13, where the switch bank's slots begin.
        EXPECT_LE(H, 13);
        C.TextOut(3, 2, "ON");
        // TextOut moves the pen right by the text width and leaves its y unchanged.
        EXPECT_EQ(C.PenPos(), QPoint(3 + W, 2));
        int White = 0;
        for (int Y = 0; Y < 30; ++Y)
            for (int X = 0; X < 60; ++X) {
                const TColor P = C.Pixel(X, Y);
                // The cell is columns 3..3+W-1 and rows 2..2+H-1; anything outside it must stay
                // Marker.
                const bool InCell = X >= 3 && X < 3 + W && Y >= 2 && Y < 2 + H;
                if (!InCell) {
                    ASSERT_EQ(P, Marker) << "outside the cell at " << X << ", " << Y;
                    continue;
                }
                // No antialiasing: every pixel is the font colour or the background.
                const TColor Background = Style == bsSolid ? clBlack : Marker;
                ASSERT_TRUE(P == clWhite || P == Background)
                    << X << ", " << Y << ": " << std::hex << P;
                White += P == clWhite;
            }
        // More than 10 white pixels shows that glyphs were actually drawn.
        EXPECT_GT(White, 10);
    }
}

TEST(Canvas, PixelsAreBgrColoursAndScanLinesAreRgb32)
{
    TBitmap Bmp(3, 2);
    Bmp.Canvas().SetPixel(1, 0, RGBColor(0x12, 0x34, 0x56));
    // The scan line holds 0xAARRGGBB words, so RGBColor(0x12, 0x34, 0x56) reads back as 0x123456
    // once the top byte is masked off.
    EXPECT_EQ(Bmp.ScanLine(0)[1] & 0x00FFFFFFu, 0x123456u);
    Bmp.ScanLine(1)[2] = 0xFFABCDEFu;
    // Writing 0xFFABCDEF gives red 0xAB, green 0xCD and blue 0xEF, whatever the top byte.
    EXPECT_EQ(Bmp.Canvas().Pixel(2, 1), RGBColor(0xAB, 0xCD, 0xEF));
    // A new bitmap starts white.
    EXPECT_EQ(Bmp.Canvas().Pixel(0, 0), clWhite);

    // System colours are resolved from the application palette when drawn.
    const QPalette Saved = QApplication::palette();
    QPalette Pal = Saved;
    Pal.setColor(QPalette::Button, QColor(1, 2, 3));
    QApplication::setPalette(Pal);
    Bmp.Canvas().SetPixel(0, 1, clBtnFace);
    QApplication::setPalette(Saved);
    // clBtnFace was turned into the palette's Button colour when it was drawn, so restoring the
    // palette afterwards leaves (1, 2, 3) in the pixel.
    EXPECT_EQ(Bmp.Canvas().Pixel(0, 1), RGBColor(1, 2, 3));
}

TEST(Canvas, CopyRectCopiesStretchesAndOverlaps)
{
    TBitmap Src(4, 4);
    for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 4; ++X)
            Src.Canvas().SetPixel(X, Y, RGBColor(X * 10, Y * 10, 0));

    TBitmap Dst(8, 8);
    // Dst (1,1) gets Src (2,2) = (20,20,0) and Dst (2,2) gets Src (3,3) = (30,30,0); right and
    // bottom being exclusive, (3,3) stays white.
    Dst.Canvas().CopyRect(RectLTRB(1, 1, 3, 3), Src.Canvas(), RectLTRB(2, 2, 4, 4));
    ExpectPixels(Dst.Canvas(),
                 {{1, 1, RGBColor(20, 20, 0)},
                  {2, 2, RGBColor(30, 30, 0)},
                  {3, 3, clWhite},
                  {0, 0, clWhite}},
                 "copy");

    // The 4 x 4 source is doubled to 8 x 8, so Dst (6,5) shows Src (3,2) = (30,20,0) and Dst (7,7)
    // shows Src (3,3).
    Dst.Canvas().CopyRect(RectLTRB(0, 0, 8, 8), Src.Canvas(), RectLTRB(0, 0, 4, 4));
    ExpectPixels(Dst.Canvas(),
                 {{0, 0, RGBColor(0, 0, 0)},
                  {1, 1, RGBColor(0, 0, 0)},
                  {2, 0, RGBColor(10, 0, 0)},
                  {7, 7, RGBColor(30, 30, 0)},
                  {6, 5, RGBColor(30, 20, 0)}},
                 "stretch");

    // Within one canvas, overlapping areas move as a block.
    Src.Canvas().CopyRect(RectLTRB(1, 0, 4, 1), Src.Canvas(), RectLTRB(0, 0, 3, 1));
    // Each pixel gets the value it held before the copy, the row shifted one place right, not a
    // value already overwritten during the copy.
    ExpectPixels(Src.Canvas(),
                 {{0, 0, RGBColor(0, 0, 0)},
                  {1, 0, RGBColor(0, 0, 0)},
                  {2, 0, RGBColor(10, 0, 0)},
                  {3, 0, RGBColor(20, 0, 0)}},
                 "overlap");
}

TEST(Bitmap, SizeChangesKeepTheSharedAreaAndWhitenTheRest)
{
    TBitmap Bmp;
    EXPECT_EQ(Bmp.Width(), 0);
    // Setting only the width leaves the height at 0.
    Bmp.SetWidth(5); // the old controls size width and height one after another
    EXPECT_EQ(Bmp.Width(), 5);
    EXPECT_EQ(Bmp.Height(), 0);
    Bmp.SetHeight(3);
    ASSERT_EQ(Bmp.Image().size(), QSize(5, 3));
    EXPECT_EQ(Bmp.Image().format(), QImage::Format_RGB32);

    TCanvas *Canvas = &Bmp.Canvas();
    Canvas->Pen.Color = clRed;
    Canvas->Brush.Color = clRed;
    Canvas->Rectangle(0, 0, 5, 3);
    // The shared 3 x 3 area keeps its red; row 3 onwards is new and white, and the same canvas
    // object with the same pen serves the new pixels.
    Bmp.SetSize(3, 6);
    EXPECT_EQ(&Bmp.Canvas(), Canvas);
    EXPECT_EQ(Canvas->Pen.Color, clRed); // the canvas keeps its tools
    ExpectPixels(*Canvas, {{2, 2, clRed}, {2, 3, clWhite}, {0, 5, clWhite}}, "resized");
    Canvas->SetPixel(2, 5, clBlue); // the canvas draws on the new pixels
    // Blue in the scan line's layout is the low byte, 0x0000FF.
    EXPECT_EQ(Bmp.ScanLine(5)[2] & 0xFFFFFFu, 0x0000FFu);
}

TEST(BitBlt, CopiesOneBlockOpaquelyAndOnlyWhatTheSourceHolds)
{
    TBitmap Src(4, 3);
    Src.Canvas().Brush.Color = clNavy;
    Src.Canvas().FillRect(QRect(0, 0, 4, 3));
    // This pixel's top byte is zero, yet after BitBlt the target reads 0xFFFFFFFF at (2,1).
    Src.ScanLine(0)[0] = 0x00FFFFFFu; // a pixel written with a zero top byte stays opaque

    for (QImage::Format Format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32}) {
        QImage Target(10, 10, Format);
        Target.fill(Qt::green);
        {
            QPainter P(&Target);
            P.setRenderHint(QPainter::Antialiasing);
            P.setOpacity(0.5); // a block copy replaces pixels whatever the painter's state
            // A 6 x 6 block is asked for but the source is 4 x 3, so only columns 2..5 and rows
            // 1..3 change; (6,3) and (5,4) stay green.
            BitBlt(P, 2, 1, 6, 6, Src, 0, 0);
            EXPECT_EQ(P.opacity(), 0.5);
        }
        EXPECT_EQ(Target.pixel(2, 1), 0xFFFFFFFFu) << Format;
        // clNavy is (0, 0, 128), the same colour as Qt::darkBlue.
        EXPECT_EQ(Target.pixel(5, 3), QColor(Qt::darkBlue).rgb()) << Format;
        EXPECT_EQ(Target.pixel(6, 3), QColor(Qt::green).rgb()) << Format; // beyond the source
        EXPECT_EQ(Target.pixel(5, 4), QColor(Qt::green).rgb()) << Format;
        EXPECT_EQ(Target.pixel(1, 1), QColor(Qt::green).rgb()) << Format;
    }

    TBitmap Dst(5, 5);
    // A 2 x 2 block from Src (2,1) lands at (1,1)..(2,2); (3,3) is beyond it and stays white.
    BitBlt(Dst.Canvas(), 1, 1, 2, 2, Src.Canvas(), 2, 1);
    ExpectPixels(Dst.Canvas(), {{1, 1, clNavy}, {2, 2, clNavy}, {3, 3, clWhite}, {0, 0, clWhite}},
                 "canvas to canvas");
}
