#include "platform/menuitem.h"

TMenuItem::TMenuItem(const QString &Caption, QObject *Parent) : QAction(Caption, Parent)
{
    // Checkable so that the menu draws the mark; a click must not change it.
    setCheckable(true);
    connect(this, &QAction::triggered, this, [this](bool NowChecked) {
        setChecked(!NowChecked);
        if (OnClick)
            OnClick(this);
    });
}
