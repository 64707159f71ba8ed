// TBackupFile in the test process: what it opens is what it judges, and
// numbers far outside a field's range are refused, not converted.

#include "backupjson.h"

#include "tesscal/backupfile.h"

#include "support/fiforelease.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

namespace {

// A 4-channel card with every byte 0, a file that Load and FromJson accept as it is.
QJsonObject ValidBackup() { return BackupJson(0x6C98, 0xE800, 0xEC00, "PCI-VRX-4", 4); }

// A FIFO swapped in for the backup between any check of the name and its
// opening must be refused at once; a reader that waited on it is released
// after five seconds and would then read an empty "file".
TEST(BackupFileLoad, AFifoSwappedInAtTheNameIsRefusedWithoutWaiting)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("backup.json");
    const QString Aside = Dir.filePath("aside");
    // QSaveFile writes aside and renames on commit, so the name holds the whole file before any
    // swap starts.
    QSaveFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(QJsonDocument(ValidBackup()).toJson());
    ASSERT_TRUE(File.commit());
    ASSERT_EQ(mkfifo(QFile::encodeName(Aside).constData(), 0600), 0);

    std::atomic<bool> Loading{true};
    std::atomic<bool> Swapped{false};
    std::thread Swapper([&] {
        const QByteArray One = QFile::encodeName(Name), Other = QFile::encodeName(Aside);
        for (int Swap = 0; Swap < 20000 && Loading; ++Swap)
            renameat2(AT_FDCWD, One.constData(), AT_FDCWD, Other.constData(), RENAME_EXCHANGE);
        Swapped = true;
    });
    QStringList Unexpected;
    int Loaded = 0, Refused = 0;
    {
        // Both names are covered, since either one may be the FIFO when a load opens it.
        const TFifoRelease ReleaseName(Name), ReleaseAside(Aside);
        while (!Swapped) {
            QString Error;
            // A load either succeeds or gives exactly the not-a-regular-file error. Anything else,
            // such as an empty read judged as not JSON, is collected.
            if (TBackupFile::Load(Name, &Error))
                ++Loaded;
            else if (Error == Name + ": not a regular file")
                ++Refused;
            else
                Unexpected << Error;
        }
    }
    Loading = false;
    Swapper.join();
    EXPECT_EQ(Unexpected.join('\n').toStdString(), "");
    // Both counts above 0 show that the race was met from both sides.
    EXPECT_GT(Loaded, 0);
    EXPECT_GT(Refused, 0);
}

TEST(BackupFileLoad, NumbersBeyondAnIntAreRefusedByTheirRange)
{
    const struct {
        QString Field;
        double Value;
        QString Problem;
    } Cases[] = {
        {"channels", 1e10, R"("channels" is 1e+10, not a whole number from 1 to 16)"},
        {"channels", -1e300, R"("channels" is -1e+300, not a whole number from 1 to 16)"},
        {"range", 4294967296.0, R"("range" is 4.29497e+09, not a whole number from 0 to 6)"},
        {"byte", 1e19, R"(range 0 "zero", channel 1 is 1e+19, not a whole number from 0 to 255)"},
    };
    // Each number lies beyond a 32-bit int, and the message prints it in six significant digits,
    // so 4294967296 shows as 4.29497e+09.
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Field.toStdString());
        QJsonObject Root = ValidBackup();
        // JSON objects and arrays are values, so each level is taken out, edited and stored back
        // into its parent.
        if (Case.Field == "channels") {
            QJsonObject Card = Root["card"].toObject();
            Card["channels"] = Case.Value;
            Root["card"] = Card;
        } else {
            QJsonArray Ranges = Root["ranges"].toArray();
            QJsonObject First = Ranges[0].toObject();
            if (Case.Field == "range") {
                First["range"] = Case.Value;
            } else {
                QJsonArray Zero = First["zero"].toArray();
                // This is index 1 of range 0's zero list, the channel 1 named in the message.
                Zero[1] = Case.Value;
                First["zero"] = Zero;
            }
            Ranges[0] = First;
            Root["ranges"] = Ranges;
        }
        QString Error;
        // FromJson judges the bytes directly, with no file to open.
        EXPECT_FALSE(TBackupFile::FromJson(QJsonDocument(Root).toJson(), &Error));
        EXPECT_EQ(Error, Case.Problem);
    }
}

} // namespace
