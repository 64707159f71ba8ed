// Backups: what a backup file holds, where it goes, and that a restore
// brings every byte back and can itself be undone.

#include "tesscalfixture.h"

#include "driver/tessdrv.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

constexpr uint32_t CalBase = 0xEC00;

// Every byte of the 4-channel card's ranges 0..6 and its range bytes, each
// set by the test process, Value of its offset.
void SetEveryByte(const std::function<uint8_t(uint32_t)> &Value)
{
    for (uint32_t Range = 0; Range < 7; ++Range)
        for (uint32_t Byte = 0; Byte < 8; ++Byte)
            OutPortB(CalBase + 32 * Range + Byte, Value(32 * Range + Byte));
    for (uint32_t Channel = 0; Channel < 4; ++Channel)
        OutPortB(CalBase + 0xF0 + Channel, Value(0xF0 + Channel));
}

TEST_F(TessCalTest, RestoreBringsBackEveryByteAndItsSavedCopyUndoesIt)
{
    Start({Card4});
    SetEveryByte([](uint32_t Offset) {
        return Offset >= 0xF0 ? (Offset * 3) % 7 : (Offset * 37 + 11) & 0xFF;
    });
    const std::vector<uint8_t> Original = Card4Block();

    const QString File = Path("card0.json");
    TRun Backup = Run({"backup", "0", File});
    ASSERT_EQ(Backup.Status, 0) << Backup.Err.toStdString();
    const QJsonObject Json = QJsonDocument::fromJson(ReadFile(File)).object();
    const QJsonObject Card = Json["card"].toObject();
    EXPECT_EQ(Card["deviceId"].toString(), "0x6C98");
    EXPECT_EQ(Card["base"].toString(), "0xE800");
    EXPECT_EQ(Card["calBase"].toString(), "0xEC00");
    EXPECT_EQ(Card["model"].toString(), "PCI-VRX-4");
    EXPECT_EQ(Card["channels"].toInt(), 4);
    EXPECT_EQ(Json["program"].toString(), "tesscal 1.0");
    EXPECT_EQ(Json["rangeBytes"].toArray(),
              QJsonArray({Original[0xF0], Original[0xF1], Original[0xF2], Original[0xF3]}));
    // Range 2: full-scale byte of channel 0 at 65, zero byte of channel 3 at 70.
    EXPECT_EQ(Json["ranges"][2]["fullScale"][0].toInt(), Original[65]);
    EXPECT_EQ(Json["ranges"][2]["zero"][3].toInt(), Original[70]);

    SetEveryByte([&](uint32_t Offset) {
        return Offset >= 0xF0 ? 6 - Original[Offset] : 255 - Original[Offset];
    });
    const std::vector<uint8_t> Scrambled = Card4Block();
    const TRun Restore = Run({"restore", File});
    ASSERT_EQ(Restore.Status, 0) << Restore.Err.toStdString();
    EXPECT_EQ(Card4Block(), Original);
    EXPECT_TRUE(Restore.Out.startsWith("Restored 60 bytes of card 0 (BASE: E800:EC00:4)"))
        << Restore.Out.toStdString();

    // The copy saved before the restore holds what it overwrote.
    const QRegularExpressionMatch Saved
        = QRegularExpression("held before is in (\\S+)\\n").match(Restore.Out);
    ASSERT_TRUE(Saved.hasMatch());
    EXPECT_TRUE(Saved.captured(1).startsWith(Env->StateDir() + "/backups/"));
    ASSERT_EQ(Run({"restore", Saved.captured(1)}).Status, 0);
    EXPECT_EQ(Card4Block(), Scrambled);

    // Both restores are in the history: 56 calibration bytes each, range bytes are no codes.
    const QJsonArray History = ReadJson(Run({"history", "0", "--json"}).Out)["entries"].toArray();
    ASSERT_EQ(History.size(), 112);
    EXPECT_EQ(History[0]["by"].toString(), "tesscal");
    EXPECT_EQ(History[0]["old"].toInt(), Scrambled[0]);
    EXPECT_EQ(History[0]["new"].toInt(), Original[0]);
}

// A blank card's range byte names no range; its backup still restores.
TEST_F(TessCalTest, RestoreBringsBackARangeByteThatNamesNoRange)
{
    Start({Card4});
    OutPortB(CalBase + 0xF1, 0xFF);
    const QString File = Path("blank.json");
    ASSERT_EQ(Run({"backup", "0", File}).Status, 0);
    OutPortB(CalBase + 0xF1, 2);
    const TRun Restore = Run({"restore", File});
    EXPECT_EQ(Restore.Status, 0) << Restore.Err.toStdString();
    EXPECT_EQ(Card4Block()[0xF1], 0xFF);
}

TEST_F(TessCalTest, BackupWithoutFileGoesToTheStateFolderAndNeverOverwrites)
{
    Start({Card4});
    const QRegularExpression Name(R"(^6C98-E800-EC00-\d{8}T\d{6}\.\d{3}Z(-\d+)?\.json$)");
    QStringList Paths;
    for (int Run = 0; Run < 2; ++Run) {
        const TRun Backup = this->Run({"backup", "E800:EC00"});
        ASSERT_EQ(Backup.Status, 0) << Backup.Err.toStdString();
        Paths << Backup.Out.section(" to ", 1).trimmed();
    }
    const QStringList Files = QDir(Env->StateDir() + "/backups").entryList(QDir::Files);
    ASSERT_EQ(Files.size(), 2) << Paths.join(' ').toStdString();
    for (const QString &File : Files)
        EXPECT_TRUE(Name.match(File).hasMatch()) << File.toStdString();
    EXPECT_TRUE(Paths.contains(Env->StateDir() + "/backups/" + Files[0]));
}

} // namespace
