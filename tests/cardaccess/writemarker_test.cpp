// The write marker in a folder others may write to: a link planted at its
// name is replaced, never followed, and a damaged marker still tells of an
// interrupted write.

#include "cardaccess/writemarker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(WriteMarker, ALinkAtItsNameIsReplacedNeverFollowed)
{
    QTemporaryDir Dir;
    const QString Target = Dir.filePath("elsewhere");
    const QString Name = Dir.filePath("history/card.writing");
    QFile Other(Target);
    ASSERT_TRUE(Other.open(QIODevice::WriteOnly));
    Other.write("kept");
    Other.close();
    const TWriteMarker Marker(Name.toStdString());
    std::string Error;
    // Placing and removing a marker first leaves the history folder in place, so that the link can
    // be made at the marker's name.
    ASSERT_TRUE(Marker.Place(TWriteMarker::Now("tesscal", "/b.json"), &Error));
    ASSERT_TRUE(Marker.Remove(&Error));
    // The link points at a regular file holding "kept", which must come through every step
    // unchanged.
    ASSERT_TRUE(QFile::link(Target, Name));

    // A link is no marker this suite left.
    EXPECT_FALSE(Marker.Find());
    // Place must succeed with the link present and leave a regular file at the name instead of
    // writing through the link.
    ASSERT_TRUE(Marker.Place(TWriteMarker::Now("tesscal", "/b.json"), &Error)) << Error;
    EXPECT_FALSE(QFileInfo(Name).isSymLink());
    const auto Found = Marker.Find();
    ASSERT_TRUE(Found);
    EXPECT_EQ(Found->Program, "tesscal");
    EXPECT_EQ(Found->Backup, "/b.json");
    EXPECT_GT(Found->Pid, 0);
    ASSERT_TRUE(Other.open(QIODevice::ReadOnly));
    EXPECT_EQ(Other.readAll(), "kept");
    // QDir::System also lists special files and broken links, so this shows that only the marker
    // remains, with no leftover temporary file beside it.
    EXPECT_EQ(QDir(Dir.filePath("history")).entryList(QDir::Files | QDir::System),
              QStringList{"card.writing"});
}

TEST(WriteMarker, ADamagedMarkerStillTellsOfTheInterruptedWrite)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("card.writing");
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // Unterminated JSON whose backup is a number, not a string: Find still returns a marker, and
    // Notice then says no backup was named.
    File.write("{\"program\": \"tess\\u001b[2Jcal\", \"backup\": 7");
    File.close();
    const auto Found = TWriteMarker(Name.toStdString()).Find();
    ASSERT_TRUE(Found);
    EXPECT_EQ(TWriteMarker::Notice(*Found),
              "the last write of calibration bytes to this card was interrupted: the card may "
              "hold only part of it. No backup was named before it; see what was written with "
              "'tesscal history' and calibrate the card again");

    // Control characters from the file never reach a terminal.
    File.open(QIODevice::WriteOnly | QIODevice::Truncate);
    File.write(R"({"program": "tess\u001b[2Jcal", "pid": 12, "backup": "/b\u0007.json"})");
    File.close();
    const auto Escaped = TWriteMarker(Name.toStdString()).Find();
    ASSERT_TRUE(Escaped);
    EXPECT_EQ(Escaped->Program, "tess?[2Jcal");
    EXPECT_EQ(Escaped->Backup, "/b?.json");

    std::string Error;
    // Removing an existing marker succeeds, and removing one that is already gone succeeds as
    // well.
    EXPECT_TRUE(TWriteMarker(Name.toStdString()).Remove(&Error));
    EXPECT_FALSE(TWriteMarker(Name.toStdString()).Find());
    EXPECT_TRUE(TWriteMarker(Name.toStdString()).Remove(&Error));
}

} // namespace
