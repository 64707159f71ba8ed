#include "platform/restoredbounds.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace platform {

TRestoredBounds::TRestoredBounds(QWidget *Window, const QRect &Bounds)
    : QObject(Window), FWindow(Window), FBounds(Bounds)
{
    Window->move(Bounds.topLeft());
    Window->resize(Bounds.size());
    Window->installEventFilter(this);
}

// A window manager reports the normal state before it gives the window its
// restored size and frame: the window is fitted when that size arrives.
bool TRestoredBounds::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched != FWindow)
        return false;
    if (Event->type() == QEvent::WindowStateChange)
        FRestoring = FWindow->windowState() == Qt::WindowNoState && FWindow->isVisible();
    else if (Event->type() == QEvent::Resize && FRestoring)
        Fit();
    return false;
}

void TRestoredBounds::Fit()
{
    FWindow->removeEventFilter(this);
    const QMargins Frame = FWindow->windowHandle() ? FWindow->windowHandle()->frameMargins()
                                                   : QMargins();
    FWindow->setGeometry(FBounds.marginsRemoved(Frame));
    deleteLater();
}

} // namespace platform
