// list, show, diff and history, and every command's exit status.

#include "tesscalfixture.h"

#include "driver/tessdrv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// Card 1 has a device ID that is not a model, so the listing skips it. The cards that remain keep
// the driver's index, which is why the second row is index 2 and not 1.
TEST_F(TessCalTest, ListShowsTheCardsAsCalibDoes)
{
    // Card 1 is no model: Calib leaves it out, and so does tesscal.
    Start({Card4, "0x1234 0xA000 0xA400", Card16});
    const TRun List = Run({"list"});
    EXPECT_EQ(List.Status, 0);
    EXPECT_EQ(List.Out,
              "  0  BASE: E800:EC00:4       PCI-VRX-4     4 channels\n"
              "  2  BASE: D000:D400:16      PCI-VRX-16    16 channels\n");
    // The JSON array holds only the supported cards, so the card with index 2 sits at array
    // position 1. Scripts must read "index" rather than rely on position.
    const QJsonDocument Json = QJsonDocument::fromJson(Run({"list", "--json"}).Out.toUtf8());
    ASSERT_TRUE(Json.isArray());
    EXPECT_EQ(Json.array()[1].toObject(),
              (QJsonObject{{"index", 2},
                           {"text", "BASE: D000:D400:16"},
                           {"deviceId", "0x6CB0"},
                           {"base", "0xD000"},
                           {"calBase", "0xD400"},
                           {"model", "PCI-VRX-16"},
                           {"channels", 16},
                           {"simulated", true}}));
    // A card the listing hides can still be named by index, and it fails with status 1, giving its
    // device ID.
    const TRun Unknown = Run({"show", "1"});
    EXPECT_EQ(Unknown.Status, 1);
    EXPECT_EQ(Unknown.Err, "tesscal: card 1 (device ID 0x1234) is not a supported model\n");
}

TEST_F(TessCalTest, ShowGivesEveryRangesBytesAndTheCodesTheyGive)
{
    Start({Card4});
    // Channel 2's range byte is set to 5, and show reports it as +/-10V in the channel heading.
    OutPortB(0xECF2, 5);
    OutPortB(0xEC00 + 164, 130); // channel 2, +/-10V zero: code 1920 + 130
    OutPortB(0xEC00 + 65, 5);    // channel 0, 0-10V full scale: code 4095 - 5
    Env->ClearTrace();
    // Naming the card by BASE:CALBASE reaches the same card 0 that the index would.
    const TRun Show = Run({"show", "E800:EC00"});
    EXPECT_EQ(Show.Status, 0) << Show.Err.toStdString();
    const QStringList Lines = Show.Out.split('\n');
    EXPECT_EQ(Lines[0], "Card 0: BASE: E800:EC00:4, PCI-VRX-4, 4 channels");
    // Finding the heading by its text keeps the check independent of how many lines the other
    // channels print.
    const qsizetype Channel2 = Lines.indexOf("Channel 2: range byte 5 (+/-10V)");
    ASSERT_GE(Channel2, 0);
    EXPECT_EQ(Lines[Channel2 + 1],
              "  range     zero byte  zero code  full-scale byte  full-scale code");
    // Below each heading come the column header and then one row per range in range order. Range 5
    // is therefore at heading + 2 + 5.
    EXPECT_EQ(Lines[Channel2 + 2 + 5],
              "  +/-10V         130       2050                0             4095");
    // The table lists every range, not just the selected one. Channel 0's range byte selects 0-5V,
    // yet its 0-10V row is still at heading + 2 + 2.
    EXPECT_EQ(Lines[Lines.indexOf("Channel 0: range byte 0 (0-5V)") + 2 + 2],
              "  0-10V            0          0                5             4090");
    // Reading only: 56 calibration bytes and 4 range bytes.
    EXPECT_EQ(PortCalls().size(), 60);
    // Show must only read from the card, so no port write may appear in the trace.
    EXPECT_EQ(PortWrites(), QStringList());

    // The JSON gives the same bytes and codes as the text table, indexed by channel and range
    // number.
    const QJsonObject Json = ReadJson(Run({"show", "0", "--json"}).Out);
    const QJsonObject Range5 = Json["channels"][2]["ranges"][5].toObject();
    EXPECT_EQ(Range5["zeroByte"].toInt(), 130);
    EXPECT_EQ(Range5["zeroCode"].toInt(), 2050);
    EXPECT_EQ(Json["channels"][0]["ranges"][2]["fullScaleCode"].toInt(), 4090);
    EXPECT_EQ(Json["channels"][2]["rangeByte"].toInt(), 5);
}

TEST_F(TessCalTest, DiffShowsWhatChangedAgainstTheCardOrAnotherBackup)
{
    // The second card has the same model at another address, so its backup differs from card 0's
    // only in the card it names.
    Start({Card4, "0x6C98 0xE000 0xE400"});
    ASSERT_EQ(Run({"backup", "0", Path("before.json")}).Status, 0);
    // The card is changed after the backup. Offset 3 is reported as channel 1, range 0, full-scale
    // byte, and the code moves from 4095 to 4095 - 200 = 3895.
    OutPortB(0xEC00 + 3, 200);
    // Given one file, diff compares it with the card the backup names. That card is shown on the
    // "+++" line as it is now.
    const TRun Card = Run({"diff", Path("before.json")});
    EXPECT_EQ(Card.Status, 0);
    EXPECT_EQ(Card.Out,
              "--- " + Path("before.json")
                  + "\n+++ card 0 (BASE: E800:EC00:4) now\n"
                    "ch 1  range 0 (0-5V)  full-scale byte 0 -> 200 (code 4095 -> 3895)\n");

    ASSERT_EQ(Run({"backup", "1", Path("other.json")}).Status, 0);
    // Only the card line is expected, so the two backups hold matching calibration bytes.
    const TRun Files = Run({"diff", Path("before.json"), Path("other.json")});
    EXPECT_EQ(Files.Status, 0);
    EXPECT_EQ(Files.Out,
              "--- " + Path("before.json") + "\n+++ " + Path("other.json")
                  + "\ncard: BASE: E800:EC00:4 -> BASE: E000:E400:4\n");
    // The header lines come first, so only the end of the output is checked.
    const TRun Same = Run({"diff", Path("before.json"), Path("before.json")});
    EXPECT_TRUE(Same.Out.endsWith("No differences.\n"));
}

// Status 0 is success, 1 is a failure at run time, and 2 is a mistake in the command line.
TEST_F(TessCalTest, EveryCommandExitsWithItsStatus)
{
    Start({Card4});
    // This backup is what the diff and restore cases below read, and "plain" is a file, so the
    // backup into "plain/card0.json" cannot create its folder.
    ASSERT_EQ(Run({"backup", "0", Path("card0.json")}).Status, 0);
    WriteFile(Path("plain"), "a file, not a folder");
    const struct {
        QStringList Arguments;
        int Status;
        const char *Err; // the start of standard error; "" for none
    } Cases[] = {
        {{"--version"}, 0, ""},
        {{"--help"}, 0, ""},
        {{"restore", "--help"}, 0, ""},
        {{"list"}, 0, ""},
        {{"show", "0"}, 0, ""},
        {{"history", "0"}, 0, ""},
        {{"diff", Path("card0.json")}, 0, ""},
        {{"restore", Path("card0.json")}, 0, ""},
        {{"show", "1"},
         1,
         "tesscal: there is no card 1: the driver reports 1 card (see 'tesscal list')"},
        {{"show", "E000:E400"}, 1, "tesscal: there is no card at E000:E400"},
        {{"backup", "0", Path("plain/card0.json")}, 1, "tesscal: cannot make the folder"},
        {{"history", "7"}, 1, "tesscal: there is no card 7"},
        {{"diff", Path("none.json")}, 1, "tesscal: "},
        {{"restore", Path("none.json")}, 1, "tesscal: "},
        {{}, 2, "tesscal: no command given\nTry 'tesscal --help'"},
        {{"frob"}, 2, "tesscal: 'frob' is not a command"},
        {{"list", "--frob"}, 2, "tesscal: Unknown option 'frob'."},
        {{"list", "0"}, 2, "tesscal: usage: tesscal list [--json]"},
        {{"show"}, 2, "tesscal: usage: tesscal show [--json] CARD"},
        {{"show", "card"}, 2, "tesscal: 'card' is neither a card index nor BASE:CALBASE"},
        {{"restore", Path("card0.json"), "next"},
         2,
         "tesscal: 'next' is neither a card index nor BASE:CALBASE"},
        {{"restore"}, 2, "tesscal: usage: tesscal restore [--dry-run] [--json] FILE [CARD]"},
        {{"diff", "a", "b", "c"},
         2,
         "tesscal: usage: tesscal diff [--exit-code] [--json] FILE [FILE2|CARD]"},
        {{"list", "--dry-run"}, 2, "tesscal: Unknown option 'dry-run'."},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Arguments.join(' ').toStdString());
        const TRun Result = Run(Case.Arguments);
        EXPECT_EQ(Result.Status, Case.Status) << Result.Err.toStdString();
        // An empty Err means standard error must be empty. Otherwise only the start is compared,
        // because the rest can hold paths or details.
        if (*Case.Err == '\0')
            EXPECT_EQ(Result.Err, QString());
        else
            EXPECT_TRUE(Result.Err.startsWith(Case.Err)) << Result.Err.toStdString();
        // Every successful command, --version and --help included, must print something to
        // standard output.
        if (Case.Status == 0) {
            EXPECT_FALSE(Result.Out.isEmpty());
        }
    }
}

// Options that take a value show its name, in the usage line and the list.
TEST_F(TessCalTest, HelpNamesTheValueOfEveryOptionThatTakesOne)
{
    Start({Card4});
    const TRun Help = Run({"auto", "--help"});
    EXPECT_EQ(Help.Status, 0);
    const QStringList Lines = Help.Out.split('\n');
    // The usage wraps at whole options, indented under its first.
    EXPECT_EQ(Lines.mid(0, 6).join('\n'),
              "Usage: tesscal auto --meter CONN [--channels LIST] [--route TEMPLATE]\n"
              "       [--route-current TEMPLATE] [--settle MS] [--average N] [--timeout S]\n"
              "       [--keep-going] [--yes] [--verbose] [--verify] [--points N]\n"
              "       [--tolerance T] [--report FILE] [--asset TEXT] [--operator TEXT]\n"
              "       [--certificate TEXT] [--temperature TEXT] [--meter-due TEXT] [--json]\n"
              "       CARD");
    // No help line may exceed 79 characters, the usage lines included.
    for (const QString &Line : Lines)
        EXPECT_LE(Line.size(), 79) << Line.toStdString();
    // Each option must start exactly one line of the option list, with its value name. The
    // trailing spaces keep a name from matching a longer one.
    for (const char *Entry : {"  --meter CONN ", "  --channels LIST ", "  --route TEMPLATE",
                              "  --route-current TEMPLATE", "  --settle MS ", "  --average N ",
                              "  --timeout S ", "  --keep-going ", "  --yes ", "  --json ",
                              "  --points N ", "  --tolerance T ", "  --report FILE "})
        EXPECT_EQ(Lines.filter(QRegularExpression("^" + QRegularExpression::escape(Entry))).size(),
                  1)
            << Entry;
}

// Output that cannot be written (a full disk) is a failure, not a success.
TEST_F(TessCalTest, AnOutputThatCannotBeWrittenIsAFailure)
{
    Start({Card4});
    for (const QStringList &Arguments :
         {QStringList{"list"}, QStringList{"show", "0", "--json"}, QStringList{"--help"},
          QStringList{"backup", "0", Path("card0.json")}}) {
        SCOPED_TRACE(Arguments.join(' ').toStdString());
        // Standard output goes to /dev/full, where every write fails as on a full disk. Backup
        // also prints to standard output, so it fails the same way.
        const TRun Result = Run(Arguments, {}, "/dev/full");
        EXPECT_EQ(Result.Status, 1);
        EXPECT_EQ(Result.Err, "tesscal: cannot write to standard output\n");
    }
}

TEST_F(TessCalTest, NoCardsOrNoCalibrationBlockIsAFailure)
{
    // With no cards, even list fails.
    Start({});
    for (const char *Command : {"list", "show", "history"}) {
        // List takes no card, while show and history are given index 0.
        const TRun Result = Run(Command == QString("list") ? QStringList{Command}
                                                           : QStringList{Command, "0"});
        EXPECT_EQ(Result.Status, 1) << Command;
        EXPECT_EQ(Result.Err, "tesscal: the driver reports no cards\n") << Command;
    }
    // A script reading the JSON gets an empty list; the status still says why.
    const TRun Json = Run({"list", "--json"});
    EXPECT_EQ(Json.Status, 1);
    // simplified turns the empty array's line break into a single space.
    EXPECT_EQ(Json.Out.simplified(), "[ ]");
    // A driver that gives no base address register 3 for any card.
    const TRun NoBlock = Run({"show", "0"},
                             {"LD_LIBRARY_PATH=" WIDECARDS_DRIVER_DIR, "STANDIN_BAR_FAILS=1"});
    // The other driver reports card 0 at base 12345678 with no base address register 3. The
    // message then shows the calibration base as 0000.
    EXPECT_EQ(NoBlock.Status, 1);
    EXPECT_EQ(NoBlock.Err,
              "tesscal: card 0 (BASE: 12345678:0000:4) has no calibration block: the driver "
              "gives no base address register 3\n");
}

} // namespace
