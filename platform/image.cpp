/*
 * A picture control that paints its QImage either plain or stretched, and places itself in its
 * parent according to Align. Setting the picture or AutoSize calls AdjustSize, which takes the
 * picture's size and then calls Realign. Realign also runs when the parent is resized or its
 * contents margins change, through the event filter. Mouse presses and releases go to the optional
 * callbacks.
 */
#include "image.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget *Parent) : QWidget(Parent)
{
    // The parent's resizes and margin changes move an aligned image.
    if (Parent)
        Parent->installEventFilter(this);
}

void TImage::SetPicture(const QImage &Picture)
{
    FPicture = Picture;
    AdjustSize();
    update();
}

void TImage::SetStretch(bool Value)
{
    if (FStretch == Value)
        return;
    FStretch = Value;
    update();
}

void TImage::SetAutoSize(bool Value)
{
    if (FAutoSize == Value)
        return;
    FAutoSize = Value;
    AdjustSize();
}

void TImage::SetAlign(TAlign Value)
{
    if (FAlign == Value)
        return;
    FAlign = Value;
    Realign();
}

void TImage::AdjustSize()
{
    // A null picture leaves the size alone, so clearing the picture does not collapse the control.
    if (FAutoSize && !FPicture.isNull())
        resize(FPicture.size());
    Realign();
}

void TImage::Realign()
{
    QWidget *Parent = parentWidget();
    if (!Parent || FAlign == alNone)
        return;
    // Aligned edges follow contentsRect, so the parent's margins stay clear; the side that Align
    // does not fix keeps the control's current size.
    const QRect Area = Parent->contentsRect();
    QRect Place = geometry();
    switch (FAlign) {
    case alNone:
        return;
    case alTop:
        Place = QRect(Area.left(), Area.top(), Area.width(), height());
        break;
    case alBottom:
        // QRect::bottom() is top + height - 1, hence the + 1: an area with top 0 and height 100
        // and a 20-pixel control give a top of 80.
        Place = QRect(Area.left(), Area.bottom() + 1 - height(), Area.width(), height());
        break;
    case alLeft:
        Place = QRect(Area.left(), Area.top(), width(), Area.height());
        break;
    case alRight:
        Place = QRect(Area.right() + 1 - width(), Area.top(), width(), Area.height());
        break;
    case alClient:
        Place = Area;
        break;
    }
    setGeometry(Place);
}

bool TImage::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == parentWidget()
        && (Event->type() == QEvent::Resize || Event->type() == QEvent::ContentsRectChange))
        Realign();
    // The event is not consumed, so the parent still handles its own resize.
    return QWidget::eventFilter(Watched, Event);
}

void TImage::paintEvent(QPaintEvent *)
{
    if (FPicture.isNull())
        return;
    QPainter Painter(this);
    if (FStretch) {
        Painter.setRenderHint(QPainter::SmoothPixmapTransform);
        Painter.drawImage(rect(), FPicture);
    } else {
        Painter.drawImage(0, 0, FPicture);
    }
}

void TImage::mousePressEvent(QMouseEvent *Event)
{
    if (OnMouseDown) {
        const QPoint At = Event->position().toPoint();
        OnMouseDown(this, Event->button(), Event->modifiers(), At.x(), At.y());
    }
}

void TImage::mouseReleaseEvent(QMouseEvent *Event)
{
    if (OnMouseUp) {
        const QPoint At = Event->position().toPoint();
        OnMouseUp(this, Event->button(), Event->modifiers(), At.x(), At.y());
    }
}
