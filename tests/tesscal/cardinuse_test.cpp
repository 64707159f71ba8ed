// tesscal and the card lock: restore and auto write nothing to a card that
// another program holds, backup, show and diff read nothing while a writer
// holds it, and a tesscal that was killed leaves the card free.

#include "tesscalfixture.h"

#include "cardaccess/cardlock.h"
#include "driver/tessdrv.h"
#include "support/stalledtrim.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

#include <unistd.h>

namespace {

const TCardItem Item4 = *TCardItem::ForCard(0x6C98, 0xE800, 0xEC00);
const QString Card4Text = QStringLiteral("card 0 (BASE: E800:EC00:4)");

class TessCalCardInUseTest : public TessCalTest {
protected:
    void SetUp() override
    {
        Start({Card4});
        OutPortB(0xEC05, 9);
        WriteFile(Path("factory.json"),
                  QJsonDocument(Backup(0x6C98, 0xE800, 0xEC00, "PCI-VRX-4", 4)).toJson());
        Env->ClearTrace();
    }
    QString LockFile() const { return Env->StateDir() + "/6C98-E800-EC00.lock"; }
    // The card untouched: no write in the trace, its byte as set, no backup
    // and no history made.
    void ExpectNothingWritten() const
    {
        EXPECT_EQ(PortWrites(), QStringList());
        EXPECT_EQ(Card4Block()[5], 9);
        EXPECT_FALSE(QDir(Env->StateDir() + "/backups").exists());
        EXPECT_FALSE(QDir(Env->StateDir() + "/history").exists());
    }
};

TEST_F(TessCalCardInUseTest, WritersNeedTheCardToThemselvesAndReadersNeedNoWriter)
{
    const QStringList Restore{"restore", Path("factory.json")};
    const QStringList Auto{"auto", "0", "--meter", "tcp:127.0.0.1:1", "--route", "ROUT:CLOS (@{n})",
                           "--yes"};
    const QStringList Readers[] = {{"show", "0"},
                                   {"backup", "0", Path("copy.json")},
                                   {"diff", Path("factory.json")},
                                   {"restore", "--dry-run", Path("factory.json")}};
    const QString Calib = QStringLiteral("Calib (process %1)").arg(getpid());

    // Calib holds the card while it calibrates it: everyone is refused.
    TCardLock Holder;
    std::string Why;
    ASSERT_EQ(Holder.Take(Item4, TCardLock::lmExclusive, "Calib", &Why), TCardLock::lrTaken);
    for (const QStringList &Writer : {Restore, Auto}) {
        SCOPED_TRACE(Writer.join(' ').toStdString());
        const TRun Refused = Run(Writer);
        EXPECT_EQ(Refused.Status, 1);
        EXPECT_EQ(Refused.Err,
                  "tesscal: " + Card4Text + " is in use by " + Calib + "; nothing written\n");
        EXPECT_EQ(PortCalls(), QStringList());
        ExpectNothingWritten();
    }
    for (const QStringList &Reader : Readers) {
        SCOPED_TRACE(Reader.join(' ').toStdString());
        const TRun Refused = Run(Reader);
        EXPECT_EQ(Refused.Status, 1);
        EXPECT_EQ(Refused.Err,
                  "tesscal: " + Card4Text + " is in use by " + Calib
                      + "; try again when it is done\n");
        EXPECT_EQ(Refused.Out, QString());
        EXPECT_EQ(PortCalls(), QStringList());
    }
    EXPECT_FALSE(QFile::exists(Path("copy.json")));

    // A reader holds it: readers go on, writers are refused, naming the
    // reader, which left its hint as no live holder was named.
    ASSERT_EQ(Holder.Take(Item4, TCardLock::lmShared, "tesscal", &Why), TCardLock::lrTaken);
    for (const QStringList &Reader : Readers) {
        SCOPED_TRACE(Reader.join(' ').toStdString());
        const TRun Read = Run(Reader);
        EXPECT_EQ(Read.Status, 0) << Read.Err.toStdString();
    }
    EXPECT_TRUE(QFile::exists(Path("copy.json")));
    Env->ClearTrace();
    const TRun Refused = Run(Restore);
    EXPECT_EQ(Refused.Status, 1);
    EXPECT_EQ(Refused.Err,
              "tesscal: " + Card4Text + " is in use by "
                  + QStringLiteral("tesscal (process %1)").arg(getpid()) + "; nothing written\n");
    ExpectNothingWritten();

    Holder.Release();
    const TRun Restored = Run(Restore);
    EXPECT_EQ(Restored.Status, 0) << Restored.Err.toStdString();
    EXPECT_EQ(Card4Block()[5], 0);
    EXPECT_EQ(ReadFile(LockFile()), QByteArray()) << "a finished writer leaves no hint";
}

TEST_F(TessCalCardInUseTest, RestoreDuringAutoIsRefusedNamingItAndAKilledAutoLeavesTheCardFree)
{
    // A meter that takes the connection and never answers: auto waits on it
    // holding the card.
    TStalledTrim Stalled;
    ASSERT_TRUE(Stalled.Start(TESSCAL_PROGRAM));
    QProcess &Trim = Stalled.Process();
    const QByteArray Hint = "tesscal " + QByteArray::number(Trim.processId()) + "\n";
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadFile(LockFile()) == Hint; }, 20000))
        << ReadFile(LockFile()).toStdString();

    const TRun Refused = Run({"restore", Path("factory.json")});
    EXPECT_EQ(Refused.Status, 1);
    EXPECT_EQ(Refused.Err,
              QStringLiteral("tesscal: %1 is in use by tesscal (process %2); nothing "
                             "written\n")
                  .arg(Card4Text)
                  .arg(Trim.processId()));
    ExpectNothingWritten();

    Trim.kill();
    ASSERT_TRUE(Trim.waitForFinished());
    const TRun Restored = Run({"restore", Path("factory.json")});
    EXPECT_EQ(Restored.Status, 0) << Restored.Err.toStdString();
    EXPECT_EQ(Card4Block()[5], 0);
}

} // namespace
