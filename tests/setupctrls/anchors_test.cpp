// The one anchoring rule of the popups and the supporter's windows, axis by
// axis, and a window that applies it to its children.

#include "setupctrls/anchors.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

struct AnchorCase {
    const char *What;
    TAnchors Anchors;
    QRect Bounds;
    QSize From, To;
    QRect Expected;
};

const AnchorCase AnchorCases[] = {
    {"top left stays", akLeft | akTop, {10, 20, 30, 40}, {100, 100}, {150, 80}, {10, 20, 30, 40}},
    {"right and bottom keep their distances",
     akRight | akBottom,
     {10, 20, 30, 40},
     {100, 100},
     {150, 80},
     {60, 0, 30, 40}},
    {"both sides grow",
     akLeft | akTop | akRight | akBottom,
     {10, 20, 30, 40},
     {100, 100},
     {150, 80},
     {10, 20, 80, 20}},
    // Neither side: the centre keeps its fraction of the size, rounded to
    // the nearest pixel, halves away from zero.
    {"centred stays centred", akBottom, {21, 0, 58, 10}, {100, 10}, {160, 10}, {51, 0, 58, 10}},
    {"a third stays a third", akTop, {20, 0, 20, 10}, {90, 10}, {180, 10}, {50, 0, 20, 10}},
    {"half a pixel rounds up", akTop, {96, 0, 58, 10}, {250, 10}, {325, 10}, {134, 0, 58, 10}},
    {"odd width: centre at Left + Width / 2",
     akBottom,
     {66, 105, 173, 25},
     {305, 138},
     {390, 177},
     {108, 144, 173, 25}},
    {"shrinking",
     akLeft | akTop | akRight,
     {10, 0, 100, 10},
     {200, 200},
     {100, 100},
     {10, 0, 0, 10}},
    {"vertical centre", akLeft, {0, 40, 10, 20}, {10, 100}, {10, 50}, {0, 15, 10, 20}},
    {"no size to take a fraction of", akTop, {5, 0, 10, 10}, {0, 10}, {100, 10}, {5, 0, 10, 10}},
};

TEST(AnchorLayout, PlacesEachAxisByItsAnchors)
{
    for (const AnchorCase &C : AnchorCases) {
        SCOPED_TRACE(C.What);
        EXPECT_EQ(TAnchorLayout::Place(C.Bounds, C.Anchors, C.From, C.To), C.Expected);
    }
}

// Bounds are taken when a child is anchored, so a second resize starts from
// them again and rounding never accumulates; a child anchored again is
// taken afresh, and a deleted child is passed over.
TEST(AnchorLayout, AppliesToTheChildrenFromTheirAnchoredBounds)
{
    QWidget Window;
    auto *Centred = new QWidget(&Window);
    Centred->setGeometry(21, 0, 58, 10);
    auto *Gone = new QWidget(&Window);
    TAnchorLayout Layout;
    Layout.Anchor(Centred, akBottom, {100, 10});
    Layout.Anchor(Gone, akLeft | akRight, {100, 10});
    delete Gone;
    for (int Width : {133, 171, 160})
        Layout.Apply({Width, 10});
    EXPECT_EQ(Centred->geometry(), QRect(51, 0, 58, 10));

    Layout.Anchor(Centred, akRight, {160, 10});
    Layout.Apply({200, 10});
    EXPECT_EQ(Centred->geometry(), QRect(91, 0, 58, 10));
}

} // namespace
