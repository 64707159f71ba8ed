// Calib and the card lock: a card another program holds is not written, a
// step holds its card for as long as the output timer drives it, and the
// lock follows the timer to another card.

#include "calibfixture.h"

#include "cardaccess/cardlock.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>

#include <unistd.h>

namespace {

const TCardItem Item4 = *TCardItem::ForCard(0x6C98, 0xE800, 0xEC00);
const TCardItem Item16 = *TCardItem::ForCard(0x6CB0, 0xD000, 0xD400);

// Who holds the card, as a reader sees it: empty when it is free.
QString Holder(const TCardItem &Card)
{
    TCardLock Probe;
    std::string Why;
    return Probe.Take(Card, TCardLock::lmShared, "test", &Why) == TCardLock::lrBusy
        ? QString::fromStdString(Why)
        : QString();
}

QString InUseText(const QString &Card)
{
    return QStringLiteral("The card %1 is in use by tesscal (process %2). Close it and try again.")
        .arg(Card)
        .arg(getpid());
}

class CalibCardInUseTest : public CalibTest {
protected:
    // The card held as tesscal holds it while it writes.
    void HoldAsTesscal(const TCardItem &Card)
    {
        std::string Why;
        ASSERT_EQ(Other.Take(Card, TCardLock::lmExclusive, "tesscal", &Why), TCardLock::lrTaken)
            << Why;
    }
    bool WroteAnyByte() const
    {
        const auto Accesses = ByteAccesses();
        return std::any_of(Accesses.begin(), Accesses.end(),
                           [](const TPortAccess &Access) { return Access.Write; });
    }
    void ExpectRefused(const QString &CardText)
    {
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Caption, "Card in use");
        EXPECT_EQ(Boxes[0].Text, InUseText(CardText));
        EXPECT_FALSE(WroteAnyByte());
        Boxes.clear();
    }

    TCardLock Other;
};

TEST_F(CalibCardInUseTest, SetSetAllRangesAndAStepOnACardInUseAreRefusedAndChangeNothing)
{
    Start({Card4});
    HoldAsTesscal(Item4);
    ClearTrace();

    Click(Frm->ChanButtons[1]);
    ExpectRefused("BASE: E800:EC00:4");
    EXPECT_TRUE(Frm->ChanButtons[1]->isVisible());
    EXPECT_TRUE(Frm->ChanBoxes[1]->isVisible());

    Choose(Frm->RangesBox, 3);
    Click(Frm->RangesButton);
    ExpectRefused("BASE: E800:EC00:4");
    for (int Channel = 0; Channel < 4; ++Channel) {
        EXPECT_EQ(Frm->ChanBoxes[Channel]->currentIndex(), 0);
        EXPECT_TRUE(Frm->ChanButtons[Channel]->isVisible());
    }
    EXPECT_EQ(Frm->State().Phase, cpRanges);

    // Once it is free the ranges are set; taken again, no step starts.
    Other.Release();
    SetEveryRange();
    ASSERT_EQ(Frm->State().Phase, cpReady);
    EXPECT_EQ(Holder(Item4), QString()) << "Set holds the card only for its write";
    HoldAsTesscal(Item4);
    ClearTrace();
    for (QPushButton *Step : {Frm->ZeroButton, Frm->FSVButton}) {
        Click(Step);
        ExpectRefused("BASE: E800:EC00:4");
        EXPECT_EQ(Frm->State().Phase, cpReady);
        EXPECT_FALSE(Frm->timer->isActive());
        EXPECT_FALSE(Frm->ChanSpins[0]->isVisible());
    }
    EXPECT_TRUE(Frm->ZeroButton->isEnabled());
}

TEST_F(CalibCardInUseTest, AStepHoldsItsCardUntilDoneOrClose)
{
    Start({Card4});
    SetEveryRange();
    Click(Frm->ZeroButton);
    const QString Calib = QStringLiteral("Calib (process %1)").arg(getpid());
    EXPECT_EQ(Holder(Item4), Calib);
    Click(Frm->FSVButton);
    EXPECT_EQ(Holder(Item4), Calib);
    Click(Frm->DoneButton);
    EXPECT_EQ(Holder(Item4), QString());

    SetEveryRange();
    Click(Frm->ZeroButton);
    EXPECT_EQ(Holder(Item4), Calib);
    Frm->close();
    EXPECT_EQ(Holder(Item4), QString());
    EXPECT_FALSE(Frm->timer->isActive());
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(CalibCardInUseTest, TheLockFollowsTheTimerToAnotherCardUnlessThatOneIsInUse)
{
    Start({Card4, Card16});
    SetEveryRange();
    Click(Frm->ZeroButton);
    Type(Frm->ChanSpins[0], 7);
    HoldAsTesscal(Item16);
    ClearTrace();

    Choose(Frm->AddressList, 1);
    ExpectRefused("BASE: D000:D400:16");
    EXPECT_EQ(Frm->AddressList->currentIndex(), 0);
    EXPECT_EQ(Frm->State().CardBase, 0xE800u);
    EXPECT_EQ(Frm->State().Phase, cpZero);
    EXPECT_TRUE(Frm->timer->isActive());
    EXPECT_FALSE(Frm->Memo1->toPlainText().contains("New Card Selected"));
    EXPECT_EQ(Holder(Item4), QStringLiteral("Calib (process %1)").arg(getpid()));

    // Free, the new card is taken and the old one let go once its codes
    // are stored.
    Other.Release();
    Choose(Frm->AddressList, 1);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Frm->State().CardBase, 0xD000u);
    EXPECT_EQ(Env->CalBlock(0x6C98, 0xE800, 0xEC00)[0], 7);
    EXPECT_EQ(Holder(Item4), QString());
    EXPECT_EQ(Holder(Item16), QStringLiteral("Calib (process %1)").arg(getpid()));
    // Choosing the card it is on keeps it.
    Choose(Frm->AddressList, 1);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Holder(Item16), QStringLiteral("Calib (process %1)").arg(getpid()));
}

} // namespace
