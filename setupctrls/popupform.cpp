#include "setupctrls/popupform.h"

#include "setupctrls/boardhighlight.h"

#include "platform/fonts.h"
#include "platform/messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QResizeEvent>

// A small tool window: the window manager is asked for a title and a close
// box only.
TPopupForm::TPopupForm(QWidget *Owner)
    : QWidget(Owner,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint)
{
    // The main window alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(SuiteFormFont());
    platform::EnableMouseMessages();
    FFrameWatch.setInterval(50);
    connect(&FFrameWatch, &QTimer::timeout, this, &TPopupForm::WatchFrame);
}

int TPopupForm::TitleFitWidth(const QString &Title)
{
    // Title bars commonly use the desktop's font in bold; an icon, three
    // buttons and the gaps between them take about 110 pixels.
    constexpr int DecorationWidth = 100;
    QFont TitleFont = QApplication::font();
    TitleFont.setBold(true);
    return QFontMetrics(TitleFont).horizontalAdvance(Title) + DecorationWidth;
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
// an entered popup. A window manager's frame belongs to the window, but the
// popup hears nothing while the pointer is on it, not even that it left the
// frame: the frame is watched until the pointer is back inside or gone.
void TPopupForm::MouseLeft()
{
    const QPoint Cursor = platform::GetCursorPos();
    if (!FEntered || geometry().contains(Cursor))
        return;
    if (frameGeometry().contains(Cursor)) {
        FFrameWatch.start();
        return;
    }
    close();
}

void TPopupForm::WatchFrame()
{
    const QPoint Cursor = platform::GetCursorPos();
    if (!isVisible() || !FEntered || geometry().contains(Cursor)) {
        FFrameWatch.stop();
        return;
    }
    if (!frameGeometry().contains(Cursor)) {
        FFrameWatch.stop();
        close();
    }
}

void TPopupForm::closeEvent(QCloseEvent *Event)
{
    FFrameWatch.stop();
    if (OnClose)
        OnClose(this);
    Event->accept();
    // A popup that only a hover showed hands the focus back.
    if (QWidget *Previous = FReturnFocus; Previous && Previous->isVisible())
        Previous->activateWindow();
    FReturnFocus = nullptr;
}
