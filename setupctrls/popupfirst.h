#pragma once
// Holds a main window's repaint back while a popup it shows is being mapped.
// Under a compositing window system, a repaint of the main window (the
// highlights' new looks) sent as the popup maps delays the popup's map by
// some 15 ms; held until the popup has painted its first frame, the looks
// follow a few milliseconds later and the popup comes first. The hold ends
// at the popup's first paint, or after MaxHoldMs should that never come.

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

class TPopupFirst : public QObject {
public:
    // Starts holding Main's repaints until Popup, being shown, paints.
    // Owned by Popup; deletes itself when the hold ends.
    static void Hold(QWidget *Main, QWidget *Popup);

    static constexpr int MaxHoldMs = 100;

    ~TPopupFirst() override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TPopupFirst(QWidget *Main, QWidget *Popup);
    void Release();

    QPointer<QWidget> FMain;
    QPointer<QWidget> FPopup;
    QTimer FTimeout;
    bool FHeld = false;
};
