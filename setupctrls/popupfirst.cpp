#include "setupctrls/popupfirst.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

void TPopupFirst::Hold(QWidget *Main, QWidget *Popup)
{
    if (!Main || !Popup || Main == Popup || !Main->isVisible())
        return;
    new TPopupFirst(Main, Popup);
}

TPopupFirst::TPopupFirst(QWidget *Main, QWidget *Popup) : QObject(Popup), FMain(Main), FPopup(Popup)
{
    Main->installEventFilter(this);
    Popup->installEventFilter(this);
    FTimeout.setSingleShot(true);
    connect(&FTimeout, &QTimer::timeout, this, &TPopupFirst::Release);
    FTimeout.start(MaxHoldMs);
}

// A popup destroyed during the hold must not leave the main window's repaint
// swallowed.
TPopupFirst::~TPopupFirst()
{
    if (FMain && FHeld)
        QCoreApplication::postEvent(FMain, new QEvent(QEvent::UpdateRequest));
}

bool TPopupFirst::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FMain && Event->type() == QEvent::UpdateRequest) {
        FHeld = true;
        return true;
    }
    if (Watched == FPopup && (Event->type() == QEvent::Paint || Event->type() == QEvent::Hide))
        Release();
    return false;
}

// The repaint the main window asked for meanwhile is asked for again; Qt
// then paints everything that became dirty in one pass.
void TPopupFirst::Release()
{
    FTimeout.stop();
    if (FMain) {
        FMain->removeEventFilter(this);
        if (FHeld)
            QCoreApplication::postEvent(FMain, new QEvent(QEvent::UpdateRequest));
    }
    if (FPopup)
        FPopup->removeEventFilter(this);
    FMain = nullptr;
    FPopup = nullptr;
    deleteLater();
}
