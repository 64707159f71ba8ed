// The write marker's file is the one every version of the suite writes and
// reads: the same bytes as Qt's compact JSON of its four members, whatever
// the names hold, and such a file read back with its control characters
// made harmless.

#include "cardaccess/writemarker.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TNames {
    const char *Program;
    const char *Backup;
    const char *Shown; // the backup as Find gives it
};

const TNames Names[] = {
    {"tesscal", "/home/u/.local/state/tessdrv/backups/6C98-E800-EC00-20261216T034107.250Z.json",
     "/home/u/.local/state/tessdrv/backups/6C98-E800-EC00-20261216T034107.250Z.json"},
    {"Calib", "", ""},
    {"a\"b\\c/d", "tab\there\nnew\rret\bbs\fff", "tab?here?new?ret?bs?ff"},
    {"esc\x1b[2J", "nul-less \x01\x1f\x7f end", "nul-less ??? end"},
    {"caf\xc3\xa9", "/b/\xc2\x85next\xc2\xa0nbsp\xe2\x82\xac\xf0\x9f\x94\x8b.json",
     "/b/?next\xc2\xa0nbsp\xe2\x82\xac\xf0\x9f\x94\x8b.json"},
};

class MarkerFileTest : public testing::TestWithParam<TNames> {
protected:
    QString Name() const { return Temp.filePath("history/6C98-E800-EC00.writing"); }
    QByteArray QtJson(const TWriteMarker::TInfo &Info) const
    {
        return QJsonDocument(
                   QJsonObject{
                       {"program", QString::fromStdString(Info.Program)},
                       {"pid", qint64(Info.Pid)},
                       {"time", QString::fromStdString(cardaccess::FormatUtcTime(*Info.Time))},
                       {"backup", QString::fromStdString(Info.Backup)}})
                   .toJson(QJsonDocument::Compact)
            + '\n';
    }

    QTemporaryDir Temp;
};

TEST_P(MarkerFileTest, IsWrittenByteForByteAsQtWritesItAndReadsBack)
{
    const TNames Case = GetParam();
    const TWriteMarker Marker(Name().toStdString());
    const TWriteMarker::TInfo Info = TWriteMarker::Now(Case.Program, Case.Backup);
    std::string Error;
    ASSERT_TRUE(Marker.Place(Info, &Error)) << Error;
    QFile File(Name());
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), QtJson(Info));

    const auto Found = Marker.Find();
    ASSERT_TRUE(Found);
    EXPECT_EQ(Found->Backup, Case.Shown);
    EXPECT_EQ(Found->Pid, Info.Pid);
    EXPECT_EQ(Found->Time, Info.Time);
}

TEST_P(MarkerFileTest, AMarkerQtWroteReadsBackAsWritten)
{
    const TNames Case = GetParam();
    TWriteMarker::TInfo Info{Case.Program, 4321,
                             cardaccess::ParseUtcTime("2026-12-16T03:41:07.250Z"), Case.Backup};
    QFile File(Name());
    ASSERT_TRUE(Temp.isValid());
    ASSERT_TRUE(QDir().mkpath(Temp.filePath("history")));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // Indented, as a user may have saved it, and with members in another order.
    File.write(
        QJsonDocument(QJsonObject{{"time", "2026-12-16T03:41:07.250Z"},
                                  {"backup", QString::fromUtf8(Case.Backup)},
                                  {"pid", 4321},
                                  {"program", QString::fromUtf8(Case.Program)},
                                  {"extra", QJsonObject{{"list", QJsonArray{1, "x", true}}}}})
            .toJson(QJsonDocument::Indented));
    File.close();
    const auto Found = TWriteMarker(Name().toStdString()).Find();
    ASSERT_TRUE(Found);
    EXPECT_EQ(Found->Backup, Case.Shown);
    EXPECT_EQ(Found->Pid, 4321);
    EXPECT_EQ(Found->Time, Info.Time);
    EXPECT_EQ(Found->Program.find('\x1b'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Names, MarkerFileTest, testing::ValuesIn(Names));

// What Qt's reader gave nothing for gives nothing here either: the marker
// still tells of the write, with no name, process or time.
TEST(MarkerFile, WhatIsNoJsonObjectGivesEmptyFields)
{
    QTemporaryDir Temp;
    const QString Name = Temp.filePath("card.writing");
    for (const QByteArray &Bytes :
         {QByteArray(), QByteArray("[\"tesscal\"]"), QByteArray("{\"program\": \"tesscal\"} x"),
          QByteArray("{\"program\": \"tess\xff\"}"), QByteArray("{\"pid\": 01}"),
          QByteArray("{\"pid\": 12,}"), QByteArray("{\"program\": 'tesscal'}"),
          QByteArray(200, '[')}) {
        SCOPED_TRACE(Bytes.toStdString());
        QFile File(Name);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Bytes);
        File.close();
        ASSERT_TRUE(QJsonDocument::fromJson(Bytes).object().isEmpty());
        const auto Found = TWriteMarker(Name.toStdString()).Find();
        ASSERT_TRUE(Found);
        EXPECT_EQ(Found->Program, "");
        EXPECT_EQ(Found->Pid, 0);
        EXPECT_FALSE(Found->Time);
    }
    // A number that is no whole one, or a name that is no string, is left out alone.
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write("{\"program\": [\"tesscal\"], \"pid\": 12.5, \"time\": 7, \"backup\": "
               "\"/b\t\x1b\\ud800.json\"}");
    File.close();
    const auto Found = TWriteMarker(Name.toStdString()).Find();
    ASSERT_TRUE(Found);
    EXPECT_EQ(Found->Program, "");
    EXPECT_EQ(Found->Pid, 0);
    EXPECT_FALSE(Found->Time);
    // Control characters as they stand in the file, and half a surrogate
    // pair, which Qt's reader makes '?', are '?'.
    EXPECT_EQ(Found->Backup, "/b???.json");
}

} // namespace
