// Restoring: the cards a backup may go onto, a dry run, and a byte that
// the card does not keep.

#include "tesscalfixture.h"

#include "driver/tessdrv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Serializes with QJsonDocument's default indented format, so these files look like the ones
// tesscal backup writes.
QByteArray Json(const QJsonObject &Object) { return QJsonDocument(Object).toJson(); }

TEST_F(TessCalTest, RestoreRefusesAnotherModelChannelCountOrCardUnlessNamed)
{
    // 0: 4 channels, 1: 16, 2: PCI-VRX-8, 3: PCI-VRX-8V, 4: another 4-channel card.
    Start({Card4, Card16, "0x6CA8 0xC000 0xC400", "0x6CA9 0xB000 0xB400", "0x6C98 0xE000 0xE400"});
    // A backup of a 4-channel card at A000:A400, where no card sits in this set, with one nonzero
    // zero byte so that a later restore onto a named card can be seen in the block.
    QJsonObject Absent = Backup(0x6C98, 0xA000, 0xA400, "PCI-VRX-4", 4);
    // toObject and toArray return copies, so the range object and its array are changed and then
    // written back in turn, or Absent would keep every byte 0.
    QJsonObject Ranges0 = Absent["ranges"][0].toObject();
    Ranges0["zero"] = QJsonArray{0, 77, 0, 0};
    QJsonArray Ranges = Absent["ranges"].toArray();
    Ranges[0] = Ranges0;
    Absent["ranges"] = Ranges;
    // Its addresses match card 2, so only the model differs from card 3, the target.
    WriteFile(Path("vrx8.json"), Json(Backup(0x6CA8, 0xC000, 0xC400, "PCI-VRX-8", 8)));
    // No card sits at E800:EC00 in this set, so only a named card can take it; card 1 has 16
    // channels against its 4.
    WriteFile(Path("vrx4.json"), Json(Backup(0x6C98, 0xE800, 0xEC00, "PCI-VRX-4", 4)));
    WriteFile(Path("absent.json"), Json(Absent));

    const struct {
        QStringList Arguments;
        QString Reason;
    } Cases[] = {
        {{"vrx8.json", "3"},
         "vrx8.json is a backup of a PCI-VRX-8 (device ID 0x6CA8), but card 3 is a PCI-VRX-8V (0x6CA9); "
         "nothing written"},
        {{"vrx4.json", "1"},
         "vrx4.json holds 4 channels, but card 1 (BASE: D000:D400:16) has 16; nothing written"},
        {{"absent.json"},
         "absent.json is a backup of the card at A000:A400: there is no card at A000:A400 (see 'tesscal "
         "list'); name the target CARD to restore it onto another card"},
    };
    // Every refusal must exit with status 1 and the exact reason, and must make no port call at
    // all: no card is read or touched before refusing.
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Arguments.join(' ').toStdString());
        Env->ClearTrace();
        QStringList Arguments{"restore"};
        for (const QString &Argument : Case.Arguments)
            Arguments << (Argument.endsWith(".json") ? Path(Argument) : Argument);
        const TRun Restore = Run(Arguments);
        EXPECT_EQ(Restore.Status, 1);
        EXPECT_EQ(Restore.Err, "tesscal: " + Env->Dir() + "/" + Case.Reason + "\n");
        EXPECT_EQ(PortCalls(), QStringList());
    }
    // No refusal left a backup folder behind, so none of them took a backup of a target first.
    EXPECT_FALSE(QDir(Env->StateDir() + "/backups").exists());

    // Named, a card of the same model at other addresses takes it.
    const TRun Named = Run({"restore", Path("absent.json"), "4"});
    EXPECT_EQ(Named.Status, 0) << Named.Err.toStdString();
    EXPECT_EQ(Env->CalBlock(0x6C98, 0xE000, 0xE400)[2], 77);
}

TEST_F(TessCalTest, DryRunListsWhatWouldChangeAndWritesNothing)
{
    Start({Card4});
    const QString File = Path("card0.json");
    ASSERT_EQ(Run({"backup", "0", File}).Status, 0);
    OutPortB(0xEC00 + 65, 5);    // channel 0, 0-10V: full scale 4090
    OutPortB(0xEC00 + 164, 130); // channel 2, +/-10V: zero 1920 + 130
    // The test expects this as channel 1's range byte, 3 (+/-5V), listed after the calibration
    // bytes.
    OutPortB(0xECF1, 3);
    const std::vector<uint8_t> Before = Card4Block();
    Env->ClearTrace();

    const TRun Text = Run({"restore", "--dry-run", File});
    EXPECT_EQ(Text.Status, 0) << Text.Err.toStdString();
    EXPECT_EQ(Text.Out,
              "ch 0  range 2 (0-10V)  full-scale byte 5 -> 0 (code 4090 -> 4095)\n"
              "ch 2  range 5 (+/-10V)  zero byte 130 -> 128 (code 2050 -> 2048)\n"
              "ch 1  range byte 3 (+/-5V) -> 0 (0-5V)\n");
    const TRun Json = Run({"restore", File, "--dry-run", "--json"});
    EXPECT_EQ(Json.Status, 0);
    const QJsonArray Changes = ReadJson(Json.Out)["changes"].toArray();
    // Same three changes in the same order as the text; index 1 is channel 2's zero byte.
    ASSERT_EQ(Changes.size(), 3);
    EXPECT_EQ(Changes[1].toObject(),
              (QJsonObject{{"channel", 2},
                           {"range", 5},
                           {"byte", "zero"},
                           {"old", 130},
                           {"new", 128},
                           {"oldCode", 2050},
                           {"newCode", 2048}}));

    // A dry run leaves no port write, an unchanged block, no backup folder and no history.
    EXPECT_EQ(PortWrites(), QStringList());
    EXPECT_EQ(Card4Block(), Before);
    EXPECT_FALSE(QDir(Env->StateDir() + "/backups").exists());
    EXPECT_FALSE(QFile::exists(Env->StateDir() + "/history"));
}

// The stand-in driver drops every write to the full-scale byte of channel 0
// in 0-10V; the other bytes reach the card.
TEST_F(TessCalTest, RestoreReportsAByteThatDoesNotReadBack)
{
    Start({Card4});
    const QString File = Path("card0.json");
    ASSERT_EQ(Run({"backup", "0", File}).Status, 0);
    OutPortB(0xEC00 + 65, 5);
    // Byte 2 reaches the card and is expected back at 0, while byte 65 stays at 5.
    OutPortB(0xEC00 + 2, 9);

    // 0xEC41 is 0xEC00 + 65, the full-scale byte set just above, so only that write is dropped.
    const TRun Restore = Run({"restore", File},
                             {"LD_LIBRARY_PATH=" DROPPING_DRIVER_DIR, "STANDIN_DROP_PORT=0xEC41"});
    EXPECT_EQ(Restore.Status, 1);
    // No success is claimed: nothing on standard output.
    EXPECT_EQ(Restore.Out, "");
    // The backup path is the ninth space-separated word (index 8) of "tesscal: what card 0 holds
    // is saved in PATH;", with the semicolon chopped; a path with spaces would break this.
    const QString Saved = Restore.Err.section(' ', 8, 8).chopped(1);
    EXPECT_EQ(Restore.Err,
              "tesscal: what card 0 holds is saved in " + Saved + "; 'tesscal restore " + Saved
                  + "' puts it back\n"
                    "tesscal: ch 0  range 2 (0-10V)  full-scale byte: wrote 0, reads back 5\n"
                    "tesscal: 1 byte of card 0 did not read back as written; what it held before "
                    "is in "
                  + Saved + "\n");
    EXPECT_EQ(Card4Block()[65], 5);
    EXPECT_EQ(Card4Block()[2], 0);
    // The history holds each byte as it was written, in port order; the one
    // the card did not keep is named above.
    const QJsonArray History = ReadJson(Run({"history", "0", "--json"}).Out)["entries"].toArray();
    // Port 0xEC02 comes before 0xEC41, so channel 1's entry precedes channel 0's full-scale one.
    ASSERT_EQ(History.size(), 2);
    EXPECT_EQ(History[0]["channel"].toInt(), 1);
    EXPECT_EQ(History[1]["channel"].toInt(), 0);
    EXPECT_EQ(History[1]["byte"].toString(), "full-scale");
}

} // namespace
