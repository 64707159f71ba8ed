#pragma once
// The sides of its parent that a control keeps its distance to when the
// parent is resized. A control always starts anchored top left.

#include <QFlags>

enum TAnchorKind : unsigned {
    akLeft = 0x1,
    akTop = 0x2,
    akRight = 0x4,
    akBottom = 0x8,
};
Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAnchors)
