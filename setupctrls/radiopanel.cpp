#include "setupctrls/radiopanel.h"

#include <QApplication>

TRadioPanel::TRadioPanel(QWidget *Parent) : TPanel(Parent)
{
    resize(194, 100);
    SetBevelOuter(bvNone);
    // Hidden until a popup takes the panel in; hide() also keeps it hidden
    // when its parent window is shown.
    hide();
    connect(qApp, &QApplication::focusChanged, this, &TRadioPanel::FocusChanged);
}

void TRadioPanel::SetFinalAnchors(TAnchors Value)
{
    if (FInPopup)
        FAnchors = Value;
    FFinalAnchors = Value;
}

void TRadioPanel::MoveIntoPopup()
{
    FAnchors = FFinalAnchors;
    FInPopup = true;
}

// Enter and exit follow the focus within the panel's own window: a window
// that is deactivated and activated again keeps its focused control, so that
// is no entering.
void TRadioPanel::FocusChanged(QWidget *, QWidget *Now)
{
    if (!Now || Now->window() != window())
        return;
    const bool IsInside = Now == this || isAncestorOf(Now);
    if (IsInside == FFocusInside)
        return;
    FFocusInside = IsInside;
    const TNotifyEvent &Handler = IsInside ? OnEnter : OnExit;
    if (Handler)
        Handler(this);
}
