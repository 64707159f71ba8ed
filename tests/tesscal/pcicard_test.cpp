// tesscal on a real card reached through the PCI backend (a fake sysfs
// tree), whose I/O addresses the firmware moves from one boot to the next:
// backups and the history follow the card's PCI slot.

#include "tesscalfixture.h"

#include "boardfacts/registermap.h"
#include "support/fakesysfs.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString Slot = QStringLiteral("0000:05:00.0");
constexpr int Channel = 1, Range = 2;

uint8_t ZeroByteOf(const FakeSysfs &Sys, const QString &Address)
{
    return static_cast<uint8_t>(Sys.Bytes(Address, 3).at(boardfacts::ZeroByte(Channel, Range)));
}

TEST_F(TessCalTest, ARealCardsBackupAndHistoryFollowItsSlotWhenItsAddressesMove)
{
    Start({});
    FakeSysfs Sys("backend = pci\npci-vendor = 0x1a2b\n");
    Sys.AddDevice(Slot, 0x1A2B, 0x6C98, {{0, {0xE800, 16}}, {3, {0xEC00, 256}}});
    Sys.SetBytes(Slot, 3, boardfacts::ZeroByte(Channel, Range), QByteArray(1, char(117)));
    // A line written under the card's addresses, as earlier versions named
    // the history.
    QDir().mkpath(Env->StateDir() + "/history");
    WriteFile(Env->StateDir() + "/history/6C98-E800-EC00.log",
              "2026-12-01T10:00:00.000Z Calib ch=1 range=2 zero byte=0->117 code=0->117\n");

    const QString File = Path("before.json");
    const TRun Backup = Run({"backup", "0", File});
    ASSERT_EQ(Backup.Status, 0) << Backup.Err.toStdString();
    EXPECT_EQ(ReadJson(QString::fromUtf8(ReadFile(File)))["card"].toObject()["pciAddress"], Slot);

    // The next boot: the same card in the same slot at other addresses, its
    // calibration lost meanwhile.
    ASSERT_TRUE(Sys.RemoveDevice(Slot));
    Sys.AddDevice(Slot, 0x1A2B, 0x6C98, {{0, {0xD800, 16}}, {3, {0xDC00, 256}}});
    const TRun Restore = Run({"restore", File});
    EXPECT_EQ(Restore.Status, 0) << Restore.Err.toStdString();
    EXPECT_TRUE(Restore.Err.contains(
        "a backup of the card at PCI address 0000:05:00.0, whose addresses changed since: "
        "E800:EC00 then, D800:DC00 now"))
        << Restore.Err.toStdString();
    EXPECT_EQ(ZeroByteOf(Sys, Slot), 117);
    EXPECT_TRUE(QFile::exists(Env->StateDir() + "/history/6C98-pci-0000:05:00.0.log"));

    // Another card now at the old addresses is not taken for it: only a
    // named CARD puts a real card's backup elsewhere.
    ASSERT_TRUE(Sys.RemoveDevice(Slot));
    const QString Other = QStringLiteral("0000:06:00.0");
    Sys.AddDevice(Other, 0x1A2B, 0x6C98, {{0, {0xE800, 16}}, {3, {0xEC00, 256}}});
    const TRun Elsewhere = Run({"restore", File});
    EXPECT_EQ(Elsewhere.Status, 1);
    EXPECT_TRUE(Elsewhere.Err.contains("a backup of the card at PCI address 0000:05:00.0: there "
                                       "is no card at PCI address 0000:05:00.0"))
        << Elsewhere.Err.toStdString();
    EXPECT_EQ(ZeroByteOf(Sys, Other), 0);

    // Back in its slot at the first addresses: the history shows the line
    // written under the addresses and the restore's line under the slot.
    ASSERT_TRUE(Sys.RemoveDevice(Other));
    Sys.AddDevice(Slot, 0x1A2B, 0x6C98, {{0, {0xE800, 16}}, {3, {0xEC00, 256}}});
    const TRun History = Run({"history", "0"});
    ASSERT_EQ(History.Status, 0) << History.Err.toStdString();
    const QStringList Lines = History.Out.split('\n', Qt::SkipEmptyParts).filter("ch 1");
    ASSERT_EQ(Lines.size(), 2) << History.Out.toStdString();
    EXPECT_TRUE(Lines[0].contains("Calib")) << History.Out.toStdString();
    EXPECT_TRUE(Lines[1].contains("tesscal")) << History.Out.toStdString();
}

} // namespace

namespace {

TEST_F(TessCalTest, ListSaysWhetherTheCardsAreRealOrSimulated)
{
    Start({Card4});
    FakeSysfs Sys("");
    Sys.AddDevice(Slot, 0x1A2B, 0x6CB0, {{0, {0xD000, 32}}, {3, {0xD400, 256}}});
    const struct {
        const char *Config;
        bool Simulated;
        const char *Text;
    } Cases[] = {
        {"backend = pci\npci-vendor = 0x1a2b\n", false, "BASE: D000:D400:16"},
        // A typo falls back to the simulation: the user must see that.
        {"backend = pcii\npci-vendor = 0x1a2b\n", true, "BASE: E800:EC00:4"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Config);
        Sys.WriteConfig(Case.Config);
        const TRun List = Run({"list", "--json"});
        ASSERT_EQ(List.Status, 0) << List.Err.toStdString();
        const QJsonObject Card
            = QJsonDocument::fromJson(List.Out.toUtf8()).array().first().toObject();
        EXPECT_EQ(Card["text"].toString(), Case.Text);
        EXPECT_EQ(Card["simulated"].toBool(!Case.Simulated), Case.Simulated);
        EXPECT_EQ(Card.contains("pciAddress"), !Case.Simulated);
        EXPECT_EQ(List.Err.contains("the cards are simulated"), Case.Simulated)
            << List.Err.toStdString();
    }
}

} // namespace
