#include "outputsfixture.h"

#include "boardfacts/registermap.h"
#include "driver/entrypoints.h"
#include "support/eventloop.h"

#include <QLabel>
#include <QSignalSpy>

#define TESS_DECLARE_ENTRY(Name, Result, Params) extern "C" Result Name Params;
TESS_DRIVER_ENTRY_POINTS(TESS_DECLARE_ENTRY)
#undef TESS_DECLARE_ENTRY

namespace {

constexpr uint32_t FormBase = 0xE800;
constexpr uint32_t FormCalBase = 0xEC00;

} // namespace

void OutputsTest::SetUp()
{
    Env = std::make_unique<SimDriverEnv>(
        QStringList{"0x6C98 0xE800 0xEC00", "0x6CB0 0xD000 0xD400"});
}

void OutputsTest::SetChannel(int Channel, int Range, uint8_t ZeroByte, uint8_t FullScaleByte)
{
    SetRangeByte(Channel, static_cast<uint8_t>(Range));
    OutPortB(FormCalBase + boardfacts::ZeroByte(Channel, Range), ZeroByte);
    OutPortB(FormCalBase + boardfacts::FullScaleByte(Channel, Range), FullScaleByte);
}

void OutputsTest::SetRangeByte(int Channel, uint8_t Byte)
{
    OutPortB(FormCalBase + boardfacts::RangeByte(Channel), Byte);
}

unsigned OutputsTest::Register(int Channel)
{
    return InPort(FormBase + boardfacts::DaRegister(Channel));
}

void OutputsTest::SetRegister(int Channel, unsigned Code)
{
    OutPort(FormBase + boardfacts::DaRegister(Channel), Code);
}

bool OutputsTest::WaitForOpen(TOutputsForm &Form)
{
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
