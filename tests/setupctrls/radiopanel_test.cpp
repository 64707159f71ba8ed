// The radio panel: hidden on its window, anchors once in a popup, its text,
// its colour and the OnEnter event when the focus moves into it.

#include "setupctrls/radiopanel.h"

#include "support/painttesting.h"

#include <gtest/gtest.h>

#include <QLineEdit>

namespace {

// The panel is created hidden, so showing its parent window, which in Qt shows every child not
// explicitly hidden, still leaves it invisible; its default size is 194 x 100, with a memo height
// of 58.
TEST(RadioPanel, StartsHiddenAndStaysHiddenWhenItsWindowIsShown)
{
    QWidget Window;
    auto *Panel = new TRadioPanel(&Window);
    EXPECT_EQ(Panel->size(), QSize(194, 100));
    EXPECT_EQ(Panel->MemoHeight(), 58);
    EXPECT_FALSE(Panel->RadioEnabled());
    EXPECT_EQ(Panel->Color(), clBtnFace);
    EXPECT_EQ(Panel->BevelOuter(), bvNone);
    ASSERT_TRUE(ShowAndSettle(Window));
    EXPECT_FALSE(Panel->isVisible());
}

// SetFinalAnchors only stores its value until MoveIntoPopup moves the panel into a popup and
// applies the stored anchors; after that move, each later call changes the anchors at once.
TEST(RadioPanel, FinalAnchorsApplyOnlyOnceInAPopup)
{
    TRadioPanel Panel;
    EXPECT_EQ(Panel.Anchors(), akLeft | akTop);
    Panel.SetFinalAnchors(akRight | akBottom);
    EXPECT_EQ(Panel.Anchors(), akLeft | akTop) << "only stored before the popup takes the panel";
    EXPECT_EQ(Panel.FinalAnchors(), akRight | akBottom);

    Panel.MoveIntoPopup();
    EXPECT_TRUE(Panel.InPopup());
    EXPECT_EQ(Panel.Anchors(), akRight | akBottom);

    Panel.SetFinalAnchors(akLeft | akRight | akTop);
    EXPECT_EQ(Panel.Anchors(), akLeft | akRight | akTop) << "later settings apply at once";
}

TEST(RadioPanel, PaintsItsColour)
{
    QWidget Window;
    auto *Panel = new TRadioPanel(&Window);
    // The panel starts hidden, so it is shown explicitly before the window; otherwise grab() would
    // have nothing painted to read.
    Panel->show();
    ASSERT_TRUE(ShowAndSettle(Window));
    // clBtnFace is a system colour, so it is turned into plain RGB with ColorToRGB before it is
    // compared; clAqua below is already an RGB value.
    EXPECT_EQ(FromQColor(Panel->grab().toImage().pixelColor(20, 20)), ColorToRGB(clBtnFace));
    Panel->SetColor(clAqua);
    EXPECT_EQ(FromQColor(Panel->grab().toImage().pixelColor(20, 20)), clAqua);
}

// OnEnter fires when the focus comes into the panel from outside it, not
// when it moves between the panel's own controls.
TEST(RadioPanel, OnEnterAndOnExitWhenTheFocusCrossesItsEdge)
{
    QWidget Window;
    auto *Outside = new QLineEdit(&Window);
    auto *Panel = new TRadioPanel(&Window);
    Panel->move(0, 40);
    auto *First = new QLineEdit(Panel);
    auto *Second = new QLineEdit(Panel);
    Second->move(0, 30);
    // Without this call the panel and its line edits would stay hidden and could not take the
    // focus.
    Panel->show();
    int Enters = 0, Exits = 0;
    Panel->OnEnter = [&](QObject *Sender) {
        EXPECT_EQ(Sender, Panel);
        ++Enters;
    };
    Panel->OnExit = [&](QObject *) { ++Exits; };
    ASSERT_TRUE(ShowAndSettle(Window));
    // Focus changes in an inactive window send no focus events, so the window is made active and
    // the case waits for that first.
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));

    // This sets the starting state: the focus sits outside the panel, and no OnEnter has fired
    // yet.
    Outside->setFocus();
    Settle();
    EXPECT_EQ(Enters, 0);
    First->setFocus();
    Settle();
    EXPECT_EQ(Enters, 1);
    // The focus moves from one of the panel's own controls to the other, so it never crosses the
    // panel's edge, and neither event fires.
    Second->setFocus();
    Settle();
    EXPECT_EQ(Enters, 1);
    EXPECT_EQ(Exits, 0);
    Outside->setFocus();
    Settle();
    EXPECT_EQ(Exits, 1);
    // Tab from Outside moves the focus into the panel, because the default tab order follows
    // creation order; it must fire OnEnter just as setFocus did.
    QTest::keyClick(Outside, Qt::Key_Tab);
    Settle();
    EXPECT_EQ(Enters, 2) << "tabbing in counts too";
}

} // namespace
