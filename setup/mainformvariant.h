#pragma once
// What tells the two setup programs' main windows apart. Everything not in
// this table is the same in both.

#include "boardfacts/models.h"
#include "setup/highlightlayout.h"

#include <QString>

#include <vector>

// A board model that the program knows, by its PCI device ID.
using TCardModel = boardfacts::Model;

struct TMainFormVariant {
    // The board picture, a progressive JPEG built into the program; it is
    // drawn one to one, so the board image is as large as the picture.
    QString Picture;
    int BoardImageWidth;
    int BoardImageHeight;
    // The second entry of the range list.
    QString RangeItem1;
    // The highlights on the board image, in creation order.
    std::vector<THighlightLayout> Highlights;
    // The setup supporter's board-family names.
    QString CardNameA;
    QString CardNameB;
    // The models the program lists among the installed cards.
    std::vector<TCardModel> Models;
};

// The 2/4/6-channel boards.
const TMainFormVariant &WrenfieldForm();
// The 8/16-channel boards.
const TMainFormVariant &LarkfieldForm();
