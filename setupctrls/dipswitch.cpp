#include "setupctrls/dipswitch.h"

#include "platform/canvas.h"
#include "platform/fonts.h"

#include <QImage>

namespace {

// The bit of Value that switch Position (1-based from the left) of a bank of
// N switches carries; banks wider than Value have no bit for their leftmost
// switches.
uint32_t BitOf(int N, int Position)
{
    const int Bit = N - Position;
    return Bit < TDipSwitch::MaxBits ? uint32_t(1) << Bit : 0;
}

// Keeps the rightmost N characters of Text, padded with "0" at the left.
QString FitToBank(QString Text, int N)
{
    if (Text.size() > N)
        Text.remove(0, Text.size() - N);
    while (Text.size() < N)
        Text.prepend(QLatin1Char('0'));
    return Text;
}

} // namespace

TDipSwitch::TDipSwitch(QWidget *Parent) : TOrientedControl(Parent, 53, 43) {}

void TDipSwitch::SetSwitchColor(TColor Value)
{
    if (Value == FSwitchColor)
        return;
    FSwitchColor = Value;
    update();
}

void TDipSwitch::SetNumSwitches(uint8_t Value)
{
    if (Value == FNumSwitches)
        return;
    FNumSwitches = Value;
    // The string is stored before the normalising write, which only stores
    // when the value changes: growing "101" to five switches keeps Value 5
    // and must still show "00101".
    FBinaryValueStr = FitToBank(FBinaryValueStr, FNumSwitches);
    if (FNumSwitches == 0)
        FValue = 0;
    else
        SetBinaryValueStr(FBinaryValueStr);
    update();
}

void TDipSwitch::SetValue(uint32_t Value)
{
    if (Value == FValue)
        return;
    const int N = FNumSwitches;
    FValue = N == 0 ? 0 : Value;
    QString Text(N, QLatin1Char('0'));
    for (int i = 0; i < N; ++i)
        if (FValue & BitOf(N, i + 1))
            Text[i] = QLatin1Char('1');
    FBinaryValueStr = Text;
    // Clears the bits above the bank.
    SetBinaryValueStr(Text);
    update();
}

void TDipSwitch::SetBinaryValueStr(const QString &Value)
{
    QString Text;
    for (QChar C : Value)
        if (C == QLatin1Char('0') || C == QLatin1Char('1'))
            Text.append(C);
    if (Text.isEmpty())
        return;
    const int N = FNumSwitches;
    Text = FitToBank(Text, N);
    uint32_t V = 0;
    for (int p = 1; p <= N; ++p)
        if (Text[p - 1] == QLatin1Char('1'))
            V |= BitOf(N, p);
    if (V == FValue)
        return;
    FValue = V;
    FBinaryValueStr = Text;
    update();
}

bool TDipSwitch::SwitchOn(int Index) const { return FValue & BitOf(FNumSwitches, Index + 1); }

void TDipSwitch::DrawLabel(TCanvas &Canvas)
{
    Canvas.Font = TFont(OldFontPt(QStringLiteral("MS Sans Serif"), 8), clWhite);
    Canvas.Brush.Style = bsClear;
    Canvas.TextOut(0, 0, QStringLiteral("ON"));
    Canvas.Brush.Style = bsSolid;
}

void TDipSwitch::PreloadLabelFont()
{
    QImage Scratch(16, 16, QImage::Format_RGB32);
    TCanvas Canvas(&Scratch);
    DrawLabel(Canvas);
}

void TDipSwitch::ComposeUpright(TCanvas &Canvas, int W, int H)
{
    Canvas.Pen.Color = clBlack;
    Canvas.Pen.Style = psSolid;
    Canvas.Brush.Color = clBlack;
    Canvas.Brush.Style = bsSolid;
    Canvas.Rectangle(0, 0, W, H);

    DrawLabel(Canvas);

    const int N = FNumSwitches;
    // A bank without switches has no slots to lay out.
    if (N == 0)
        return;
    const int e = (W - 3) / (N + 1);
    const int g = (W - 3 - N * e) / N;
    const int q = (H - 16) / 2;
    const int k = (85 * q) / 100;
    const auto X = [e, g](int i) { return i * (e + g) + g + 1; };

    Canvas.Brush.Color = clGray;
    for (int i = 0; i < N; ++i)
        Canvas.Rectangle(X(i), 13, X(i) + e, H - 3);

    Canvas.Brush.Color = FSwitchColor;
    for (int i = 0; i < N; ++i) {
        if (SwitchOn(i))
            Canvas.Rectangle(X(i), 13, X(i) + e, 13 + k);
        else
            Canvas.Rectangle(X(i), H - 3 - k, X(i) + e, H - 3);
    }
}
