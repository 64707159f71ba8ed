#pragma once
// TComboBox: the old toolkit's default combo box, an edit field with a
// drop-down list. Its change event comes from the user only: picking an
// item, typing, or the completer finishing what was typed. Its selected item
// is the one whose text the edit field holds, letter case aside, else none
// (-1).

#include <QComboBox>

#include <functional>

class TComboBox : public QComboBox {
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    // Editable, with no item chosen and no text.
    explicit TComboBox(QWidget *Parent = nullptr);

    // The item whose text the edit field holds (letter case ignored), or -1.
    int ItemIndex() const;

    // Raised after every change the user makes. Writing the index or the text
    // in code raises nothing.
    TNotifyEvent OnChange;

    // The drop-down list is as wide as its longest item, however narrow the
    // box, so every item reads in full.
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *Event) override;

private:
    void Change();
    void Edited();
    void ShowTextStart();

    QString FChangedText; // the text the last change was raised for
    bool FEdited = false; // the key being handled changed the text
};
