#include "setupctrls/radiopanel.h"

#include <QApplication>
#include <QPainter>

TRadioPanel::TRadioPanel(QWidget *Parent)
    : QWidget(Parent)
{
    resize(194, 100);
    // Hidden until a popup takes the panel in; hide() also keeps it hidden
    // when its parent window is shown.
    hide();
    connect(qApp, &QApplication::focusChanged, this, &TRadioPanel::FocusChanged);
}

void TRadioPanel::SetFinalAnchors(TAnchors Value)
{
    if (FInPopup)
        FAnchors = Value;
    FFinalAnchors = Value;
}

void TRadioPanel::MoveIntoPopup()
{
    FAnchors = FFinalAnchors;
    FInPopup = true;
}

void TRadioPanel::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    update();
}

void TRadioPanel::SetBevelInner(TBevelCut Value)
{
    if (Value == FBevelInner)
        return;
    FBevelInner = Value;
    update();
}

void TRadioPanel::SetBevelOuter(TBevelCut Value)
{
    if (Value == FBevelOuter)
        return;
    FBevelOuter = Value;
    update();
}

void TRadioPanel::SetBevelWidth(int Value)
{
    if (Value == FBevelWidth || Value < 1)
        return;
    FBevelWidth = Value;
    update();
}

// A bevel is a frame of Width pixels: light above and left, dark below and
// right when raised, the other way round when lowered.
static QRect DrawBevel(QPainter &Painter, QRect Rect, TBevelCut Cut, int Width)
{
    if (Cut == bvNone)
        return Rect;
    const QColor Light = ToQColor(ColorToRGB(clBtnHighlight));
    const QColor Dark = ToQColor(ColorToRGB(clBtnShadow));
    const QColor TopLeft = Cut == bvRaised ? Light : Dark;
    const QColor BottomRight = Cut == bvRaised ? Dark : Light;
    for (int i = 0; i < Width; ++i) {
        if (Cut != bvSpace) {
            Painter.fillRect(Rect.left(), Rect.top(), Rect.width(), 1, TopLeft);
            Painter.fillRect(Rect.left(), Rect.top(), 1, Rect.height(), TopLeft);
            Painter.fillRect(Rect.left(), Rect.bottom(), Rect.width(), 1, BottomRight);
            Painter.fillRect(Rect.right(), Rect.top(), 1, Rect.height(), BottomRight);
        }
        Rect.adjust(1, 1, -1, -1);
    }
    return Rect;
}

void TRadioPanel::paintEvent(QPaintEvent *)
{
    QPainter Painter(this);
    Painter.fillRect(rect(), ToQColor(ColorToRGB(FColor)));
    const QRect Inside = DrawBevel(Painter, rect(), FBevelOuter, FBevelWidth);
    DrawBevel(Painter, Inside, FBevelInner, FBevelWidth);
}

void TRadioPanel::changeEvent(QEvent *Event)
{
    // System colours follow the palette.
    if (Event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(Event);
}

void TRadioPanel::FocusChanged(QWidget *Old, QWidget *Now)
{
    const auto Inside = [this](QWidget *W) { return W && (W == this || isAncestorOf(W)); };
    const bool WasInside = Inside(Old);
    const bool IsInside = Inside(Now);
    if (IsInside && !WasInside && OnEnter)
        OnEnter(this);
    else if (WasInside && !IsInside && OnExit)
        OnExit(this);
}
