#include "setupctrls/boardimage.h"

#include "setupctrls/boardhighlight.h"
#include "setupctrls/highlightgroup.h"

#include <QEvent>
#include <QMainWindow>
#include <QPainter>
#include <QWindow>

TBoardImage::TBoardImage(QWidget *Parent) : QWidget(Parent)
{
    resize(105, 105);
    WatchParent();
}

TBoardImage::~TBoardImage() = default;

void TBoardImage::SetScale(bool Value)
{
    if (Value == FScale)
        return;
    FScale = Value;
    PictureChanged();
}

void TBoardImage::SetAutoSize(bool Value)
{
    if (Value == FAutoSize)
        return;
    FAutoSize = Value;
    if (FAutoSize)
        SizeToPicture();
}

void TBoardImage::SizeToPicture()
{
    if (FPicture.width() > 0 && FPicture.height() > 0)
        resize(FPicture.size());
}

void TBoardImage::SetCenter(bool Value)
{
    if (Value == FCenter)
        return;
    FCenter = Value;
    PictureChanged();
}

void TBoardImage::SetStretch(bool Value)
{
    if (Value == FStretch)
        return;
    FStretch = Value;
    PictureChanged();
}

void TBoardImage::SetTransparent(bool Value)
{
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    PictureChanged();
}

void TBoardImage::SetPicture(const QImage &Value)
{
    FPicture = Value;
    PictureChanged();
}

void TBoardImage::PictureChanged()
{
    const int PW = FPicture.width();
    const int PH = FPicture.height();
    if (PW > 0 && PH > 0)
        FRatio = double(PH) / double(PW);
    if (FAutoSize)
        SizeToPicture();
    // The platform erases the background first only where the picture may
    // leave parts of the control uncovered.
    const bool Covers = !FPicture.isNull() && !FTransparent
        && (FStretch || (PW >= width() && PH >= height()));
    setAttribute(Qt::WA_OpaquePaintEvent, Covers);
    if (!FDrawing)
        update();
}

QRect TBoardImage::PictureRect() const
{
    if (FStretch)
        return rect();
    if (FCenter)
        return QRect((width() - FPicture.width()) / 2, (height() - FPicture.height()) / 2,
                     FPicture.width(), FPicture.height());
    return QRect(0, 0, FPicture.width(), FPicture.height());
}

// The parent's outer size, borders, caption and menu bar included. A child
// of a main window's central widget sits in that window's client area, so
// the window itself is the parent that counts.
QSize TBoardImage::ParentOuterSize() const
{
    QWidget *P = parentWidget();
    if (!P)
        return size();
    if (auto *Main = qobject_cast<QMainWindow *>(P->parentWidget());
        Main && Main->centralWidget() == P)
        P = Main;
    return P->isWindow() ? P->frameGeometry().size() : P->size();
}

bool TBoardImage::CenterInParent()
{
    if (!FCenterOnForm || !parentWidget())
        return false;
    const QSize Outer = ParentOuterSize();
    // Integer division truncates toward zero, as the stored layouts expect:
    // (597 - 600) / 2 is -1, not -2.
    const QPoint Pos((Outer.width() - width()) / 2, (Outer.height() - height()) / 2);
    if (Pos == pos())
        return false;
    move(Pos);
    // A move may only shift what was painted before; the whole picture is
    // drawn again at the new place.
    update();
    return true;
}

void TBoardImage::paintEvent(QPaintEvent *)
{
    if (!FPositionSaved)
        TakeFirstPaintPosition();
    // Painting now would land at the old place; the move has asked for a
    // paint at the new one. The window's paint pass centres the image before
    // it paints anything (PaintPassStarts), so this is left only for a paint
    // that no window pass started, such as a grab of a hidden window.
    if (CenterInParent())
        return;

    if (FPicture.isNull())
        return;
    const bool WasDrawing = FDrawing;
    FDrawing = true;
    QPainter Painter(this);
    Painter.drawImage(PictureRect(), FPicture);
    FDrawing = WasDrawing;
}

void TBoardImage::TakeFirstPaintPosition()
{
    FDesignLeft = x();
    FDesignTop = y();
    FPositionSaved = true;
}

// The window is about to paint what is dirty. The image takes its place now,
// so that a move paints the picture and what it uncovered in this same pass:
// the first frame shows the picture centred, never a hole where it was.
void TBoardImage::PaintPassStarts()
{
    if (!isVisible() || !FWatchedHandle || !FWatchedHandle->isExposed())
        return;
    if (!FPositionSaved)
        TakeFirstPaintPosition();
    CenterInParent();
}

// A resize of the window repaints the image, which recentres it; doing it
// at once spares a paint at the old place. Before the first paint the
// stored position must stay put, so nothing moves yet.
bool TBoardImage::eventFilter(QObject *Watched, QEvent *Event)
{
    const QEvent::Type Type = Event->type();
    if (Watched == FWatchedWindow && Type == QEvent::Resize && FPositionSaved)
        CenterInParent();
    else if ((Watched == FWatchedWindow || Watched == FWatchedHandle)
             && (Type == QEvent::UpdateRequest || Type == QEvent::Expose))
        PaintPassStarts();
    return QWidget::eventFilter(Watched, Event);
}

TBoardHighlight *TBoardImage::First() const { return FFirst; }

void TBoardImage::SetFirst(TBoardHighlight *Value) { FFirst = Value; }

QImage TBoardImage::PictureUnder(const QRect &Area) const
{
    QImage Result(Area.size().expandedTo(QSize(0, 0)), QImage::Format_RGB32);
    Result.fill(palette().color(QPalette::Window));
    if (FPicture.isNull() || Result.isNull())
        return Result;
    const QRect Target = PictureRect();
    QPainter Painter(&Result);
    Painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (Target.size() == FPicture.size()) {
        // One to one, as the setup programs draw it: a plain copy.
        const QRect Visible = Area.intersected(Target);
        Painter.drawImage(Visible.topLeft() - Area.topLeft(), FPicture,
                          Visible.translated(-Target.topLeft()));
    } else {
        Painter.translate(-Area.topLeft());
        Painter.drawImage(Target, FPicture);
    }
    return Result;
}

THighlightGroup *TBoardImage::Group(const QString &Title, THighlightType Type)
{
    for (const std::unique_ptr<THighlightGroup> &Existing : FGroups) {
        if (Existing->Title() == Title && Existing->Type() == Type)
            return Existing.get();
    }
    FGroups.push_back(std::make_unique<THighlightGroup>(this, Title, Type));
    return FGroups.back().get();
}

void TBoardImage::StartTour()
{
    if (!FFirst)
        return;
    FFirst->MouseEnter(0);
    FFirst->Click();
    FFirst->MouseLeave(0);
}

bool TBoardImage::event(QEvent *Event)
{
    // The window message that starts the tour, for senders outside Qt's
    // signals.
    if (platform::TMessageEvent *Message = platform::AsMessage(Event);
        Message && Message->Msg == WM_STARTTOUR) {
        StartTour();
        Message->accept();
        return true;
    }
    if (Event->type() == QEvent::ParentChange)
        WatchParent();
    return QWidget::event(Event);
}

void TBoardImage::WatchParent()
{
    QWidget *Window = parentWidget() ? parentWidget()->window() : nullptr;
    if (Window != FWatchedWindow) {
        if (FWatchedWindow)
            FWatchedWindow->removeEventFilter(this);
        FWatchedWindow = Window;
        if (FWatchedWindow)
            FWatchedWindow->installEventFilter(this);
    }
    // The window's paint passes start at its native window, which exists
    // only once the window has been created.
    QWindow *Handle = FWatchedWindow ? FWatchedWindow->windowHandle() : nullptr;
    if (Handle == FWatchedHandle)
        return;
    if (FWatchedHandle)
        FWatchedHandle->removeEventFilter(this);
    FWatchedHandle = Handle;
    if (FWatchedHandle)
        FWatchedHandle->installEventFilter(this);
}

// The window may have changed since the image was created (a central widget
// put into its main window later), so look again when shown.
void TBoardImage::showEvent(QShowEvent *Event)
{
    WatchParent();
    QWidget::showEvent(Event);
}
