#pragma once
// TSupportForm: the common ground of the windows that the setup supporter
// builds in code (help, technical support, cards installed): an empty window
// owned by the main window, 320 x 240 at first. It is a dialog of the main
// window (transient for it), so it stacks above the main window and is
// minimized and restored with it, but never floats over other programs.
// Closing it only hides it. It can fit itself once to its controls, keeps
// anchored controls in place as it is resized, and handles Enter and Escape
// as a dialog does.
//
// Sizes here are client sizes: Qt adds the frame only on screen.

#include "setupctrls/anchors.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <vector>

class TSupportForm : public QWidget {
    Q_OBJECT

public:
    enum TPosition {
        poDefaultPosOnly, // the window system places the window
        poMainFormCenter, // centred on the owner when first shown
    };
    Q_ENUM(TPosition)

    // An empty, hidden window owned by Owner, destroyed with it.
    explicit TSupportForm(QWidget *Owner);

    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }

    // Enter presses the focused push button, or else the default button;
    // Escape presses the cancel button.
    void SetDefaultButton(QPushButton *Button) { FDefaultButton = Button; }
    void SetCancelButton(QPushButton *Button) { FCancelButton = Button; }

    // Resizes the client area and places the aligned and anchored controls
    // at once, shown or not (Qt delivers a hidden window's resize only when
    // it is shown).
    void SetClientSize(int Width, int Height);

    // Sizes the client area once to the extent of the controls, with the
    // margin they keep at the left and top repeated at the right and bottom.
    void FitToControls();

    // Centres the window's frame on the owner window's frame (on its
    // screen's work area while the owner is maximized, where a maximized
    // window's frame goes). Before the window manager has framed this window
    // its frame is not known; the owner's frame, decorated alike, stands in
    // for it, and the window is centred again by its own frame once it is
    // first on screen.
    void CenterOnOwner();

    // Keeps Child at its distances to the anchored sides as the window is
    // resized, taken now. On an axis without anchors the child keeps its
    // centre at the same fraction of the window's size.
    void Anchor(QWidget *Child, TAnchors Anchors);

    // Keeps Child across the top of the client area at its own height.
    void AlignTop(QWidget *Child);

protected:
    void childEvent(QChildEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    static bool PressButton(QPushButton *Button);
    void PlaceCentred(const QSize &ClientSize);
    QMargins ExpectedFrameMargins() const;
    void Realign();

    TAnchorLayout FAnchors;
    std::vector<QPointer<QWidget>> FTopAligned;
    QPointer<QPushButton> FDefaultButton;
    QPointer<QPushButton> FCancelButton;
    TPosition FPosition = poDefaultPosOnly;
    bool FPositioned = false;
    QRect FCentred; // the client area's bounds that CenterOnOwner gave
};
