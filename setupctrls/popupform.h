#pragma once
// TPopupForm: the small stay-on-top window of one highlight group. It holds
// the group's radio panel, a read-only memo with the explanation, the
// buttons "Previous", "Next" and "Done" and a status bar, all anchored so
// that enlarging the window grows the memo. Closing it only hides it.
//
// Width and Height here are the client size: Qt gives a window its frame
// only once it is on screen.

#include "setupctrls/anchors.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class TBoardHighlight;

class TPopupForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    // A window owned by Owner, destroyed with it.
    explicit TPopupForm(QWidget *Owner);

    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

    QStatusBar *PopupStatus = nullptr;
    QPlainTextEdit *StatusMemo = nullptr;
    QPushButton *PreviousButton = nullptr;
    QPushButton *NextButton = nullptr;
    QPushButton *DoneButton = nullptr;

    // The highlight that built the popup.
    QPointer<TBoardHighlight> FHighlight;
    // The pointer went from the highlight into the popup: leaving the popup
    // closes it.
    bool FEntered = false;
    // The window that had the focus when a hover showed the popup: it gets
    // the focus back when the popup closes unpinned.
    QPointer<QWidget> FReturnFocus;

    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnClose;

    // The width a window needs for Title to read in full in a window
    // manager's title bar, beside an icon and three buttons: many window
    // managers show minimize and maximize boxes even on tool windows.
    static int TitleFitWidth(const QString &Title);

    // Keeps Child at its distances to the anchored sides of the client area
    // as the window is resized; a side pair without anchors keeps the child
    // centred on that axis.
    void Anchor(QWidget *Child, TAnchors Anchors);

protected:
    bool event(QEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    void Activated(bool Active);
    void MouseLeft();
    void WatchFrame();

    struct TAnchoredChild {
        QPointer<QWidget> Child;
        TAnchors Anchors;
        QRect Bounds;     // at the time it was anchored
        QSize ClientSize; // likewise
    };
    std::vector<TAnchoredChild> FAnchored;
    // Follows the pointer while it is on the window manager's frame, where
    // the popup hears nothing of it.
    QTimer FFrameWatch;
    int FTag = 0;
};
