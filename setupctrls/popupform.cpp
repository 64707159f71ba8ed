#include "setupctrls/popupform.h"

#include "setupctrls/boardhighlight.h"

#include "platform/messages.h"

#include <QCloseEvent>
#include <QResizeEvent>

TPopupForm::TPopupForm(QWidget *Owner) : QWidget(Owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    // The main window alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    platform::EnableMouseMessages();
}

void TPopupForm::Anchor(QWidget *Child, TAnchors Anchors)
{
    for (TAnchoredChild &Entry : FAnchored) {
        if (Entry.Child == Child) {
            Entry = {Child, Anchors, Child->geometry(), size()};
            return;
        }
    }
    FAnchored.push_back({Child, Anchors, Child->geometry(), size()});
}

void TPopupForm::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    for (const TAnchoredChild &Entry : FAnchored) {
        if (!Entry.Child)
            continue;
        const int DW = width() - Entry.ClientSize.width();
        const int DH = height() - Entry.ClientSize.height();
        QRect R = Entry.Bounds;
        const auto Axis = [](int &Start, int &Length, int Delta, bool Near, bool Far) {
            if (Near && Far)
                Length += Delta;
            else if (Far)
                Start += Delta;
            else if (!Near)
                Start += Delta / 2;
        };
        int Left = R.left(), Width = R.width(), Top = R.top(), Height = R.height();
        Axis(Left, Width, DW, Entry.Anchors & akLeft, Entry.Anchors & akRight);
        Axis(Top, Height, DH, Entry.Anchors & akTop, Entry.Anchors & akBottom);
        Entry.Child->setGeometry(Left, Top, Width, Height);
    }
}

bool TPopupForm::event(QEvent *Event)
{
    if (platform::TMessageEvent *Message = platform::AsMessage(Event)) {
        switch (Message->Msg) {
        case platform::WM_ACTIVATE:
            if (FHighlight)
                FHighlight->SetPopupActive(Message->WParam != platform::WA_INACTIVE, true);
            Message->Result = 0;
            Message->accept();
            return true;
        case platform::CM_MOUSELEAVE:
            MouseLeft();
            Message->accept();
            return true;
        default:
            break;
        }
    }
    switch (Event->type()) {
    case QEvent::WindowActivate:
        Activated(true);
        break;
    case QEvent::WindowDeactivate:
        Activated(false);
        break;
    default:
        break;
    }
    return QWidget::event(Event);
}

void TPopupForm::Activated(bool Active)
{
    platform::Perform(this, platform::WM_ACTIVATE,
                      Active ? platform::WA_ACTIVE : platform::WA_INACTIVE);
    const TNotifyEvent &Handler = Active ? OnActivate : OnDeactivate;
    if (Handler)
        Handler(this);
}

// The pointer left the popup or a control inside it. Moving between the
// popup's own controls is no leave: only a pointer outside the window closes
// an entered popup.
void TPopupForm::MouseLeft()
{
    const QPoint P = platform::GetCursorPos() - frameGeometry().topLeft();
    if (QRect(QPoint(0, 0), frameGeometry().size()).contains(P) || !FEntered)
        return;
    close();
}

void TPopupForm::closeEvent(QCloseEvent *Event)
{
    if (OnClose)
        OnClose(this);
    Event->accept();
}
