#pragma once
// The sides of its parent that a control keeps its distance to when the
// parent is resized. A control always starts anchored top left.
//
// TAnchorLayout keeps anchored controls in place as their window's client
// area is resized, with the old toolkit's rule on each axis: anchored to
// both sides a control grows with the window, to one side it keeps its
// distance to that side, and to neither it keeps its centre at the same
// fraction of the size.

#include <QFlags>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

enum TAnchorKind : unsigned {
    akLeft = 0x1,
    akTop = 0x2,
    akRight = 0x4,
    akBottom = 0x8,
};
Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAnchors)

class TAnchorLayout {
public:
    // Anchors Child as it stands now in a client area of ClientSize; a
    // child anchored before is anchored again.
    void Anchor(QWidget *Child, TAnchors Anchors, QSize ClientSize);
    // Places every anchored child for a client area of ClientSize.
    void Apply(QSize ClientSize) const;

    // Where a control of Bounds, anchored in a client area of From, goes in
    // one of To.
    static QRect Place(const QRect &Bounds, TAnchors Anchors, QSize From, QSize To);

private:
    struct TAnchoredChild {
        QPointer<QWidget> Child;
        TAnchors Anchors;
        QRect Bounds;     // when it was anchored
        QSize ClientSize; // likewise
    };
    std::vector<TAnchoredChild> FAnchored;
};
