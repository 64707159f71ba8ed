#include "outputfixture.h"

#include "boardfacts/registermap.h"
#include "driver/entrypoints.h"

#define TESS_DECLARE_ENTRY(Name, Result, Params) extern "C" Result Name Params;
TESS_DRIVER_ENTRY_POINTS(TESS_DECLARE_ENTRY)
#undef TESS_DECLARE_ENTRY

namespace {

constexpr uint32_t Base = 0xE800;
constexpr uint32_t CalBase = 0xEC00;

} // namespace

void OutputTest::SetUp()
{
    Env = std::make_unique<SimDriverEnv>(
        QStringList{"0x6C98 0xE800 0xEC00", "0x6CB0 0xD000 0xD400"});
}

void OutputTest::TearDown()
{
    tessao_close(Card);
    Card = nullptr;
}

void OutputTest::SetChannel(int Channel, int Range, uint8_t ZeroByte, uint8_t FullScaleByte)
{
    SetRangeByte(Channel, static_cast<uint8_t>(Range));
    OutPortB(CalBase + boardfacts::ZeroByte(Channel, Range), ZeroByte);
    OutPortB(CalBase + boardfacts::FullScaleByte(Channel, Range), FullScaleByte);
}

void OutputTest::SetRangeByte(int Channel, uint8_t Byte)
{
    OutPortB(CalBase + boardfacts::RangeByte(Channel), Byte);
}

unsigned OutputTest::Register(int Channel)
{
    return InPort(Base + boardfacts::DaRegister(Channel));
}

void OutputTest::SetRegister(int Channel, unsigned Code)
{
    OutPort(Base + boardfacts::DaRegister(Channel), Code);
}

tessao_card *OutputTest::Open()
{
    tessao_close(Card);
    Card = nullptr;
    EXPECT_EQ(tessao_open("0", &Card), TESSAO_OK) << tessao_error_message(nullptr);
    return Card;
}
