/*
 * Draws a three-pin jumper and moves its cap on each left-button click made inside it. Every
 * setter repaints only when its value changes. ComposeUpright paints the base plate, the cap and
 * the pins from the current state and colours.
 */
#include "setupctrls/threejumper.h"

#include "setupctrls/radiopanel.h"

#include "platform/sysutils.h"

#include <QMouseEvent>

#include <algorithm>
#include <cstring>

TThreeJumper::TThreeJumper(QWidget *Parent) : TOrientedControl(Parent, 43, 18) {}

void TThreeJumper::SetJumperState(TJumperState Value)
{
    // An unchanged value returns before update(), so writing the current state repaints nothing.
    if (Value == FJumperState)
        return;
    if (Value == jsOpen && !FAllowOpen)
        return;
    FJumperState = Value;
    update();
}

void TThreeJumper::SetBaseColor(TColor Value)
{
    if (Value == FBaseColor)
        return;
    FBaseColor = Value;
    update();
}

void TThreeJumper::SetPinColor(TColor Value)
{
    if (Value == FPinColor)
        return;
    FPinColor = Value;
    update();
}

void TThreeJumper::SetJumperColor(TColor Value)
{
    if (Value == FJumperColor)
        return;
    FJumperColor = Value;
    update();
}

void TThreeJumper::SetBorderStyle(TBorderStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    update();
}

void TThreeJumper::SetAllowOpen(bool Value)
{
    if (Value == FAllowOpen)
        return;
    FAllowOpen = Value;
    if (!FAllowOpen && FJumperState == jsOpen)
        SetJumperState(jsLeft);
    update();
}

void TThreeJumper::Click()
{
    switch (FJumperState) {
    case jsOpen:
        SetJumperState(jsLeft);
        break;
    case jsLeft:
        SetJumperState(jsRight);
        break;
    case jsRight:
        SetJumperState(FAllowOpen ? jsOpen : jsLeft);
        break;
    }
    // An empty std::function is skipped, since calling one would throw bad_function_call.
    if (OnClick)
        OnClick(this);
}

// A click is the primary button pressed and released over the control.
void TThreeJumper::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton)
        FPressed = true;
    TOrientedControl::mousePressEvent(Event);
}

void TThreeJumper::mouseReleaseEvent(QMouseEvent *Event)
{
    // Read before it is cleared, because a click needs a press that began on this control.
    const bool WasPressed = FPressed;
    if (Event->button() == Qt::LeftButton) {
        FPressed = false;
        // Releasing outside the control drops the click, and any left release disarms it.
        if (WasPressed && rect().contains(Event->position().toPoint()))
            Click();
    }
    TOrientedControl::mouseReleaseEvent(Event);
}

// On a radio panel the jumper takes the panel's colour, elsewhere the button
// face. Only the radio panel class itself counts, not a class derived from it.
TColor TThreeJumper::BackgroundColor() const
{
    QWidget *P = parentWidget();
    if (P && std::strcmp(P->metaObject()->className(), "TRadioPanel") == 0)
        return static_cast<const TRadioPanel *>(P)->Color();
    return clBtnFace;
}

void TThreeJumper::ComposeUpright(TCanvas &Canvas, int W, int H)
{
    const TColor Background = BackgroundColor();
    Canvas.Pen.Style = psSolid;
    Canvas.Pen.Color = Background;
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = Background;
    Canvas.Rectangle(0, 0, W, H);

    // Worked for 43 by 18: P = Round(41 / 4.5) + 1 = 10, cx = 21, cy = 9, r = min(Round(16 / 4), 9
    // / 3) = 3 and J = 21 - 10 + 2 = 13, so the pins sit at x 10, 21 and 33.
    const int P = int(platform::Round((W - 2) / 4.5)) + 1;
    const int cx = W / 2;
    const int cy = H / 2;
    const int r = std::min(int(platform::Round((H - 2) / 4.0)), (P - 1) / 3);
    const int J = cx - P + 2;

    Canvas.Pen.Color = FBorderStyle == bsSingle ? clBlack : FBaseColor;
    Canvas.Brush.Color = FBaseColor;
    // The corner diameter is H / 2, which is 9 for H = 18; with bsNone the outline takes the base
    // colour and cannot be seen.
    Canvas.RoundRect(1, 1, W - 1, H - 1, H / 2, H / 2);

    Canvas.Pen.Color = clBlack;
    Canvas.Brush.Color = FJumperColor;
    // With the numbers above, the left cap spans 0 to 27 over the pins at 10 and 21, and the right
    // cap spans 15 to 43 over 21 and 33; jsOpen draws no cap.
    if (FJumperState == jsLeft)
        Canvas.Rectangle(0, 0, cx + J / 2, H);
    else if (FJumperState == jsRight)
        Canvas.Rectangle(cx - J / 2, 0, W, H);

    // After the cap, so the pins under it stay visible.
    Canvas.Pen.Style = psClear;
    Canvas.Brush.Color = FPinColor;
    Canvas.Ellipse(P - r, cy - r, P + r, cy + r);
    Canvas.Ellipse(cx - r, cy - r, cx + r, cy + r);
    Canvas.Ellipse(W - P - r, cy - r, W - P + r, cy + r);
}
