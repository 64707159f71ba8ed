#pragma once
// TPopupForm: the small stay-on-top window of one highlight group. It holds
// the group's radio panel, a read-only memo with the explanation, the
// buttons "Previous", "Next" and "Done" and a status bar, all anchored so
// that enlarging the window grows the memo. Closing it only hides it.
//
// The window builds its own controls and knows nothing of the highlights:
// it tells its owner through signals what the user did with it.
//
// Width and Height here are the client size: Qt gives a window its frame
// only once it is on screen.

#include "setupctrls/anchors.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class TRadioPanel;

class TPopupForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    // A hidden window owned by Owner, destroyed with it, titled Caption.
    // With a Panel, the window takes the panel in at its top left, is as
    // wide as the panel and shows the panel's Lines in its memo; without one
    // it is 194 x 141 with an empty memo. It is at least wide enough for its
    // title and never smaller than it was built.
    TPopupForm(QWidget *Owner, TRadioPanel *Panel, const QString &Caption);

    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

    QStatusBar *PopupStatus = nullptr;
    QPlainTextEdit *StatusMemo = nullptr;
    QPushButton *PreviousButton = nullptr;
    QPushButton *NextButton = nullptr;
    QPushButton *DoneButton = nullptr;

    // The pointer went from the highlight into the popup: leaving the popup
    // closes it.
    bool FEntered = false;
    // The window that had the focus when a hover showed the popup: it gets
    // the focus back when the popup closes unpinned.
    QPointer<QWidget> FReturnFocus;

    // The panel's own handlers, fired when the window becomes or stops being
    // the active window.
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

    // The width a window needs for Title to read in full in a window
    // manager's title bar, beside an icon and three buttons: many window
    // managers show minimize and maximize boxes even on tool windows.
    static int TitleFitWidth(const QString &Title);

    // Keeps Child at its distances to the anchored sides of the client area
    // as the window is resized; on an axis without anchors the child keeps
    // its centre at the same fraction of the size.
    void Anchor(QWidget *Child, TAnchors Anchors);

    // The focus to the panel's first control that takes it, or to Done.
    void FocusFirstControl();

    // Closes the window as close() does, close event and all, but keeps its
    // native window: close() destroys it, and making it anew at the next
    // hover delays the popup.
    void Close();

signals:
    void PreviousClicked();
    void NextClicked();
    void DoneClicked();
    // The window became (true) or stopped being (false) the active window.
    void Activated(bool Active);
    // The window was closed, by any means; it is hidden, not destroyed.
    void Closed();

protected:
    bool event(QEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    // Every showing holds the main window's repaint until the popup's first
    // paint (TPopupFirst), whichever path shows it.
    void showEvent(QShowEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    void TakePanel(TRadioPanel *Panel, int MemoHeight);
    void BuildControls(int MemoHeight);
    QPushButton *MakeButton(const char *Name, const QString &Caption, const QRect &Bounds,
                            TAnchors Anchors);
    void ActiveChanged(bool Active);
    void MouseLeft();
    void WatchFrame();

    QPointer<TRadioPanel> FPanel;
    TAnchorLayout FAnchors;
    // Follows the pointer while it is on the window manager's frame, where
    // the popup hears nothing of it.
    QTimer FFrameWatch;
    int FTag = 0;
};
