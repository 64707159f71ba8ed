/*
 * Paints and drives the selector's bevelled panel. Each setter stores its value and repaints,
 * recomputing the content margins when the bevel changes. paintEvent fills the face, draws the
 * bevel rings and centres the caption inside contentsRect(). Presses and releases go to the
 * optional mouse callbacks with the widget-local position.
 */
#include "panel.h"

#include <QMouseEvent>
#include <QPainter>

namespace selector {

TPanel::TPanel(QWidget *Parent) : QWidget(Parent)
{
    // The defaults are a raised bevel one ring wide, so a new panel starts with one-pixel margins.
    UpdateMargins();
}

void TPanel::SetBevelOuter(TBevelCut Value)
{
    if (FBevelOuter == Value)
        return;
    FBevelOuter = Value;
    UpdateMargins();
    update();
}

void TPanel::SetBevelWidth(int Value)
{
    // Widths below 1 are ignored, so the bevel always has at least one ring.
    if (Value < 1 || FBevelWidth == Value)
        return;
    FBevelWidth = Value;
    UpdateMargins();
    update();
}

void TPanel::SetCaption(const QString &Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    update();
}

void TPanel::UpdateMargins()
{
    // bvSpace keeps the margin although paintEvent draws no rings for it; only bvNone gives
    // children the full rectangle.
    const int Margin = FBevelOuter == bvNone ? 0 : FBevelWidth;
    setContentsMargins(Margin, Margin, Margin, Margin);
}

// Rings from the outside in; the top and left edges in one colour, the bottom
// and right edges (with both of their corners) in the other.
void TPanel::DrawBevel(QPainter &Painter, TColor TopLeft, TColor BottomRight) const
{
    const QColor Light = ToQColor(TopLeft);
    const QColor Dark = ToQColor(BottomRight);
    for (int Ring = 0; Ring < FBevelWidth; ++Ring) {
        const int Left = Ring, Top = Ring;
        const int Right = width() - 1 - Ring, Bottom = height() - 1 - Ring;
        // A small panel simply gets fewer rings: drawing stops once the inset reaches its width or
        // height.
        if (Right <= Left || Bottom <= Top)
            break;
        // For a 10 by 10 panel, ring 0 draws light x 0 to 8 on row 0 and y 0 to 8 in column 0,
        // then dark x 0 to 9 on row 9 and y 0 to 9 in column 9.
        Painter.fillRect(Left, Top, Right - Left, 1, Light);
        Painter.fillRect(Left, Top, 1, Bottom - Top, Light);
        Painter.fillRect(Left, Bottom, Right - Left + 1, 1, Dark);
        Painter.fillRect(Right, Top, 1, Bottom - Top + 1, Dark);
    }
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter Painter(this);
    Painter.fillRect(rect(), ToQColor(clBtnFace));
    if (FBevelOuter == bvRaised)
        DrawBevel(Painter, clBtnHighlight, clBtnShadow);
    else if (FBevelOuter == bvLowered)
        DrawBevel(Painter, clBtnShadow, clBtnHighlight);
    if (!FCaption.isEmpty()) {
        Painter.setPen(ToQColor(clBtnText));
        // TextHideMnemonic drops a single ampersand from the caption and draws no underline.
        Painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextHideMnemonic, FCaption);
    }
}

void TPanel::mousePressEvent(QMouseEvent *Event)
{
    if (OnMouseDown) {
        // The floating-point position is rounded to whole pixels before the handler gets it.
        const QPoint At = Event->position().toPoint();
        OnMouseDown(this, Event->button(), Event->modifiers(), At.x(), At.y());
    }
}

void TPanel::mouseReleaseEvent(QMouseEvent *Event)
{
    if (OnMouseUp) {
        const QPoint At = Event->position().toPoint();
        OnMouseUp(this, Event->button(), Event->modifiers(), At.x(), At.y());
    }
}

} // namespace selector
