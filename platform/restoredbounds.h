#pragma once
// TRestoredBounds: the bounds, frame included, that a window which starts
// maximized takes when the user first restores it.
//
// Qt sizes a window by its client area, and the frame is known only once a
// window manager has framed the window. So the window is given the bounds as
// its client area at first (exact where no window manager frames it) and is
// fitted to them by its frame when it first returns to the normal state.
// From then on its size and place are the user's.

#include <QObject>
#include <QRect>

class QWidget;

namespace platform {

class TRestoredBounds : public QObject {
    Q_OBJECT

public:
    // Gives Window its restored Bounds; owned by Window.
    TRestoredBounds(QWidget *Window, const QRect &Bounds);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void Fit();

    QWidget *FWindow;
    const QRect FBounds;
    bool FRestoring = false;
};

} // namespace platform
