#pragma once
// TDipSwitch: a passive picture of a bank of slide DIP switches. The bank
// shows a value with one bit per switch: the leftmost switch of the upright
// picture carries the most significant bit, and a set bit draws that switch's
// knob at the end of its slot next to the "ON" mark. It takes no input.

#include "setupctrls/orientedcontrol.h"

#include "platform/colors.h"

#include <QString>

#include <cstdint>

class TDipSwitch : public TOrientedControl {
    Q_OBJECT
    Q_PROPERTY(TColor SwitchColor READ SwitchColor WRITE SetSwitchColor)
    Q_PROPERTY(uint8_t NumSwitches READ NumSwitches WRITE SetNumSwitches)
    Q_PROPERTY(QString BinaryValueStr READ BinaryValueStr WRITE SetBinaryValueStr)
    Q_PROPERTY(uint32_t Value READ Value WRITE SetValue)

public:
    explicit TDipSwitch(QWidget *Parent = nullptr);

    TColor SwitchColor() const { return FSwitchColor; }
    void SetSwitchColor(TColor Value);

    // Growing the bank adds switches that are off at the left and keeps the
    // value; shrinking it drops the leftmost, most significant switches.
    uint8_t NumSwitches() const { return FNumSwitches; }
    void SetNumSwitches(uint8_t Value);

    // One "0"/"1" per switch, leftmost first. A write keeps only the 0s and
    // 1s, then the rightmost NumSwitches of them, padded with 0s at the left;
    // a string without any 0 or 1 changes nothing.
    const QString &BinaryValueStr() const { return FBinaryValueStr; }
    void SetBinaryValueStr(const QString &Value);

    // Bits at NumSwitches and above are dropped: 13 on three switches is 5.
    uint32_t Value() const { return FValue; }
    void SetValue(uint32_t Value);

    // At most this many switches carry a bit of Value.
    static constexpr int MaxBits = 32;

    // Draws the "ON" label once on a scratch image: the label's unsmoothed
    // font is used nowhere else, and its first use looks it up in the font
    // database and renders its glyphs.
    static void PreloadLabelFont();

protected:
    void ComposeUpright(TCanvas &Canvas, int W, int H) override;

private:
    bool SwitchOn(int Index) const;
    static void DrawLabel(TCanvas &Canvas);

    uint8_t FNumSwitches = 3;
    uint32_t FValue = 0;
    QString FBinaryValueStr = QStringLiteral("000");
    TColor FSwitchColor = clWhite;
};
