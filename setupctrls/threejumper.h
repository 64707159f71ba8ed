#pragma once
// TThreeJumper: a three-pin jumper header as it sits on the board, with a cap
// that joins the middle pin to the left or the right pin, or no cap. Each
// click moves the cap to its next position and then raises OnClick, so the
// program can bring its other controls in step. "Left" and "right" refer to
// the upright picture; a turned jumper keeps its state.

#include "setupctrls/orientedcontrol.h"

#include "platform/colors.h"

#include <cstdint>
#include <functional>

enum TJumperState : uint8_t {
    jsOpen,  // no cap
    jsLeft,  // cap over the left and the middle pin
    jsRight, // cap over the middle and the right pin
};

enum TBorderStyle : uint8_t { bsNone, bsSingle };

class TThreeJumper : public TOrientedControl {
    Q_OBJECT
    Q_PROPERTY(TJumperState JumperState READ JumperState WRITE SetJumperState)
    Q_PROPERTY(TColor BaseColor READ BaseColor WRITE SetBaseColor)
    Q_PROPERTY(TColor PinColor READ PinColor WRITE SetPinColor)
    Q_PROPERTY(TColor JumperColor READ JumperColor WRITE SetJumperColor)
    Q_PROPERTY(TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(bool AllowOpen READ AllowOpen WRITE SetAllowOpen)

public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    explicit TThreeJumper(QWidget *Parent = nullptr);

    // Writing jsOpen while AllowOpen is False is refused silently.
    TJumperState JumperState() const { return FJumperState; }
    void SetJumperState(TJumperState Value);

    TColor BaseColor() const { return FBaseColor; }
    void SetBaseColor(TColor Value);
    TColor PinColor() const { return FPinColor; }
    void SetPinColor(TColor Value);
    TColor JumperColor() const { return FJumperColor; }
    void SetJumperColor(TColor Value);

    // bsSingle outlines the base plate in black; the cap is always outlined.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);

    // Turning it off while the cap is off puts the cap on the left.
    bool AllowOpen() const { return FAllowOpen; }
    void SetAllowOpen(bool Value);

    // Raised after a click has moved the cap, so a handler sees the new state.
    TNotifyEvent OnClick;

    // Moves the cap on (open, left, right, open ... or left, right, left ...
    // without AllowOpen), then raises OnClick.
    virtual void Click();

protected:
    void ComposeUpright(TCanvas &Canvas, int W, int H) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private:
    TColor BackgroundColor() const;

    TJumperState FJumperState = jsOpen;
    TColor FBaseColor = clGray;
    TColor FJumperColor = clMaroon;
    TColor FPinColor = clYellow;
    TBorderStyle FBorderStyle = bsSingle;
    bool FAllowOpen = true;
    bool FPressed = false;
};
