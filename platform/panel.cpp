/*
 * Paints a panel face, then the outer bevel and, inside what that leaves, the inner bevel, with
 * the caption centred in contentsRect. Every bevel setter goes through BevelsChanged, which makes
 * the contents margins as thick as the bevels, so laid-out children stay inside them. Mouse
 * presses and releases go to OnMouseDown and OnMouseUp when these are set.
 */
#include "platform/panel.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

// Runs BevelsChanged once, so that the default raised outer bevel already reserves its margin.
TPanel::TPanel(QWidget *Parent) : QWidget(Parent) { BevelsChanged(); }

void TPanel::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    update();
}

void TPanel::SetBevelInner(TBevelCut Value)
{
    if (Value == FBevelInner)
        return;
    FBevelInner = Value;
    BevelsChanged();
}

void TPanel::SetBevelOuter(TBevelCut Value)
{
    if (Value == FBevelOuter)
        return;
    FBevelOuter = Value;
    BevelsChanged();
}

void TPanel::SetBevelWidth(int Value)
{
    if (Value < 1 || Value == FBevelWidth)
        return;
    FBevelWidth = Value;
    BevelsChanged();
}

void TPanel::SetCaption(const QString &Value)
{
    if (Value == FCaption)
        return;
    FCaption = Value;
    update();
}

void TPanel::BevelsChanged()
{
    // Each bevel that is not bvNone takes BevelWidth pixels on every side, bvSpace included. A
    // raised outer bevel and a lowered inner one at width 2 give margins of 4.
    const int Margin = (FBevelOuter == bvNone ? 0 : FBevelWidth)
        + (FBevelInner == bvNone ? 0 : FBevelWidth);
    setContentsMargins(Margin, Margin, Margin, Margin);
    update();
}

namespace {

// Draws Width rings of a bevel inside Rect, from the outside in: the top and
// left edges in one colour, the bottom and right edges (with both of their
// corners) in the other. Returns what lies inside the rings.
QRect DrawBevel(QPainter &Painter, QRect Rect, TBevelCut Cut, int Width)
{
    if (Cut == bvNone)
        return Rect;
    const QColor Light = ToQColor(clBtnHighlight);
    const QColor Dark = ToQColor(clBtnShadow);
    const QColor TopLeft = Cut == bvRaised ? Light : Dark;
    const QColor BottomRight = Cut == bvRaised ? Dark : Light;
    // Stops once the rectangle is no more than 1 pixel wide or high, even before Width rings are
    // drawn. bvSpace draws nothing but still shrinks the rectangle by one pixel per ring.
    for (int Ring = 0; Ring < Width && Rect.width() > 1 && Rect.height() > 1; ++Ring) {
        if (Cut != bvSpace) {
            Painter.fillRect(Rect.left(), Rect.top(), Rect.width(), 1, TopLeft);
            Painter.fillRect(Rect.left(), Rect.top(), 1, Rect.height(), TopLeft);
            // The bottom and right edges are drawn after the top and left ones, so they cover the
            // top-right and bottom-left corners.
            Painter.fillRect(Rect.left(), Rect.bottom(), Rect.width(), 1, BottomRight);
            Painter.fillRect(Rect.right(), Rect.top(), 1, Rect.height(), BottomRight);
        }
        Rect.adjust(1, 1, -1, -1);
    }
    return Rect;
}

} // namespace

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter Painter(this);
    Painter.fillRect(rect(), ToQColor(FColor));
    const QRect Inside = DrawBevel(Painter, rect(), FBevelOuter, FBevelWidth);
    DrawBevel(Painter, Inside, FBevelInner, FBevelWidth);
    if (!FCaption.isEmpty()) {
        Painter.setPen(ToQColor(clBtnText));
        Painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextHideMnemonic, FCaption);
    }
}

void TPanel::changeEvent(QEvent *Event)
{
    // System colours follow the palette.
    if (Event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(Event);
}

void TPanel::mousePressEvent(QMouseEvent *Event)
{
    if (!OnMouseDown) {
        QWidget::mousePressEvent(Event);
        return;
    }
    const QPoint At = Event->position().toPoint();
    // With a handler set, the press is not passed on to QWidget and so does not reach the parent.
    OnMouseDown(this, Event->button(), Event->modifiers(), At.x(), At.y());
}

void TPanel::mouseReleaseEvent(QMouseEvent *Event)
{
    if (!OnMouseUp) {
        QWidget::mouseReleaseEvent(Event);
        return;
    }
    const QPoint At = Event->position().toPoint();
    OnMouseUp(this, Event->button(), Event->modifiers(), At.x(), At.y());
}
