// The outputs window and its card: rows shown before the card is open,
// which happens without holding up the event loop; a card a calibration
// holds, named, and taken up again once it is free; a card that goes away;
// the lock released when the window closes.

#include "outputsfixture.h"

#include "cardaccess/cardlock.h"
#include "outputs/cardopener.h"
#include "outputs/channelrow.h"
#include "support/eventloop.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>

namespace {

// Card 0, the 4-channel card the window opens first.
TCardItem Card0() { return *TCardItem::ForCard(0x6C98, 0xE800, 0xEC00); }

// Takes card 0's lock as Calib does while it stores a calibration.
TCardLock::TResult TakeAsCalib(TCardLock &Lock)
{
    std::string Why;
    return Lock.Take(Card0(), TCardLock::lmExclusive, "Calib", &Why);
}

TEST_F(OutputsTest, TheRowsShowBeforeTheCardIsOpenAndTheLoopRunsMeanwhile)
{
    TOutputsForm Form;
    Form.show();
    // The 16-channel card, whose open waits some 0.35 s for its bytes.
    Form.SelectCard(1);
    EXPECT_EQ(Form.Rows().size(), 16u);
    EXPECT_FALSE(Form.RowsPanel->isEnabled());
    EXPECT_FALSE(Form.ZeroButton->isEnabled());
    EXPECT_EQ(Form.NoteLabel->text(), QString::fromUtf8("Opening\u2026"));

    // The event loop's first turn comes while the card is still opening.
    bool OpenAtFirstTurn = true;
    QTimer::singleShot(0, &Form, [&] { OpenAtFirstTurn = Form.CardOpen(); });
    ASSERT_TRUE(WaitForOpen(Form));
    EXPECT_FALSE(OpenAtFirstTurn);
    EXPECT_TRUE(Form.CardOpen());
    EXPECT_TRUE(Form.RowsPanel->isEnabled());
    EXPECT_EQ(Form.Rows()[15]->RangeLabel->text(), "0-5V");
}

TEST_F(OutputsTest, ACardACalibrationHoldsWaitsNamingTheHolderUntilItIsFree)
{
    TCardLock Calib;
    ASSERT_EQ(TakeAsCalib(Calib), TCardLock::lrTaken);
    TOutputsForm Form;
    Form.show();
    ASSERT_TRUE(WaitForOpen(Form));
    EXPECT_FALSE(Form.CardOpen());
    EXPECT_FALSE(Form.RowsPanel->isEnabled());
    EXPECT_EQ(Form.Rows().size(), 4u);
    EXPECT_EQ(Form.NoteLabel->text(),
              QStringLiteral("card 'E800:EC00': card 0 (BASE: E800:EC00:4) is being calibrated "
                             "by Calib (process %1); try again when it is done")
                  .arg(getpid()));

    // A look a second later finds it still held, and says so still.
    RunEventLoop(TOutputsForm::RetryInterval + 300);
    EXPECT_FALSE(Form.CardOpen());
    EXPECT_TRUE(Form.NoteLabel->text().contains("by Calib"));

    Calib.Release();
    EXPECT_TRUE(RunEventLoopUntil([&] { return Form.CardOpen(); }, 5000));
    EXPECT_TRUE(Form.RowsPanel->isEnabled());
    EXPECT_EQ(Form.StatusLabel->text(), "");
}

TEST_F(OutputsTest, ActivatingTheWindowLooksAtAHeldCardAgain)
{
    TCardLock Calib;
    ASSERT_EQ(TakeAsCalib(Calib), TCardLock::lrTaken);
    TOutputsForm Form;
    Form.show();
    ASSERT_TRUE(WaitForOpen(Form));
    ASSERT_FALSE(Form.CardOpen());
    Form.RetryTimer->stop();
    // Another window has the focus while the calibration ends.
    QWidget Other;
    Other.show();
    Other.activateWindow();
    ASSERT_TRUE(RunEventLoopUntil([&] { return Other.isActiveWindow(); }));
    Calib.Release();
    RunEventLoop(100);
    EXPECT_FALSE(Form.CardOpen());
    Form.activateWindow();
    EXPECT_TRUE(RunEventLoopUntil([&] { return Form.CardOpen(); }, 5000));
}

TEST_F(OutputsTest, ClosingTheWindowReleasesTheCard)
{
    const auto Form = OpenForm();
    TCardLock Calib;
    std::string Why;
    EXPECT_EQ(Calib.Take(Card0(), TCardLock::lmExclusive, "Calib", &Why), TCardLock::lrBusy);
    EXPECT_EQ(Why, "outputs_test (process " + std::to_string(getpid()) + ")");
    Form->close();
    EXPECT_FALSE(Form->CardOpen());
    EXPECT_EQ(TakeAsCalib(Calib), TCardLock::lrTaken);
}

// The card handed on is its receiver's alone: the opener's finished thread,
// deleted later, keeps no share of it, or closing the window right after
// the open would leave the card's lock held.
TEST_F(OutputsTest, TheOpenerKeepsNoShareOfTheCardItHandsOn)
{
    TCardOpener Opener;
    TOutputCardPtr Card;
    QEventLoop Loop;
    QObject::connect(&Opener, &TCardOpener::Opened, &Loop, [&](const TOpenResult &Result) {
        Card = Result.Card;
        Loop.quit();
    });
    Opener.Open(QStringLiteral("E800:EC00"));
    QTimer::singleShot(10000, &Loop, &QEventLoop::quit);
    Loop.exec();
    ASSERT_TRUE(Card);
    EXPECT_EQ(Card.use_count(), 1);
}

TEST_F(OutputsTest, AWindowClosedWhileItsCardOpensLeavesItFree)
{
    {
        TOutputsForm Form;
        Form.show();
        Form.close();
    }
    TCardLock Calib;
    EXPECT_EQ(TakeAsCalib(Calib), TCardLock::lrTaken);
}

TEST_F(OutputsTest, ACardThatGoesAwayIsNamedAndComesBack)
{
    const auto Form = OpenForm();
    Form->RetryTimer->stop();
    {
        // The driver now has only the 16-channel card.
        const QString Others = Env->Dir() + "/others.txt";
        QFile File(Others);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("0x6CB0 0xD000 0xD400\n");
        File.close();
        const ScopedEnv Gone("TESSDRV_CARDS", Others.toLocal8Bit());
        Form->LookAgain();
        EXPECT_FALSE(Form->CardOpen());
        EXPECT_FALSE(Form->RowsPanel->isEnabled());
        ASSERT_TRUE(WaitForOpen(*Form));
        EXPECT_FALSE(Form->CardOpen());
        EXPECT_TRUE(Form->StatusLabel->text().startsWith("card 'E800:EC00': "))
            << Form->StatusLabel->text().toStdString();
        EXPECT_EQ(Form->NoteLabel->text(), Form->StatusLabel->text());
        // Writing is not possible meanwhile.
        Form->Rows()[0]->ValueBox->setValue(2.5);
    }
    Form->LookAgain();
    ASSERT_TRUE(WaitForOpen(*Form));
    EXPECT_TRUE(Form->CardOpen());
    EXPECT_EQ(Form->StatusLabel->text(), "");
    Form->Rows()[0]->ValueBox->setValue(2.5);
    EXPECT_EQ(Register(0), 2048u);
}

} // namespace
