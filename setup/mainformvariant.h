#pragma once
// What tells the two setup programs' main windows apart. Everything not in
// this table is the same in both.

#include <QString>

struct TMainFormVariant {
    // The board picture, a progressive JPEG built into the program; it is
    // drawn one to one, so the board image is as large as the picture.
    QString Picture;
    int BoardImageWidth;
    int BoardImageHeight;
    // The second entry of the range list.
    QString RangeItem1;
};

// The 2/4/6-channel boards.
const TMainFormVariant &WrenfieldForm();
// The 8/16-channel boards.
const TMainFormVariant &LarkfieldForm();
