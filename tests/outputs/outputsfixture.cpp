/*
 * Gives each outputs test its own simulated driver environment with two cards and passes card 0's
 * channel, calibration and register helpers straight to its port accessors. OpenForm shows a new
 * window, then spins the event loop until the window signals that its open has ended. Because the
 * spy starts after show(), this order depends on OpenFinished coming on a later turn of the loop.
 */
#include "outputsfixture.h"

#include "support/cardports.h"
#include "support/eventloop.h"

#include <QLabel>
#include <QSignalSpy>

namespace {

// Card 0, the 4-channel card.
constexpr TCardPorts Card0Ports{0xE800, 0xEC00};

} // namespace

void OutputsTest::SetUp()
{
    Env = std::make_unique<SimDriverEnv>(
        QStringList{"0x6C98 0xE800 0xEC00", "0x6CB0 0xD000 0xD400"});
}

void OutputsTest::SetChannel(int Channel, int Range, uint8_t ZeroByte, uint8_t FullScaleByte)
{
    Card0Ports.SetChannel(Channel, Range, ZeroByte, FullScaleByte);
}

void OutputsTest::SetRangeByte(int Channel, uint8_t Byte)
{
    Card0Ports.SetRangeByte(Channel, Byte);
}

unsigned OutputsTest::Register(int Channel) { return Card0Ports.Register(Channel); }

void OutputsTest::SetRegister(int Channel, unsigned Code) { Card0Ports.SetRegister(Channel, Code); }

bool OutputsTest::WaitForOpen(TOutputsForm &Form)
{
    // Only signals from this point on are counted. A false result means no open ended within 10 s.
    // A true result says nothing about whether the card opened.
    QSignalSpy Finished(&Form, &TOutputsForm::OpenFinished);
    return RunEventLoopUntil([&] { return Finished.count() > 0; }, 10000);
}

std::unique_ptr<TOutputsForm> OutputsTest::OpenForm()
{
    auto Form = std::make_unique<TOutputsForm>();
    Form->show();
    EXPECT_TRUE(WaitForOpen(*Form));
    EXPECT_TRUE(Form->CardOpen()) << Form->NoteLabel->text().toStdString();
    return Form;
}
