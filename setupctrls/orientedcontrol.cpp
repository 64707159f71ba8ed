/*
 * Paints by composing the upright picture off-screen at the size it needs and turning it pixel by
 * pixel into the current orientation, then copying it to the widget. A pending size exchange is
 * carried out during the paint, which then triggers one more paint at the new size.
 */
#include "setupctrls/orientedcontrol.h"

#include "platform/bitblt.h"

#include <QPainter>

TOrientedControl::TOrientedControl(QWidget *Parent, int Width, int Height) : QWidget(Parent)
{
    resize(Width, Height);
}

void TOrientedControl::SetOrientation(TOrientationType Value)
{
    if (Value == FOrientation)
        return;
    // Set, not toggled: several crossing moves before a paint give one swap.
    if (Vertical(Value) != Vertical(FOrientation))
        FSizeSwapPending = true;
    FOrientation = Value;
    update();
}

void TOrientedControl::Compose(int W, int H)
{
    FUpImage.SetSize(W, H);
    TCanvas &Canvas = FUpImage.Canvas();
    // The off-screen canvas persists between paints, so a subclass's pen and brush must not leak
    // into the next one.
    const TPen SavedPen = Canvas.Pen;
    const TBrush SavedBrush = Canvas.Brush;
    ComposeUpright(Canvas, W, H);
    Canvas.Pen = SavedPen;
    Canvas.Brush = SavedBrush;
}

void TOrientedControl::Turn()
{
    const int W = FUpImage.Width();
    const int H = FUpImage.Height();
    if (FOrientation == otUp) {
        FImage.SetSize(W, H);
        BitBlt(FImage.Canvas(), 0, 0, W, H, FUpImage.Canvas(), 0, 0);
        return;
    }
    // A quarter turn swaps the dimensions: an upright 53x43 becomes 43x53.
    if (FOrientation == otDown)
        FImage.SetSize(W, H);
    else
        FImage.SetSize(H, W);
    for (int y = 0; y < H; ++y) {
        const uint32_t *Row = FUpImage.ScanLine(y);
        for (int x = 0; x < W; ++x) {
            switch (FOrientation) {
            case otDown:
                FImage.ScanLine(H - 1 - y)[W - 1 - x] = Row[x];
                break;
            case otLeft:
                // Counter-clockwise: the upright top-left pixel (0,0) of a 53-wide picture lands
                // in row 52, column 0, at the bottom-left.
                FImage.ScanLine(W - 1 - x)[y] = Row[x];
                break;
            case otRight:
                // Clockwise: upright (0,0) of a 43-high picture lands in row 0, column 42, at the
                // top-right.
                FImage.ScanLine(x)[H - 1 - y] = Row[x];
                break;
            case otUp:
                break;
            }
        }
    }
}

void TOrientedControl::paintEvent(QPaintEvent *)
{
    const int Wc = width();
    const int Hc = height();
    // A sideways control composes its upright picture with width and height exchanged, so the
    // turned result fills the widget.
    if (Vertical(FOrientation))
        Compose(Wc, Hc);
    else
        Compose(Hc, Wc);
    Turn();

    if (FSizeSwapPending) {
        FSizeSwapPending = false;
        // The new size brings another paint, which composes for it.
        if (FPainted)
            resize(Hc, Wc);
    }

    QPainter Painter(this);
    BitBlt(Painter, 0, 0, width(), height(), FImage, 0, 0);
    FPainted = true;
}
