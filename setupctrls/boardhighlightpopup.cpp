// TBoardHighlight: building, placing, showing, pinning and closing the
// group's popup.

#include "setupctrls/boardhighlight.h"

#include "setupctrls/boardimage.h"
#include "setupctrls/popupform.h"

#include "platform/messages.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>

namespace {

constexpr int ButtonWidth = 58;
constexpr int ButtonHeight = 25;
constexpr int StatusHeight = 19;

QPushButton *MakeButton(TPopupForm *P, const char *Name, const QString &Caption,
                        const QRect &Bounds, TAnchors Anchors)
{
    auto *Button = new QPushButton(Caption, P);
    Button->setObjectName(QLatin1String(Name));
    Button->setGeometry(Bounds);
    P->Anchor(Button, Anchors);
    return Button;
}

// The first control inside Panel that takes the focus.
QWidget *FirstFocusable(QWidget *Panel)
{
    for (QWidget *W : Panel->findChildren<QWidget *>()) {
        if (W->focusPolicy() & Qt::TabFocus && W->isEnabled())
            return W;
    }
    return Panel;
}

// The active window, unless it is Popup itself.
QWidget *FocusedWindowBesides(const QWidget *Popup)
{
    QWidget *Active = QApplication::activeWindow();
    return Active == Popup ? nullptr : Active;
}

} // namespace

// The group's popup, built by another member: found among the application's
// windows by its caption and type. Only a popup of this very group counts,
// so that a group elsewhere with the same title never hides this one's.
TPopupForm *TBoardHighlight::FindGroupPopup() const
{
    for (QWidget *Form : platform::ScreenForms()) {
        auto *P = qobject_cast<TPopupForm *>(Form);
        if (!P || P->windowTitle() != FCaptionText || P->Tag() != int(FHighlightType))
            continue;
        const TBoardHighlight *Builder = P->FHighlight;
        if (Builder && Builder->parentWidget() == parentWidget() && ParentIsBoardImage()
            && IsMemberOf(Builder))
            return P;
    }
    return nullptr;
}

void TBoardHighlight::ShowPopup()
{
    if (FPopup) {
        if (!FPopup->isVisible()) {
            FPinned = false;
            FPopup->FReturnFocus = FocusedWindowBesides(FPopup);
        }
        FPopup->show();
        FPopup->raise();
        FPopup->activateWindow();
        return;
    }
    if (FindGroupPopup())
        return;
    BuildPopup();
}

void TBoardHighlight::BuildPopup()
{
    auto *P = new TPopupForm(this);
    FPopup = P;
    P->FHighlight = this;
    P->FReturnFocus = FocusedWindowBesides(P);
    FPinned = false;

    int MH = 58;
    int PL = 0;
    int PT = 0;
    TRadioPanel *R = FRadioPanel;
    if (R) {
        MH = R->MemoHeight();
        P->OnActivate = R->OnActivate;
        P->OnDeactivate = R->OnDeactivate;
        PL = R->x();
        PT = R->y();
        P->resize(R->width(), R->height() + MH + 51);
        R->setParent(P);
        R->move(0, 0);
        R->show();
        R->MoveIntoPopup();
        P->Anchor(R, R->FinalAnchors());
    } else {
        P->resize(194, 141);
    }
    P->setWindowTitle(FCaptionText);
    // Wide enough for the title to read in full.
    P->resize(std::max({194, P->width(), TPopupForm::TitleFitWidth(FCaptionText)}),
              std::max(122, P->height()));
    P->setMinimumSize(P->size());
    P->SetTag(int(FHighlightType));
    P->OnClose = [this](QObject *) { PopupClosed(); };

    const int CW = P->width();
    const int CH = P->height();
    P->PopupStatus = new QStatusBar(P);
    P->PopupStatus->setObjectName(QStringLiteral("PopupStatus"));
    P->PopupStatus->setGeometry(0, CH - StatusHeight, CW, StatusHeight);
    P->PopupStatus->addWidget(new QLabel(P->PopupStatus), 1);
    P->Anchor(P->PopupStatus, akLeft | akRight | akBottom);

    const int ButtonTop = CH - 44;
    P->PreviousButton = MakeButton(P, "PreviousButton", QStringLiteral("Previous"),
                                   QRect(6, ButtonTop, ButtonWidth, ButtonHeight),
                                   akLeft | akBottom);
    P->NextButton = MakeButton(P, "NextButton", QStringLiteral("Next"),
                               QRect((CW - ButtonWidth) / 2, ButtonTop, ButtonWidth, ButtonHeight),
                               akBottom);
    P->DoneButton = MakeButton(P, "DoneButton", QStringLiteral("Done"),
                               QRect(CW - 64, ButtonTop, ButtonWidth, ButtonHeight),
                               akRight | akBottom);
    connect(P->PreviousButton, &QPushButton::clicked, this,
            [this, P] { PreviousClick(P->PreviousButton); });
    connect(P->NextButton, &QPushButton::clicked, this, [this, P] { NextClick(P->NextButton); });
    connect(P->DoneButton, &QPushButton::clicked, this, [this, P] { DoneClick(P->DoneButton); });

    P->StatusMemo = new QPlainTextEdit(P);
    P->StatusMemo->setObjectName(QStringLiteral("StatusMemo"));
    P->StatusMemo->setGeometry(6, P->DoneButton->y() - 6 - MH, CW - 12, MH);
    P->StatusMemo->setReadOnly(true);
    P->StatusMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    P->StatusMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (R)
        P->StatusMemo->setPlainText(R->Lines().join(u'\n'));
    P->Anchor(P->StatusMemo, akLeft | akTop | akRight | akBottom);

    PlacePopup(P, PL, PT, R != nullptr);
    P->show();
    P->activateWindow();
    if (R)
        FirstFocusable(R)->setFocus(Qt::OtherFocusReason);
    else
        P->DoneButton->setFocus(Qt::OtherFocusReason);
}

// With a panel: where the panel was laid out in the main window, shifted as
// far as the board image has moved since its first paint. Without one: below
// the board image. Client coordinates are taken as screen coordinates, as the
// layouts were made for a maximized main window at the screen's origin.
void TBoardHighlight::PlacePopup(TPopupForm *P, int PL, int PT, bool HasPanel)
{
    QWidget *B = parentWidget();
    int DX = 0;
    int DY = 0;
    if (auto *Image = qobject_cast<TBoardImage *>(B); Image && ParentIsBoardImage()) {
        DX = Image->DesignLeft() - PL;
        DY = Image->DesignTop() - PT;
    }
    if (!HasPanel) {
        DX = 0;
        DY = B ? -(B->height() + 38) : 0;
    }
    int Left = B ? B->x() - DX : 0;
    int Top = B ? B->y() - DY : 0;

    const QScreen *Screen = QGuiApplication::primaryScreen();
    const QSize ScreenSize = Screen ? Screen->geometry().size() : QSize(P->width(), P->height());
    if (Left < 0)
        Left = 0;
    else if (Left + P->width() > ScreenSize.width())
        Left = ScreenSize.width() - P->width();
    if (Top < 0)
        Top = 0;
    else if (Top + P->height() > ScreenSize.height())
        Top = ScreenSize.height() - P->height();
    P->move(Left, Top);
}

void TBoardHighlight::Pin()
{
    if (FPopup) {
        FPinned = true;
        SetMenuCheck(true);
    }
    // A highlight outside a board image has no group but itself.
    if (!ParentIsBoardImage())
        PinAndFocus();
    for (TBoardHighlight *Member : GroupMembers())
        Member->PinAndFocus();
}

void TBoardHighlight::PinAndFocus()
{
    if (!FPopup)
        return;
    // Pinned by a click or a menu command, the popup keeps the focus it was
    // given; entered from the highlight, it is still a hover.
    if (!FPopup->FEntered)
        FPopup->FReturnFocus = nullptr;
    FPinned = true;
    SetMenuCheck(true);
    FPopup->show();
    FPopup->raise();
    FPopup->activateWindow();
}

void TBoardHighlight::DoneClick(QObject *)
{
    if (FPopup)
        FPopup->close();
}

void TBoardHighlight::PopupClosed()
{
    SetMenuCheck(false);
    if (FPopup)
        FPopup->FEntered = false;
    ClearMouseIn();
    for (TBoardHighlight *Member : GroupMembers())
        Member->ClearMouseIn();
}
