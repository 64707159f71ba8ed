#include "setupctrls/radiopanel.h"

#include <QApplication>

TRadioPanel::TRadioPanel(QWidget *Parent)
    : TPanel(Parent)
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

void TRadioPanel::FocusChanged(QWidget *Old, QWidget *Now)
{
    const auto Inside = [this](QWidget *W) { return W && (W == this || isAncestorOf(W)); };
    const bool WasInside = Inside(Old);
    const bool IsInside = Inside(Now);
    if (IsInside && !WasInside && OnEnter)
        OnEnter(this);
    else if (WasInside && !IsInside && OnExit)
        OnExit(this);
}
