// TBoardHighlight: building, placing, showing, pinning and closing the
// group's popup.

#include "setupctrls/boardhighlight.h"

#include "setupctrls/boardimage.h"
#include "setupctrls/highlightgroup.h"
#include "setupctrls/popupform.h"

#include <QApplication>
#include <QScreen>

namespace {

// The active window, unless it is Popup itself.
QWidget *FocusedWindowBesides(const QWidget *Popup)
{
    QWidget *Active = QApplication::activeWindow();
    return Active == Popup ? nullptr : Active;
}

} // namespace

void TBoardHighlight::ShowPopup()
{
    if (FPopup) {
        if (!FPopup->isVisible()) {
            FPinned = false;
            FPopup->FReturnFocus = FocusedWindowBesides(FPopup);
            // Mapped anew, the popup comes up above the other windows.
            FPopup->show();
        }
        ActivatePopup();
        return;
    }
    // Another member built the group's popup; the group shows it.
    if (const THighlightGroup *G = Group(); G && G->Popup())
        return;
    BuildPopup();
}

void TBoardHighlight::BuildPopup()
{
    TRadioPanel *R = FRadioPanel;
    // Where the panel was laid out, before the popup takes it in.
    const int PL = R ? R->x() : 0;
    const int PT = R ? R->y() : 0;
    auto *P = new TPopupForm(this, R, FCaptionText);
    FPopup = P;
    if (THighlightGroup *G = Group())
        G->SetPopup(P);
    P->FReturnFocus = FocusedWindowBesides(P);
    FPinned = false;
    P->SetTag(int(FHighlightType));
    connect(P, &TPopupForm::Activated, this, [this](bool Active) { SetPopupActive(Active, true); });
    connect(P, &TPopupForm::Closed, this, &TBoardHighlight::PopupClosed);
    connect(P, &TPopupForm::PreviousClicked, this, [this, P] { PreviousClick(P->PreviousButton); });
    connect(P, &TPopupForm::NextClicked, this, [this, P] { NextClick(P->NextButton); });
    connect(P, &TPopupForm::DoneClicked, this, [this, P] { DoneClick(P->DoneButton); });

    PlacePopup(P, PL, PT, R != nullptr);
    P->show();
    P->activateWindow();
    P->FocusFirstControl();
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

// A popup that is already the active window is left as it is: activating it
// again costs the window system a focus change and repaints nothing new.
void TBoardHighlight::ActivatePopup()
{
    if (!FPopup->isActiveWindow())
        FPopup->activateWindow();
}

void TBoardHighlight::DoneClick(QObject *)
{
    if (FPopup)
        FPopup->Close();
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
