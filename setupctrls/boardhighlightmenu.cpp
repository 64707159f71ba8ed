// TBoardHighlight: the group's item in the main menu, under the top-level
// menu of its type, and the popup's walk through that menu.

#include "setupctrls/boardhighlight.h"

#include "setupctrls/boardimage.h"
#include "setupctrls/popupform.h"

#include "platform/menuitem.h"
#include "platform/messages.h"

#include <QMenu>

namespace {

struct TTypeMenu {
    const char *Caption;
    const char *Stem;
    // A new type menu goes before the first of these.
    QStringList Before;
};

TTypeMenu TypeMenuOf(THighlightType Type)
{
    switch (Type) {
    case htCalibration:
        return {
            "&Calibration", "Calibration", {QStringLiteral("&Options"), QStringLiteral("&Help")}};
    case htOptions:
        return {"&Options", "Options", {QStringLiteral("&Help")}};
    case htSettings:
    default:
        return {
            "&Settings",
            "Settings",
            {QStringLiteral("&Calibration"), QStringLiteral("&Options"), QStringLiteral("&Help")}};
    }
}

// Stem followed by the smallest positive number no component of Owner has
// as its name yet, letter case ignored.
QString NewComponentName(const QObject *Owner, const QString &Stem)
{
    for (int N = 1;; ++N) {
        const QString Name = Stem + QString::number(N);
        if (!platform::FindComponent(Owner, Name))
            return Name;
    }
}

QAction *ItemCaptioned(const QMenu *Menu, const QString &Caption)
{
    for (QAction *Item : Menu->actions()) {
        if (Item->text() == Caption)
            return Item;
    }
    return nullptr;
}

} // namespace

// The top-level menu of this highlight's type, made when Create is set and
// it is missing.
QMenu *TBoardHighlight::TypeMenu(bool Create)
{
    if (!FMenu)
        return nullptr;
    const TTypeMenu Type = TypeMenuOf(FHighlightType);
    const QString Caption = QString::fromLatin1(Type.Caption);
    QAction *Before = nullptr;
    for (QAction *TopItem : FMenu->actions()) {
        if (TopItem->text() == Caption && TopItem->menu())
            return TopItem->menu();
        if (!Before && Type.Before.contains(TopItem->text()))
            Before = TopItem;
    }
    if (!Create)
        return nullptr;
    QWidget *Owner = FMenu->window();
    auto *Menu = new QMenu(Caption, FMenu);
    Menu->setObjectName(NewComponentName(Owner, QString::fromLatin1(Type.Stem)));
    if (Before)
        FMenu->insertMenu(Before, Menu);
    else
        FMenu->addMenu(Menu);
    return Menu;
}

void TBoardHighlight::BuildMenuEntry()
{
    QMenu *Menu = TypeMenu(true);
    if (!Menu || ItemCaptioned(Menu, FTitle) || FTitle.isEmpty())
        return;
    auto *Item = new TMenuItem(FTitle, Menu);
    // A title with nothing an identifier may hold gets the stem "Item".
    Item->setObjectName(NewComponentName(
        FMenu->window(), FIdentName.isEmpty() ? QStringLiteral("Item") : FIdentName));
    Item->OnClick = [this](QObject *Sender) { MenuItemClick(Sender); };
    Menu->addAction(Item);
}

void TBoardHighlight::SetMenuCheck(bool Value)
{
    QMenu *Menu = TypeMenu(false);
    if (!Menu)
        return;
    if (QAction *Item = ItemCaptioned(Menu, FTitle)) {
        Item->setCheckable(true);
        Item->setChecked(Value);
    }
}

void TBoardHighlight::MenuItemClick(QObject *Sender)
{
    const auto *Item = qobject_cast<const QAction *>(Sender);
    if (Item && qstrcmp(Sender->metaObject()->className(), "TMenuItem") == 0 && Item->isChecked()) {
        if (FPopup)
            FPopup->Close();
        else
            for (TBoardHighlight *Member : GroupMembers()) {
                if (Member->Popup())
                    Member->MenuItemClick(Sender);
            }
        return;
    }
    platform::Perform(this, platform::CM_MOUSEENTER, 0, 0);
    Pin();
    platform::Perform(this, platform::CM_MOUSELEAVE, 0, 0);
}

void TBoardHighlight::PreviousClick(QObject *) { NavigateMenu(false); }

void TBoardHighlight::NextClick(QObject *) { NavigateMenu(true); }

// Previous and Next walk the items of this type's menu and wrap at both ends.
void TBoardHighlight::NavigateMenu(bool Forward)
{
    QMenu *Menu = TypeMenu(false);
    if (!Menu)
        return;
    const QList<QAction *> Items = Menu->actions();
    const qsizetype N = Items.size();
    for (qsizetype J = 0; J < N; ++J) {
        if (Items.at(J)->text() != FTitle)
            continue;
        const qsizetype K = Forward ? (J == N - 1 ? 0 : J + 1) : (J == 0 ? N - 1 : J - 1);
        if (FPopup)
            FPopup->Close();
        if (auto *Target = qobject_cast<TMenuItem *>(Items.at(K)); Target && Target->OnClick)
            Target->OnClick(this);
        return;
    }
}
