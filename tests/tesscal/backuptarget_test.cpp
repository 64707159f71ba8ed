// A backup's target that exists and is not a regular file (a FIFO, a device,
// a link to one) is refused: saving renames a new file into place, which
// would replace it.

#include "tesscalfixture.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

TEST_F(TessCalTest, BackupRefusesATargetThatIsNoRegularFile)
{
    Start({Card4});
    const QString Fifo = Path("fifo.json");
    const QString Link = Path("link.json");
    ASSERT_EQ(mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(Fifo, Link));

    for (const QString &Target : {Fifo, Link}) {
        SCOPED_TRACE(Target.toStdString());
        const TRun Backup = Run({"backup", "0", Target});
        EXPECT_EQ(Backup.Status, 1);
        EXPECT_EQ(Backup.Out, "");
        EXPECT_EQ(Backup.Err,
                  "tesscal: cannot write " + Target + ": it exists and is not a regular file\n");
    }
    struct stat Info {};
    ASSERT_EQ(stat(QFile::encodeName(Fifo).constData(), &Info), 0);
    EXPECT_TRUE(S_ISFIFO(Info.st_mode));
    EXPECT_TRUE(QFileInfo(Link).isSymLink());

    // A regular file at the name is replaced, as before.
    WriteFile(Path("old.json"), "old");
    EXPECT_EQ(Run({"backup", "0", Path("old.json")}).Status, 0);
    EXPECT_TRUE(ReadFile(Path("old.json")).contains("tesscal backup"));
}

} // namespace
