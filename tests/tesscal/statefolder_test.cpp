// The state folder may be shared: a symbolic link planted under the name of
// a history log or of a backup to come is never followed.

#include "tesscalfixture.h"

#include "driver/tessdrv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

TEST_F(TessCalTest, HistoryRefusesALinkPlantedAtItsName)
{
    Start({Card4});
    const QString Victim = Path("victim.txt");
    WriteFile(Victim, "not a history\n");
    ASSERT_TRUE(QDir().mkpath(Env->StateDir() + "/history"));
    ASSERT_TRUE(QFile::link(Victim, Env->StateDir() + "/history/6C98-E800-EC00.log"));
    ASSERT_EQ(Run({"backup", "0", Path("card0.json")}).Status, 0);
    OutPortB(0xEC00 + 5, 99);

    const TRun Restore = Run({"restore", Path("card0.json")});
    EXPECT_EQ(Restore.Status, 0) << Restore.Err.toStdString();
    EXPECT_EQ(Env->CalBlock(0x6C98, 0xE800, 0xEC00)[5], 0);
    EXPECT_TRUE(Restore.Err.contains("the calibration history could not be written"))
        << Restore.Err.toStdString();
    EXPECT_EQ(ReadFile(Victim), "not a history\n");
}

TEST_F(TessCalTest, BackupSkipsADanglingLinkPlantedAtItsName)
{
    Start({Card4});
    const QString Folder = Env->StateDir() + "/backups";
    ASSERT_TRUE(QDir().mkpath(Folder));
    const QString Victim = Path("victim.json");
    // Links at every name of the next seconds, as a neighbour could plant them.
    const QDateTime Now = QDateTime::currentDateTimeUtc();
    for (int Millisecond = 0; Millisecond < 8000; ++Millisecond)
        ASSERT_TRUE(QFile::link(Victim,
                                Folder + "/6C98-E800-EC00-"
                                    + Now.addMSecs(Millisecond).toString("yyyyMMdd'T'HHmmss.zzz'Z'")
                                    + ".json"));

    const TRun Backup = Run({"backup", "0"});
    ASSERT_EQ(Backup.Status, 0) << Backup.Err.toStdString();
    EXPECT_FALSE(QFile::exists(Victim));
    const QString Saved = Backup.Out.section(" to ", 1).trimmed();
    EXPECT_TRUE(Saved.endsWith("-2.json")) << Saved.toStdString();
    EXPECT_FALSE(QFileInfo(Saved).isSymLink());
}

} // namespace
