#pragma once
// TOrientedControl: the drawing mechanism shared by the drawn board parts
// (DIP switch bank, three-pin jumper). The picture is composed upright in an
// off-screen bitmap, turned into the control's orientation and copied to the
// screen in one block per paint, so a half-drawn part is never visible.
//
// Width and Height always describe the turned picture. A move of Orientation
// between the vertical pair (otUp, otDown) and the horizontal pair (otLeft,
// otRight) marks the size for an exchange, which the next paint performs if
// the control has been painted before; moves made before the first paint
// (while a form is being built, where the stored size already fits) never
// change the size.

#include "platform/bitmap.h"

#include <QWidget>

#include <cstdint>

// The side that the top of the upright picture faces.
enum TOrientationType : uint8_t {
    otUp,    // upright
    otDown,  // turned by 180 degrees
    otLeft,  // turned by 90 degrees counter-clockwise
    otRight, // turned by 90 degrees clockwise
};

class TOrientedControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TOrientationType Orientation READ Orientation WRITE SetOrientation)

public:
    TOrientationType Orientation() const { return FOrientation; }
    void SetOrientation(TOrientationType Value);

    // The finished picture of the last paint, in the current orientation.
    const TBitmap &Image() const { return FImage; }
    bool Painted() const { return FPainted; }
    bool SizeSwapPending() const { return FSizeSwapPending; }

protected:
    TOrientedControl(QWidget *Parent, int Width, int Height);

    // Draws the upright picture, W x H, on Canvas. The canvas's pen and brush
    // are restored afterwards.
    virtual void ComposeUpright(TCanvas &Canvas, int W, int H) = 0;

    void paintEvent(QPaintEvent *Event) override;

private:
    static bool Vertical(TOrientationType Value) { return Value == otUp || Value == otDown; }
    void Compose(int W, int H);
    void Turn();

    TOrientationType FOrientation = otUp;
    TBitmap FImage;
    TBitmap FUpImage;
    bool FSizeSwapPending = false;
    bool FPainted = false;
};
