// The card lock: who excludes whom, what the refused are told, a killed
// holder, and the shared folder of the real boards with what may be planted
// in it. A second lock of the test process conflicts with its first, as
// flock belongs to each open file description.

#include "cardaccess/cardlock.h"
#include "support/scopedenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class CardLockTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Temp.isValid()); }

    static TCardItem SimulatedCard() { return *TCardItem::ForCard(0x6C98, 0xE800, 0xEC00); }
    static TCardItem RealCard()
    {
        TCardItem Card = SimulatedCard();
        Card.PciAddress = "0000:05:00.0";
        return Card;
    }
    QString LockFolder() const { return Temp.filePath("locks"); }
    QString RealLockFile() const { return LockFolder() + "/0000:05:00.0.lock"; }

    static QByteArray Contents(const QString &Path)
    {
        QFile File(Path);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(unreadable)");
    }
    static void Write(const QString &Path, const QByteArray &Bytes)
    {
        QFile File(Path);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Bytes);
    }

    QTemporaryDir Temp;
    ScopedEnv State{"TESSDRV_STATE_DIR", Temp.filePath("state").toLocal8Bit()};
    ScopedEnv Folder{"TESSDRV_LOCK_DIR", LockFolder().toLocal8Bit()};
    std::string Why;
};

TEST_F(CardLockTest, ReadersShareTheCardAndAWriterExcludesEveryone)
{
    using enum TCardLock::TMode;
    struct TCase {
        TCardLock::TMode First, Second;
        TCardLock::TResult Expected;
    };
    for (const TCase Case : {TCase{lmShared, lmShared, TCardLock::lrTaken},
                             TCase{lmShared, lmExclusive, TCardLock::lrBusy},
                             TCase{lmExclusive, lmShared, TCardLock::lrBusy},
                             TCase{lmExclusive, lmExclusive, TCardLock::lrBusy}}) {
        SCOPED_TRACE(testing::Message() << Case.First << " then " << Case.Second);
        TCardLock First, Second;
        ASSERT_EQ(First.Take(SimulatedCard(), Case.First, "tesscal", &Why), TCardLock::lrTaken)
            << Why;
        EXPECT_EQ(Second.Take(SimulatedCard(), Case.Second, "Calib", &Why), Case.Expected);
        EXPECT_EQ(Second.Held(), Case.Expected == TCardLock::lrTaken);
        First.Release();
        // Once the first lets go, the second gets it.
        EXPECT_TRUE(Second.Held()
                    || Second.Take(SimulatedCard(), Case.Second, "Calib", &Why)
                        == TCardLock::lrTaken);
    }
    // A simulated card's lock lies beside its state file; another card's is
    // another lock.
    TCardLock Held, Other;
    ASSERT_EQ(Held.Take(SimulatedCard(), lmExclusive, "tesscal", &Why), TCardLock::lrTaken);
    EXPECT_EQ(QString::fromStdString(Held.Path()), Temp.filePath("state/6C98-E800-EC00.lock"));
    EXPECT_EQ(Other.Take(*TCardItem::ForCard(0x6CB0, 0xD000, 0xD400), lmExclusive, "tesscal", &Why),
              TCardLock::lrTaken);
}

TEST_F(CardLockTest, TheRefusedAreToldWhoHoldsItWhenTheHintIsSound)
{
    const QString Path = QString::fromStdString(TCardLock::PathFor(SimulatedCard()));
    const QString Us = QString::number(getpid());
    TCardLock Writer, Refused;
    ASSERT_EQ(Writer.Take(SimulatedCard(), TCardLock::lmExclusive, "tesscal", &Why),
              TCardLock::lrTaken);
    EXPECT_EQ(Contents(Path), ("tesscal " + Us + "\n").toLatin1());
    EXPECT_EQ(Refused.Take(SimulatedCard(), TCardLock::lmShared, "tesscal", &Why),
              TCardLock::lrBusy);
    EXPECT_EQ(QString::fromStdString(Why), "tesscal (process " + Us + ")");

    // The hint only names; the lock decides. A hint that is gone, names a
    // process that is gone, or is no hint of ours names no one.
    for (const QByteArray &Hint :
         {QByteArray(), QByteArray("Calib 999999999\n"), QByteArray("\x1b[2J 1\n"),
          QByteArray("Calib\n"), QByteArray(200, 'x')}) {
        SCOPED_TRACE(Hint.toStdString());
        Write(Path, Hint);
        EXPECT_EQ(Refused.Take(SimulatedCard(), TCardLock::lmExclusive, "tesscal", &Why),
                  TCardLock::lrBusy);
        EXPECT_EQ(Why, "another program");
    }
    // Readers leave no hint, and a writer clears its own when it is done.
    Write(Path, "tesscal " + Us.toLatin1() + "\n");
    Writer.Release();
    EXPECT_EQ(Contents(Path), QByteArray());
    // A shared holder names itself while no live process is named, so that
    // a program driving the outputs is named to a calibration it blocks; it
    // never replaces a live holder's hint and clears only its own.
    TCardLock Reader;
    ASSERT_EQ(Reader.Take(SimulatedCard(), TCardLock::lmShared, "tessout", &Why),
              TCardLock::lrTaken);
    EXPECT_EQ(Contents(Path), ("tessout " + Us + "\n").toLatin1());
    EXPECT_EQ(Refused.Take(SimulatedCard(), TCardLock::lmExclusive, "tesscal", &Why),
              TCardLock::lrBusy);
    EXPECT_EQ(QString::fromStdString(Why), "tessout (process " + Us + ")");
    Reader.Release();
    EXPECT_EQ(Contents(Path), QByteArray());

    const QByteArray Live = "Outputs 1\n"; // process 1 always runs
    Write(Path, Live);
    ASSERT_EQ(Reader.Take(SimulatedCard(), TCardLock::lmShared, "tessout", &Why),
              TCardLock::lrTaken);
    EXPECT_EQ(Contents(Path), Live);
    Reader.Release();
    EXPECT_EQ(Contents(Path), Live);
    Write(Path, "Outputs 999999999\n");
    ASSERT_EQ(Reader.Take(SimulatedCard(), TCardLock::lmShared, "tessout", &Why),
              TCardLock::lrTaken);
    EXPECT_EQ(Contents(Path), ("tessout " + Us + "\n").toLatin1());
}

TEST_F(CardLockTest, ALockLeftByAKilledProcessBlocksNoOne)
{
    const QString Path = QString::fromStdString(TCardLock::PathFor(SimulatedCard()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Path).path()));
    Write(Path, QByteArray());
    // The shell locks its own descriptor and becomes sleep, holding it.
    QProcess Holder;
    Holder.start("sh", {"-c", "exec 9<\"$0\" && flock --exclusive 9 && exec sleep 600", Path});
    ASSERT_TRUE(Holder.waitForStarted());
    Write(Path, "tesscal " + QByteArray::number(Holder.processId()) + "\n");
    TCardLock Lock;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return Lock.Take(SimulatedCard(), TCardLock::lmShared, "tesscal", &Why)
            == TCardLock::lrBusy;
    }));
    EXPECT_EQ(QString::fromStdString(Why),
              QStringLiteral("tesscal (process %1)").arg(Holder.processId()));

    Holder.kill();
    ASSERT_TRUE(Holder.waitForFinished());
    EXPECT_EQ(Lock.Take(SimulatedCard(), TCardLock::lmExclusive, "Calib", &Why), TCardLock::lrTaken)
        << Why;
}

TEST_F(CardLockTest, ARealBoardIsLockedInASharedStickyFolderThatEveryUserCanUse)
{
    TCardLock Lock;
    ASSERT_EQ(Lock.Take(RealCard(), TCardLock::lmExclusive, "tesscal", &Why), TCardLock::lrTaken)
        << Why;
    EXPECT_EQ(QString::fromStdString(Lock.Path()), RealLockFile());
    struct stat Info {};
    ASSERT_EQ(::stat(QFile::encodeName(LockFolder()).constData(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 07777, 01777u);
    ASSERT_EQ(::stat(QFile::encodeName(RealLockFile()).constData(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 07777, 0666u);
    // Named by its slot, not its addresses, and not in the state folder.
    EXPECT_FALSE(QFileInfo::exists(Temp.filePath("state/6C98-E800-EC00.lock")));
    TCardLock Moved;
    TCardItem Elsewhere = RealCard();
    Elsewhere.CardBase = 0xA000;
    EXPECT_EQ(Moved.Take(Elsewhere, TCardLock::lmShared, "tesscal", &Why), TCardLock::lrBusy);
}

TEST_F(CardLockTest, NothingPlantedInTheSharedFolderIsFollowedOrWaitedOn)
{
    const QString Victim = Temp.filePath("victim");
    Write(Victim, "keep");
    struct TCase {
        const char *What;
        std::function<void()> Plant;
        const char *Why;
    };
    const std::vector<TCase> Cases{
        {"a link at the lock's name",
         [&] {
             ASSERT_TRUE(QDir().mkpath(LockFolder()));
             ASSERT_TRUE(QFile::link(Victim, RealLockFile()));
         },
         "symbolic link"},
        {"a FIFO at the lock's name",
         [&] {
             ASSERT_TRUE(QDir().mkpath(LockFolder()));
             ASSERT_EQ(::mkfifo(QFile::encodeName(RealLockFile()).constData(), 0666), 0);
         },
         "not a regular file"},
        {"a link as the folder", [&] { ASSERT_TRUE(QFile::link(Temp.path(), LockFolder())); },
         "symbolic link"},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.What);
        QFile::remove(RealLockFile());
        QFile::remove(LockFolder());
        QDir(LockFolder()).removeRecursively();
        Case.Plant();
        TCardLock Lock;
        EXPECT_EQ(Lock.Take(RealCard(), TCardLock::lmExclusive, "tesscal", &Why),
                  TCardLock::lrFailed);
        EXPECT_TRUE(QString::fromStdString(Why).contains(Case.Why)) << Why;
        EXPECT_FALSE(Lock.Held());
        EXPECT_EQ(Contents(Victim), "keep");
    }
    // A PCI address is only ever a file name.
    TCardItem Odd = RealCard();
    Odd.PciAddress = "../../victim";
    TCardLock Lock;
    EXPECT_EQ(TCardLock::PathFor(Odd), std::string());
    EXPECT_EQ(Lock.Take(Odd, TCardLock::lmShared, "tesscal", &Why), TCardLock::lrFailed);
}

} // namespace
