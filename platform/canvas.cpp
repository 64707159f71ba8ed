/*
 * Draws on a TCanvas's QImage pixel by pixel for shapes, lines and flood fill, and through
 * QPainter only for text and block copies, with antialiasing off in both. Rectangle, RoundRect and
 * Ellipse all end in DrawShape, which tests each pixel of the clipped box against a TShape for
 * membership and outline. Lines plot a square pen at each Bresenham step through FillSpan, which
 * clips every write. Pen, Brush and Font are read and colours converted at each call, so a change
 * applies from the next call on.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QFontMetrics>
#include <QPainter>

#include "platform/fonts.h"

namespace {

// The font as this canvas draws it: glyphs without antialiasing, so that
// every painted pixel has the font colour.
QFont DrawingFont(const QFont &Font)
{
    QFont F(Font);
    // Both flags are cleared because either kind of antialiasing would paint edge pixels in mixed
    // colours that a pixel probe would not match.
    F.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    return F;
}

// A box (L, T) - (R, B), right and bottom exclusive, whose corners are cut by
// quarter ellipses with radii A and B; A = B = 0 is the plain box.
struct TShape {
    // Bt is the exclusive bottom; A and B are the semi-axes of the corner ellipse, 0 for square
    // corners.
    int L, T, R, Bt;
    double A, B;

    bool Contains(int X, int Y) const
    {
        if (X < L || X >= R || Y < T || Y >= Bt)
            return false;
        if (A <= 0 || B <= 0)
            return true;
        // The pixel centre is compared with the nearest point of the box shrunk by A and B, so
        // only corner pixels meet the ellipse test. For Ellipse(7, 6, 13, 12), A = B = 3: pixel
        // (7, 9) has centre (7.5, 9.5) and nearest point (10, 9), giving 0.69 + 0.03 <= 1, inside;
        // pixel (7, 6) gives 0.69 + 0.69, outside.
        const double PX = X + 0.5, PY = Y + 0.5;
        const double CX = std::clamp(PX, L + A, R - A);
        const double CY = std::clamp(PY, T + B, Bt - B);
        const double DX = (PX - CX) / A, DY = (PY - CY) / B;
        return DX * DX + DY * DY <= 1.0;
    }

    bool OnOutline(int X, int Y, int Width) const
    {
        // Any direction reaching outside within Width steps makes an outline pixel, which thickens
        // the outline inward: with Width 2 on Rectangle(0, 0, 10, 10), columns 0 and 1 are outline
        // and column 2 is not.
        for (int K = 1; K <= Width; ++K)
            if (!Contains(X - K, Y) || !Contains(X + K, Y) || !Contains(X, Y - K)
                || !Contains(X, Y + K))
                return true;
        return false;
    }
};

} // namespace

TFont::TFont() : QFont(OldFont(QStringLiteral("MS Sans Serif"), -11)) {}

TFont::TFont(const QFont &Font, TColor Color) : QFont(Font), Color(Color) {}

TCanvas::TCanvas(QImage *Target) : FImage(Target) {}

void TCanvas::FillSpan(int Y, int XFrom, int XTo, uint32_t Pixel)
{
    // XTo is inclusive; a row outside the image, or a span clipped to nothing, writes nothing.
    if (Y < 0 || Y >= Height())
        return;
    XFrom = std::max(XFrom, 0);
    XTo = std::min(XTo, Width() - 1);
    if (XFrom > XTo)
        return;
    uint32_t *Line = reinterpret_cast<uint32_t *>(FImage->scanLine(Y));
    std::fill(Line + XFrom, Line + XTo + 1, Pixel);
}

void TCanvas::DrawShape(int X1, int Y1, int X2, int Y2, int RW, int RH)
{
    if (X1 > X2)
        std::swap(X1, X2);
    if (Y1 > Y2)
        std::swap(Y1, Y2);
    // Swapping first makes corner order irrelevant; a box with no width or height draws nothing.
    if (X1 == X2 || Y1 == Y2 || FImage->isNull())
        return;
    const bool DrawPen = Pen.Style != psClear && Pen.Width > 0;
    const bool DrawBrush = Brush.Style != bsClear;
    if (!DrawPen && !DrawBrush)
        return;
    const uint32_t PenPixel = ColorToPixel(Pen.Color);
    const uint32_t BrushPixel = ColorToPixel(Brush.Color);
    // Radii are clamped to the box and halved into semi-axes, so Ellipse's full width and height
    // make the four corners join into one ellipse.
    RW = std::clamp(std::abs(RW), 0, X2 - X1);
    RH = std::clamp(std::abs(RH), 0, Y2 - Y1);
    const TShape Shape{X1, Y1, X2, Y2, RW / 2.0, RH / 2.0};

    // Only the part of the box inside the image is visited, while Contains still uses the
    // unclipped box, so an outline lying off the image is not moved onto its edge.
    const int YFrom = std::max(Y1, 0), YTo = std::min(Y2, Height());
    const int XFrom = std::max(X1, 0), XTo = std::min(X2, Width());
    for (int Y = YFrom; Y < YTo; ++Y) {
        uint32_t *Line = reinterpret_cast<uint32_t *>(FImage->scanLine(Y));
        for (int X = XFrom; X < XTo; ++X) {
            if (!Shape.Contains(X, Y))
                continue;
            // An outline pixel takes the pen colour even under a solid brush; without a pen the
            // brush covers the outline pixels too.
            if (DrawPen && Shape.OnOutline(X, Y, Pen.Width))
                Line[X] = PenPixel;
            else if (DrawBrush)
                Line[X] = BrushPixel;
        }
    }
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) { DrawShape(X1, Y1, X2, Y2, 0, 0); }

void TCanvas::Rectangle(const QRect &R)
{
    const QRect N = R.normalized();
    // QRect's right and bottom are inclusive, so adding 1 gives the exclusive coordinates
    // DrawShape takes.
    Rectangle(N.left(), N.top(), N.right() + 1, N.bottom() + 1);
}

void TCanvas::FillRect(const QRect &R)
{
    if (Brush.Style == bsClear)
        return;
    const QRect N = R.normalized();
    const uint32_t Pixel = ColorToPixel(Brush.Color);
    for (int Y = N.top(); Y <= N.bottom(); ++Y)
        FillSpan(Y, N.left(), N.right(), Pixel);
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int W, int H)
{
    DrawShape(X1, Y1, X2, Y2, W, H);
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2)
{
    DrawShape(X1, Y1, X2, Y2, std::abs(X2 - X1), std::abs(Y2 - Y1));
}

void TCanvas::Ellipse(const QRect &R)
{
    const QRect N = R.normalized();
    Ellipse(N.left(), N.top(), N.right() + 1, N.bottom() + 1);
}

void TCanvas::MoveTo(int X, int Y) { FPenPos = QPoint(X, Y); }

void TCanvas::PlotPen(int X, int Y, uint32_t Pixel)
{
    const int W = std::max(Pen.Width, 1);
    // The W x W square is centred on the point, and the extra pixel of an even width goes right
    // and down: W = 3 covers X-1..X+1, W = 2 covers X..X+1.
    const int X0 = X - (W - 1) / 2, Y0 = Y - (W - 1) / 2;
    for (int Row = Y0; Row < Y0 + W; ++Row)
        FillSpan(Row, X0, X0 + W - 1, Pixel);
}

void TCanvas::LineTo(int X, int Y)
{
    const QPoint From = FPenPos;
    // The pen position moves before the early return, so a following LineTo starts here even when
    // nothing was drawn.
    FPenPos = QPoint(X, Y);
    if (Pen.Style == psClear || FImage->isNull())
        return;
    const uint32_t Pixel = ColorToPixel(Pen.Color);
    int CX = From.x(), CY = From.y();
    const int DX = std::abs(X - CX), DY = -std::abs(Y - CY);
    const int SX = CX < X ? 1 : -1, SY = CY < Y ? 1 : -1;
    int Err = DX + DY;
    // The loop stops on reaching the end, so the end is never plotted. From (0, 0) to (3, 1): DX =
    // 3, DY = -1, Err starts at 2, and the loop plots (0, 0), (1, 0), (2, 1).
    while (CX != X || CY != Y) {
        PlotPen(CX, CY, Pixel);
        const int E2 = 2 * Err;
        if (E2 >= DY) {
            Err += DY;
            CX += SX;
        }
        if (E2 <= DX) {
            Err += DX;
            CY += SY;
        }
    }
}

void TCanvas::TextOut(int X, int Y, const QString &Text)
{
    const QFont F = DrawingFont(Font);
    const QFontMetrics Metrics(F, FImage);
    const int W = Metrics.horizontalAdvance(Text);
    // The pen position moves by the advance even when the null or empty check below paints
    // nothing.
    FPenPos = QPoint(X + W, Y);
    if (FImage->isNull() || Text.isEmpty())
        return;
    if (Brush.Style != bsClear)
        FillRect(QRect(X, Y, W, Metrics.height()));
    QPainter P(FImage);
    P.setRenderHint(QPainter::Antialiasing, false);
    P.setRenderHint(QPainter::TextAntialiasing, false);
    P.setFont(F);
    P.setPen(ToQColor(Font.Color));
    // drawText takes the baseline, so adding the ascent puts the top of the text cell at Y, where
    // the brush fill above begins.
    P.drawText(X, Y + Metrics.ascent(), Text);
}

int TCanvas::TextWidth(const QString &Text) const
{
    return QFontMetrics(DrawingFont(Font), FImage).horizontalAdvance(Text);
}

int TCanvas::TextHeight(const QString &) const
{
    // Text is not used: every string gets the font's line height.
    return QFontMetrics(DrawingFont(Font), FImage).height();
}

TColor TCanvas::Pixel(int X, int Y) const
{
    if (X < 0 || Y < 0 || X >= Width() || Y >= Height())
        return 0xFFFFFFFFu;
    return PixelToColor(reinterpret_cast<const uint32_t *>(FImage->constScanLine(Y))[X]);
}

void TCanvas::SetPixel(int X, int Y, TColor Color)
{
    if (X < 0 || Y < 0 || X >= Width() || Y >= Height())
        return;
    reinterpret_cast<uint32_t *>(FImage->scanLine(Y))[X] = ColorToPixel(Color);
}

void TCanvas::CopyRect(const QRect &DestRect, const TCanvas &Source, const QRect &SourceRect)
{
    const QRect D = DestRect.normalized(), S = SourceRect.normalized();
    if (FImage->isNull() || Source.Image().isNull() || D.isEmpty() || S.isEmpty())
        return;
    // A copy within one image goes through a temporary so that overlapping
    // areas are read before they are written.
    const QImage Src = (&Source == this) ? Source.Image().copy(S) : QImage();
    const QRect SrcRect = (&Source == this) ? QRect(QPoint(0, 0), S.size()) : S;
    QPainter P(FImage);
    // Source composition replaces destination pixels instead of blending; with smoothing off, a
    // stretch takes the nearest pixel.
    P.setCompositionMode(QPainter::CompositionMode_Source);
    P.setRenderHint(QPainter::SmoothPixmapTransform, false);
    P.drawImage(D, (&Source == this) ? Src : Source.Image(), SrcRect);
}

void TCanvas::FloodFill(int X, int Y)
{
    if (X < 0 || Y < 0 || X >= Width() || Y >= Height() || Brush.Style == bsClear)
        return;
    auto At = [this](int PX, int PY) -> uint32_t & {
        return reinterpret_cast<uint32_t *>(FImage->scanLine(PY))[PX];
    };
    // The top byte is forced on, so pixels that differ only there count as one colour.
    const uint32_t Target = At(X, Y) | 0xFF000000u;
    const uint32_t Fill = ColorToPixel(Brush.Color);
    // Without this check, filled pixels would still match Target and be pushed again without end.
    if (Target == Fill)
        return;
    // An explicit stack replaces recursion. Points off the image are dropped when popped, and a
    // filled pixel no longer matches, so each pixel is filled once.
    std::vector<QPoint> Stack{QPoint(X, Y)};
    while (!Stack.empty()) {
        const QPoint Pt = Stack.back();
        Stack.pop_back();
        if (Pt.x() < 0 || Pt.y() < 0 || Pt.x() >= Width() || Pt.y() >= Height())
            continue;
        uint32_t &Px = At(Pt.x(), Pt.y());
        if ((Px | 0xFF000000u) != Target)
            continue;
        Px = Fill;
        Stack.push_back(Pt + QPoint(1, 0));
        Stack.push_back(Pt - QPoint(1, 0));
        Stack.push_back(Pt + QPoint(0, 1));
        Stack.push_back(Pt - QPoint(0, 1));
    }
}
