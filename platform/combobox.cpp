#include "platform/combobox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

TComboBox::TComboBox(QWidget *Parent) : QComboBox(Parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCurrentIndex(-1);
    clearEditText();

    connect(this, &QComboBox::activated, this, &TComboBox::Change);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TComboBox::Edited);
    // A chosen item longer than the field shows its beginning, not its end.
    connect(this, &QComboBox::currentIndexChanged, this, &TComboBox::ShowTextStart);
}

int TComboBox::ItemIndex() const
{
    // Letter case is ignored, as the completer ignores it: "c" completes to
    // "current", which reads as the item "Current".
    return findText(currentText(), Qt::MatchFixedString);
}

void TComboBox::Edited()
{
    FEdited = true;
    Change();
}

// Within the key press that typed it, the completer may complete the text to
// an item's, perhaps the item already chosen, without a signal that the user
// edited it: the change is raised again for the text the box ends up with.
void TComboBox::keyPressEvent(QKeyEvent *Event)
{
    FEdited = false;
    QComboBox::keyPressEvent(Event);
    if (FEdited && currentText() != FChangedText)
        Change();
    FEdited = false;
}

void TComboBox::Change()
{
    FChangedText = currentText();
    if (OnChange)
        OnChange(this);
}

void TComboBox::ShowTextStart() { lineEdit()->home(false); }

void TComboBox::showPopup()
{
    QAbstractItemView *List = view();
    int Width = List->sizeHintForColumn(0) + 2 * List->frameWidth();
    if (count() > maxVisibleItems())
        Width += List->verticalScrollBar()->sizeHint().width();
    List->setMinimumWidth(Width);
    QComboBox::showPopup();
}
