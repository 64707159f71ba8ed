// tessout on a real board reached through the PCI backend (a fake sysfs
// tree), whose D/A registers do not read back: get shows the range without
// code and value and says why, and a wave ends at the channel's zero point.

#include "tessoutfixture.h"

#include "support/fakesysfs.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString Slot = QStringLiteral("0000:05:00.0");

class TessOutRealBoardTest : public TessOutTest {
protected:
    void SetUp() override { Start({}); }

    uint16_t RealCode(int Channel) const
    {
        const QByteArray Block = Sys.Bytes(Slot, 0);
        return static_cast<uint16_t>(static_cast<uint8_t>(Block.at(2 * Channel))
                                     | static_cast<uint8_t>(Block.at(2 * Channel + 1)) << 8);
    }

    FakeSysfs Sys{"backend = pci\npci-vendor = 0x1a2b\n"};
};

TEST_F(TessOutRealBoardTest, GetShowsNoCodeAndAWaveEndsAtTheZeroPoint)
{
    Sys.AddDevice(Slot, 0x1A2B, 0x6C98, {{0, {0xE800, 16}}, {3, {0xEC00, 256}}});
    Sys.SetBytes(Slot, 0, 2, QByteArray("\x00\x07", 2));

    const TRun Get = RunOut({"get", "--json", "pci:" + Slot, "1"});
    ASSERT_EQ(Get.Status, 0) << Get.Err.toStdString();
    const QJsonObject Channel = QJsonDocument::fromJson(Get.Out.toUtf8()).array()[0].toObject();
    EXPECT_EQ(Channel["range"].toString(), "0-5V");
    EXPECT_DOUBLE_EQ(Channel["high"].toDouble(), 5);
    EXPECT_TRUE(Channel["code"].isNull());
    EXPECT_TRUE(Channel["value"].isNull());
    EXPECT_TRUE(Get.Err.contains("do not read back")) << Get.Err.toStdString();

    const TRun Wave = RunOut({"wave", "--json", "0", "1", "--shape", "square", "--freq", "10",
                              "--amplitude", "1", "--offset", "2", "--duration", "0.05"});
    ASSERT_EQ(Wave.Status, 0) << Wave.Err.toStdString();
    const QJsonObject Report = ReadJson(Wave.Out);
    EXPECT_EQ(Report["updates"].toInt(), 50);
    EXPECT_EQ(Report["restoredTo"].toString(), "zero");
    // A card never calibrated: the nominal zero code.
    EXPECT_EQ(Report["restoredCode"].toInt(), 128);
    EXPECT_EQ(RealCode(1), 128);
}

} // namespace
