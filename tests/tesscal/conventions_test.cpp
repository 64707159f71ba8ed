// Command-line conventions scripts rely on: diff's exit code, a card
// argument against a file of the same name, a backup to standard output.

#include "tesscalfixture.h"

#include "boardfacts/registermap.h"
#include "driver/tessdrv.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace {

// The test's folder as the current one, for arguments that are bare names.
class InFolder {
public:
    // The current folder is saved before it is changed, so that the destructor can return to it.
    // This also happens when an assertion ends the test early.
    explicit InFolder(const QString &Folder) : FBefore(QDir::currentPath())
    {
        QDir::setCurrent(Folder);
    }
    ~InFolder() { QDir::setCurrent(FBefore); }
    // Copying is disabled, so the saved folder is restored only once.
    InFolder(const InFolder &) = delete;
    InFolder &operator=(const InFolder &) = delete;

private:
    QString FBefore;
};

// Without --exit-code, diff exits 0 whether or not the files differ. With it, a difference gives
// 1, even when the output is JSON.
TEST_F(TessCalTest, DiffExitCodeSaysWhetherTheyDiffer)
{
    Start({Card4});
    ASSERT_EQ(Run({"backup", "0", Path("before.json")}).Status, 0);
    const struct {
        bool Changed;
        QStringList Options;
        int Status;
    } Cases[] = {
        {false, {}, 0},
        {false, {"--exit-code"}, 0},
        {true, {}, 0},
        {true, {"--exit-code"}, 1},
        {true, {"--exit-code", "--json"}, 1},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(testing::Message()
                     << Case.Changed << " " << Case.Options.join(' ').toStdString());
        // Each case sets this byte for itself, to 77 or back to the backup's 0, so no case depends
        // on the one before it.
        OutPortB(0xEC00 + boardfacts::ZeroByte(1, 0), Case.Changed ? 77 : 0);
        const TRun Diff = Run(QStringList{"diff"} + Case.Options
                              + QStringList{Path("before.json")});
        EXPECT_EQ(Diff.Status, Case.Status) << Diff.Err.toStdString();
        // The change appears in the text output only; with --json the text line is absent.
        EXPECT_EQ(Diff.Out.contains("zero byte 0 -> 77"),
                  Case.Changed && !Case.Options.contains("--json"))
            << Diff.Out.toStdString();
    }
}

TEST_F(TessCalTest, ACardArgumentWinsOverAFileOfTheSameNameAndSaysSo)
{
    Start({Card4});
    // The file named "0" holds 55 in channel 2's range 0 zero byte. The card is then set back to 0
    // to match before.json again.
    ASSERT_EQ(Run({"backup", "0", Path("before.json")}).Status, 0);
    // A backup named "0" that differs from the card.
    OutPortB(0xEC00 + boardfacts::ZeroByte(2, 0), 55);
    ASSERT_EQ(Run({"backup", "0", Path("0")}).Status, 0);
    OutPortB(0xEC00 + boardfacts::ZeroByte(2, 0), 0);

    // The bare names "before.json" and "0" are looked up in the test's folder.
    const InFolder Here(Env->Dir());
    // "0" is taken as card 0, which matches before.json, and a note on standard error says how to
    // name the file instead.
    const TRun AsCard = Run({"diff", "before.json", "0"});
    EXPECT_EQ(AsCard.Status, 0);
    EXPECT_TRUE(AsCard.Out.contains("No differences.")) << AsCard.Out.toStdString();
    EXPECT_TRUE(AsCard.Err.contains("'0' is taken as a card, not as the file of that name (write "
                                    "./0 for the file)"))
        << AsCard.Err.toStdString();
    // "./0" can only be a path, so the file's 55 shows and no note is printed.
    const TRun AsFile = Run({"diff", "before.json", "./0"});
    EXPECT_TRUE(AsFile.Out.contains("zero byte 0 -> 55")) << AsFile.Out.toStdString();
    EXPECT_EQ(AsFile.Err, "");
}

TEST_F(TessCalTest, ABackupToStandardOutputIsTheBackupAlone)
{
    Start({Card4});
    OutPortB(0xEC00 + boardfacts::ZeroByte(3, 5), 99);
    const InFolder Here(Env->Dir());
    // "-" sends the backup to standard output instead of creating a file of that name.
    const TRun Backup = Run({"backup", "0", "-"});
    EXPECT_EQ(Backup.Status, 0) << Backup.Err.toStdString();
    EXPECT_FALSE(QFile::exists(Path("-")));
    WriteFile(Path("piped.json"), Backup.Out.toUtf8());
    // Checking the piped copy with --exit-code proves that standard output held the backup and
    // nothing else.
    const TRun Diff = Run({"diff", "--exit-code", Path("piped.json"), "0"});
    EXPECT_EQ(Diff.Status, 0) << Diff.Out.toStdString() << Diff.Err.toStdString();
    // In the backup's JSON, ranges[5].zero[3] is channel 3's range 5 zero byte, the byte set to 99
    // above.
    EXPECT_EQ(ReadJson(Backup.Out)["ranges"][5]["zero"][3].toInt(), 99);
}

} // namespace
