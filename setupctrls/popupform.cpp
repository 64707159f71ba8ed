#include "setupctrls/popupform.h"

#include "setupctrls/popupfirst.h"
#include "setupctrls/radiopanel.h"

#include "platform/fonts.h"
#include "platform/messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStatusBar>

#include <algorithm>

namespace {

constexpr int ButtonWidth = 58;
constexpr int ButtonHeight = 25;
constexpr int StatusHeight = 19;
// Without a panel: the memo's height and the window's client size.
constexpr int PlainMemoHeight = 58;
constexpr QSize PlainSize(194, 141);

// The first control inside Panel that takes the focus.
QWidget *FirstFocusable(QWidget *Panel)
{
    for (QWidget *W : Panel->findChildren<QWidget *>()) {
        if (W->focusPolicy() & Qt::TabFocus && W->isEnabled())
            return W;
    }
    return Panel;
}

} // namespace

// A small tool window: the window manager is asked for a title and a close
// box only.
TPopupForm::TPopupForm(QWidget *Owner, TRadioPanel *Panel, const QString &Caption)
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

    int MemoHeight = PlainMemoHeight;
    if (Panel) {
        MemoHeight = Panel->MemoHeight();
        TakePanel(Panel, MemoHeight);
    } else {
        resize(PlainSize);
    }
    setWindowTitle(Caption);
    // Wide enough for the title to read in full.
    resize(std::max({PlainSize.width(), width(), TitleFitWidth(Caption)}), std::max(122, height()));
    setMinimumSize(size());
    BuildControls(MemoHeight);
    if (Panel)
        StatusMemo->setPlainText(Panel->Lines().join(u'\n'));
}

// The panel moves in from the main window to the top left; the window is as
// wide as the panel and high enough for it, the memo, the buttons and the
// status bar.
void TPopupForm::TakePanel(TRadioPanel *Panel, int MemoHeight)
{
    FPanel = Panel;
    OnActivate = Panel->OnActivate;
    OnDeactivate = Panel->OnDeactivate;
    resize(Panel->width(), Panel->height() + MemoHeight + 51);
    Panel->setParent(this);
    Panel->move(0, 0);
    Panel->show();
    Panel->MoveIntoPopup();
    Anchor(Panel, Panel->FinalAnchors());
}

// The status bar at the bottom, the buttons above it and the memo above
// them, sized to the client area as it is now.
void TPopupForm::BuildControls(int MemoHeight)
{
    const int CW = width();
    const int CH = height();
    PopupStatus = new QStatusBar(this);
    PopupStatus->setObjectName(QStringLiteral("PopupStatus"));
    PopupStatus->setGeometry(0, CH - StatusHeight, CW, StatusHeight);
    PopupStatus->addWidget(new QLabel(PopupStatus), 1);
    Anchor(PopupStatus, akLeft | akRight | akBottom);

    const int ButtonTop = CH - 44;
    PreviousButton = MakeButton("PreviousButton", QStringLiteral("Previous"),
                                QRect(6, ButtonTop, ButtonWidth, ButtonHeight), akLeft | akBottom);
    NextButton = MakeButton("NextButton", QStringLiteral("Next"),
                            QRect((CW - ButtonWidth) / 2, ButtonTop, ButtonWidth, ButtonHeight),
                            akBottom);
    DoneButton = MakeButton("DoneButton", QStringLiteral("Done"),
                            QRect(CW - 64, ButtonTop, ButtonWidth, ButtonHeight),
                            akRight | akBottom);
    connect(PreviousButton, &QPushButton::clicked, this, &TPopupForm::PreviousClicked);
    connect(NextButton, &QPushButton::clicked, this, &TPopupForm::NextClicked);
    connect(DoneButton, &QPushButton::clicked, this, &TPopupForm::DoneClicked);

    StatusMemo = new QPlainTextEdit(this);
    StatusMemo->setObjectName(QStringLiteral("StatusMemo"));
    StatusMemo->setGeometry(6, DoneButton->y() - 6 - MemoHeight, CW - 12, MemoHeight);
    StatusMemo->setReadOnly(true);
    StatusMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StatusMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Anchor(StatusMemo, akLeft | akTop | akRight | akBottom);
}

QPushButton *TPopupForm::MakeButton(const char *Name, const QString &Caption, const QRect &Bounds,
                                    TAnchors Anchors)
{
    auto *Button = new QPushButton(Caption, this);
    Button->setObjectName(QLatin1String(Name));
    Button->setGeometry(Bounds);
    Anchor(Button, Anchors);
    return Button;
}

void TPopupForm::FocusFirstControl()
{
    if (FPanel)
        FirstFocusable(FPanel)->setFocus(Qt::OtherFocusReason);
    else
        DoneButton->setFocus(Qt::OtherFocusReason);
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
    FAnchors.Anchor(Child, Anchors, size());
}

void TPopupForm::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    FAnchors.Apply(size());
}

bool TPopupForm::event(QEvent *Event)
{
    if (platform::TMessageEvent *Message = platform::AsMessage(Event)) {
        switch (Message->Msg) {
        case platform::WM_ACTIVATE:
            emit Activated(Message->WParam != platform::WA_INACTIVE);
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
        ActiveChanged(true);
        break;
    case QEvent::WindowDeactivate:
        ActiveChanged(false);
        break;
    default:
        break;
    }
    return QWidget::event(Event);
}

void TPopupForm::ActiveChanged(bool Active)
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
    Close();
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
        Close();
    }
}

void TPopupForm::Close()
{
    QCloseEvent Event;
    QCoreApplication::sendEvent(this, &Event);
    if (Event.isAccepted())
        hide();
}

void TPopupForm::showEvent(QShowEvent *Event)
{
    // A spontaneous show (the window system restoring it) is no hover.
    if (!Event->spontaneous() && parentWidget())
        TPopupFirst::Hold(parentWidget()->window(), this);
    QWidget::showEvent(Event);
}

void TPopupForm::closeEvent(QCloseEvent *Event)
{
    FFrameWatch.stop();
    emit Closed();
    Event->accept();
    // A popup that only a hover showed hands the focus back.
    if (QWidget *Previous = FReturnFocus; Previous && Previous->isVisible())
        Previous->activateWindow();
    FReturnFocus = nullptr;
}
