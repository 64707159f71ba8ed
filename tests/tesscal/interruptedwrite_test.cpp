// An interrupted restore: Ctrl+C, SIGTERM and SIGHUP wait for the write and
// its read-back; SIGKILL cannot be held, and leaves a history of what was
// written and a marker that every later command that names the card
// reports, with the backup that undoes the write.

#include "tesscalfixture.h"

#include "boardfacts/registermap.h"
#include "driver/tessdrv.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

namespace {

// 8 channels: 112 calibration bytes, a write of more than a second.
const QString Card8 = QStringLiteral("0x6CA8 0xC000 0xC400");
constexpr uint32_t Card8CalBase = 0xC400;
constexpr int Channels = 8;
constexpr int CalBytes = Channels * 7 * 2;

class InterruptedWriteTest : public TessCalTest {
protected:
    void SetUp() override
    {
        Start({Card8});
        ASSERT_EQ(Run({"backup", "0", Path("card0.json")}).Status, 0);
        Original = Block();
        // Every calibration byte differs from the backup's.
        for (int Range = 0; Range < 7; ++Range)
            for (int Channel = 0; Channel < Channels; ++Channel) {
                OutPortB(Card8CalBase + boardfacts::ZeroByte(Channel, Range),
                         static_cast<uint8_t>(Original[boardfacts::ZeroByte(Channel, Range)] + 1));
                OutPortB(
                    Card8CalBase + boardfacts::FullScaleByte(Channel, Range),
                    static_cast<uint8_t>(Original[boardfacts::FullScaleByte(Channel, Range)] + 1));
            }
        Scrambled = Block();
    }

    std::vector<uint8_t> Block() const { return Env->CalBlock(0x6CA8, 0xC000, 0xC400); }
    QString HistoryFile() const { return Env->StateDir() + "/history/6CA8-C000-C400.log"; }
    QString MarkerFile() const { return Env->StateDir() + "/history/6CA8-C000-C400.writing"; }
    qsizetype HistoryLines() const { return ReadFile(HistoryFile()).count('\n'); }

    // Starts the restore of the backup and sends Signal once the history
    // shows the write under way; the backup it named before the write.
    QString InterruptRestore(QProcess &Program, int Signal) const
    {
        Program.setReadChannel(QProcess::StandardError);
        Program.start(TESSCAL_PROGRAM, {"restore", Path("card0.json")});
        QByteArray Err;
        while (!Err.contains("' puts it back\n") && Program.waitForReadyRead(30000))
            Err += Program.readAllStandardError();
        while (HistoryLines() < 3 && Program.state() == QProcess::Running)
            QThread::msleep(1);
        // A process that ended has no id: kill(0) would signal this test.
        if (Program.processId() > 0)
            ::kill(static_cast<pid_t>(Program.processId()), Signal);
        Program.waitForFinished(60000);
        const QRegularExpressionMatch Saved
            = QRegularExpression("saved in (\\S+); ").match(QString::fromUtf8(Err));
        return Saved.captured(1);
    }

    std::vector<uint8_t> Original;
    std::vector<uint8_t> Scrambled;
};

TEST_F(InterruptedWriteTest, SignalsThatEndAProgramWaitForTheWriteAndItsReadBack)
{
    const struct {
        int Signal;
        int Status;
    } Cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Signal);
        QFile::remove(HistoryFile());
        for (int Offset = 0; Offset < 7 * 32; ++Offset)
            OutPortB(Card8CalBase + static_cast<uint32_t>(Offset), Scrambled[Offset]);

        QProcess Program;
        const QString Saved = InterruptRestore(Program, Case.Signal);
        EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(Program.exitCode(), Case.Status);
        const QString Out = QString::fromUtf8(Program.readAllStandardOutput());
        const QString Err = QString::fromUtf8(Program.readAllStandardError());
        EXPECT_TRUE(Out.startsWith("Restored 112 bytes of card 0")) << Out.toStdString();
        EXPECT_EQ(Err, "tesscal: stopped after the write and its read-back had finished\n");
        EXPECT_EQ(Block(), Original);
        EXPECT_EQ(HistoryLines(), CalBytes);
        EXPECT_FALSE(QFile::exists(MarkerFile()));
        EXPECT_FALSE(Saved.isEmpty());
    }
}

TEST_F(InterruptedWriteTest, AKilledWriteLeavesItsHistoryAndAMarkerNamingTheBackup)
{
    QProcess Program;
    const QString Saved = InterruptRestore(Program, SIGKILL);
    ASSERT_EQ(Program.exitStatus(), QProcess::CrashExit);
    ASSERT_TRUE(QFile::exists(Saved));

    // The history holds each byte that reached the card, in port order; only
    // the byte written as the signal came may be on the card without its
    // line.
    const QJsonArray History = ReadJson(Run({"history", "0", "--json"}).Out)["entries"].toArray();
    const std::vector<uint8_t> Left = Block();
    int Written = 0;
    for (int Offset = 0; Offset < 7 * 32; ++Offset)
        Written += Left[Offset] != Scrambled[Offset];
    EXPECT_GE(History.size(), 3);
    EXPECT_LT(History.size(), CalBytes);
    EXPECT_TRUE(Written == History.size() || Written == History.size() + 1)
        << Written << " written, " << History.size() << " in the history";
    for (const QJsonValue &Entry : History) {
        const int Channel = Entry["channel"].toInt();
        const int Range = Entry["range"].toInt();
        const uint32_t Offset = Entry["byte"].toString() == "zero"
            ? boardfacts::ZeroByte(Channel, Range)
            : boardfacts::FullScaleByte(Channel, Range);
        EXPECT_EQ(Left[Offset], Entry["new"].toInt()) << Offset;
        EXPECT_EQ(Scrambled[Offset], Entry["old"].toInt()) << Offset;
    }

    // Every command that names the card says so, and names the backup.
    const QRegularExpression Notice(
        "^tesscal: card 0 \\(BASE: C000:C400:8\\): the last write of calibration bytes to this "
        "card, by tesscal \\(process \\d+\\) at \\S+Z, was interrupted: the card may hold only "
        "part of it. What it held before is in "
        + QRegularExpression::escape(Saved) + "; 'tesscal restore "
        + QRegularExpression::escape(Saved) + "' puts it back\n");
    for (const QStringList &Command : {QStringList{"show", "0"},
                                       {"history", "0"},
                                       {"backup", "0", Path("again.json")},
                                       {"diff", Path("card0.json"), "0"}}) {
        SCOPED_TRACE(Command.join(' ').toStdString());
        const TRun Named = Run(Command);
        EXPECT_TRUE(Notice.match(Named.Err).hasMatch()) << Named.Err.toStdString();
    }
    EXPECT_EQ(Run({"list"}).Err, "");

    // Restoring that backup puts the card back as it was before the write,
    // and the notice ends with the completed write.
    const TRun Undo = Run({"restore", Saved});
    EXPECT_EQ(Undo.Status, 0) << Undo.Err.toStdString();
    EXPECT_EQ(Block(), Scrambled);
    EXPECT_FALSE(QFile::exists(MarkerFile()));
    EXPECT_EQ(Run({"show", "0"}).Err, "");
}

} // namespace
