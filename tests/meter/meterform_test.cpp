// Meter's window against the real simulated driver with a private card file.

#include "meterfixture.h"

#include "boardfacts/ranges.h"
#include "cardaccess/carditem.h"
#include "driver/tessdrv.h"
#include "simdriver/stateimage.h"
#include "support/simdriverenv.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>

using simdriver::CardInfo;

// Readable QString values in failure messages.
inline void PrintTo(const QString &Text, std::ostream *Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

namespace {

// The 4-channel card and the 16-channel card, as the row counts in the tests below show.
const CardInfo Card4{0x6C98, 0xE800, 0xEC00};
const CardInfo Card16{0x6CB0, 0xD000, 0xD400};

// The combo box's item texts in list order.
QStringList Items(const QComboBox *Box)
{
    QStringList Texts;
    for (int Index = 0; Index < Box->count(); ++Index)
        Texts << Box->itemText(Index);
    return Texts;
}

// Truncates any old content. A failed open fails the case through ASSERT_TRUE, which returns from
// this helper only.
void WriteFile(const QString &Path, const QByteArray &Bytes)
{
    QFile Out(Path);
    ASSERT_TRUE(Out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Out.write(Bytes);
}

QByteArray ReadAll(const QString &Path)
{
    QFile In(Path);
    // A file that cannot be opened reads as empty, so a missing file compares equal to an empty
    // one.
    return In.open(QIODevice::ReadOnly) ? In.readAll() : QByteArray();
}

// A state file's bytes with one channel's recorded errors replaced.
QByteArray WithErrors(const QByteArray &File, int Channel, int16_t ZeroError, int16_t GainPpm)
{
    // Value-initialised, then overwritten with the first sizeof Image bytes of File. It is called
    // with a full state file read from disk.
    simdriver::StateImage Image{};
    std::memcpy(&Image, File.constData(), sizeof Image);
    Image.Errors[Channel] = {ZeroError, GainPpm};
    return QByteArray(reinterpret_cast<const char *>(&Image), sizeof Image);
}

} // namespace

// The expected texts are built by TCardItem, so Meter's list must match Calib's entry for entry.
// The 0x1234 model is absent from both.
TEST(MeterForm, ListsTheCardsAsCalibDoesAndSaysTheReadingsAreSimulated)
{
    SimDriverEnv Env({"0x6C98 0xE800 0xEC00", "0x1234 0xA000 0xA400", "0x6CB1 0xD000 0xD400"});
    TMeterForm Meter;
    Meter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Meter));
    const QStringList Expected = {
        QString::fromStdString(TCardItem::ForCard(0x6C98, 0xE800, 0xEC00)->Text()),
        QString::fromStdString(TCardItem::ForCard(0x6CB1, 0xD000, 0xD400)->Text())};
    EXPECT_EQ(Items(Meter.CardBox), Expected) << "an unknown model is left out, as Calib does";
    EXPECT_EQ(Expected.first(), "BASE: E800:EC00:4");
    EXPECT_TRUE(Meter.SimulatedLabel->isVisible());
    EXPECT_TRUE(Meter.SimulatedLabel->text().startsWith("SIMULATED READINGS"));
    EXPECT_TRUE(Meter.windowTitle().contains("simulated"));
}

// A program writes a range and a code; the next refresh shows the model's value.
TEST(MeterForm, ShowsTheModelsOutputWithinOneRefreshOfAWrite)
{
    SimDriverEnv Env({"0x6CB0 0xD000 0xD400", "0x6C98 0xE800 0xEC00 ideal"});
    TMeterForm Meter;
    Meter.show();
    QSignalSpy Refreshes(&Meter, &TMeterForm::Refreshed);
    // The codes include the nominal points 128, 2048 and 3968 and both ends, 0 and 4095.
    const uint16_t Codes[] = {0, 108, 128, 2048, 3968, 4000, 4095, 1920};
    for (int Channel = 0; Channel < 16; ++Channel) {
        // Channel % 7 gives every range from 0 to 6 to some channel. The range bytes sit at 0xF0
        // past the second base, and the 16-bit code registers sit at two bytes per channel from
        // the first base.
        OutPortB(0xD4F0 + Channel, static_cast<uint16_t>(Channel % 7));
        OutPort(0xD000 + 2 * Channel, Codes[Channel % 8]);
    }
    // Old signals are dropped, so the wait is for a refresh after the writes. It allows up to ten
    // refresh intervals.
    Refreshes.clear();
    ASSERT_TRUE(Refreshes.wait(10 * TMeterForm::RefreshInterval));
    ASSERT_EQ(Meter.ChannelTable->rowCount(), 16);
    for (int Channel = 0; Channel < 16; ++Channel) {
        const int Range = Channel % 7;
        EXPECT_EQ(Cell(Meter, Channel, TMeterForm::colRange), boardfacts::Ranges()[Range].Name);
        EXPECT_EQ(Cell(Meter, Channel, TMeterForm::colCode), QString::number(Codes[Channel % 8]));
        EXPECT_EQ(Cell(Meter, Channel, TMeterForm::colOutput),
                  ModelText(Card16, Channel, Range, Codes[Channel % 8]))
            << "channel " << Channel;
    }
    // Channel 5 (+/-10V) at 2048 is near zero, but not exactly: the card has errors.
    EXPECT_NE(Cell(Meter, 5, TMeterForm::colOutput), "0.0000 V");

    // The ideal card: textbook values.
    Meter.CardBox->setCurrentIndex(1);
    const struct {
        int Range;
        uint16_t Code;
        const char *Shown;
    } Ideal[] = {
        {2, 3968, "10.0000 V"}, {5, 2048, "0.0000 V"}, {6, 128, "4.000 mA"}, {4, 0, "-2.6667 V"}};
    for (int Channel = 0; Channel < 4; ++Channel) {
        // The same layout on the ideal 4-channel card: range bytes from 0xECF0, codes from 0xE800.
        OutPortB(0xECF0 + Channel, static_cast<uint16_t>(Ideal[Channel].Range));
        OutPort(0xE800 + 2 * Channel, Ideal[Channel].Code);
    }
    Refreshes.clear();
    ASSERT_TRUE(Refreshes.wait(10 * TMeterForm::RefreshInterval));
    EXPECT_TRUE(Meter.IdealLabel->isVisible());
    for (int Channel = 0; Channel < 4; ++Channel)
        EXPECT_EQ(Cell(Meter, Channel, TMeterForm::colOutput), Ideal[Channel].Shown);
}

// The meter reads the files itself: no driver call shows in the trace and
// no register changes.
TEST(MeterForm, NeverTouchesTheDriverOrTheRegisters)
{
    // The code is written through the driver before the trace is cleared. Only calls made by Meter
    // could appear afterwards.
    SimDriverEnv Env({"0x6C98 0xE800 0xEC00"});
    OutPort(0xE800, 1234);
    const QString File = Env.StateFile(0x6C98, 0xE800, 0xEC00);
    const QByteArray Before = ReadAll(File);
    Env.ClearTrace();
    TMeterForm Meter;
    for (int Refresh = 0; Refresh < 5; ++Refresh)
        Meter.Refresh();
    EXPECT_EQ(Cell(Meter, 0, TMeterForm::colCode), "1234");
    EXPECT_EQ(Env.TraceCalls(), QStringList());
    // The state file's bytes are unchanged, so the refreshes wrote nothing to it.
    EXPECT_EQ(ReadAll(File), Before);
}

TEST(MeterForm, BadStateFilesGiveAClearMessageAndNoReadings)
{
    SimDriverEnv Env({"0x6C98 0xE800 0xEC00", "0x6CB0 0xD000 0xD400"});
    OutPort(0xE800, 1000);
    OutPort(0xD000, 2000);
    const QString File = Env.StateFile(0x6C98, 0xE800, 0xEC00);
    const QByteArray Good = ReadAll(File);
    const QByteArray Other = ReadAll(Env.StateFile(0x6CB0, 0xD000, 0xD400));
    simdriver::StateImage Old{};
    std::memcpy(&Old, Good.constData(), sizeof Old);
    // A version 1 image cut to Version1Size must still be read as usual, as the nullptr message of
    // its case says.
    Old.Version = 1;
    const QByteArray OldFile(reinterpret_cast<const char *>(&Old),
                             static_cast<int>(simdriver::StateImage::Version1Size));

    TMeterForm Meter;
    // The cases run in order on one file, and each one starts from what the previous one left. The
    // directory made for "a directory" is removed by the next case before that case writes its
    // file. The "too long" message shows that a good file is 376 bytes: 376 + 24 = 400.
    const struct {
        const char *Kind;
        std::function<void()> Make;
        const char *Message; // nullptr: read as usual
    } Cases[] = {
        {"missing", [&] { QFile::remove(File); }, "No state file"},
        {"empty", [&] { WriteFile(File, {}); }, "is 0 bytes long, not 376"},
        {"truncated", [&] { WriteFile(File, Good.left(100)); }, "is 100 bytes long"},
        {"too long", [&] { WriteFile(File, Good + QByteArray(24, 'x')); }, "is 400 bytes long"},
        {"not a state file", [&] { WriteFile(File, QByteArray(Good.size(), 'x')); },
         "is not a card's state file"},
        {"another card's", [&] { WriteFile(File, Other); }, "belongs to another card"},
        {"zero error beyond the bounds", [&] { WriteFile(File, WithErrors(Good, 2, 32767, 0)); },
         "records output errors beyond the model's bounds"},
        {"gain beyond the bounds", [&] { WriteFile(File, WithErrors(Good, 3, 0, -32768)); },
         "records output errors beyond the model's bounds"},
        {"a directory",
         [&] {
             QFile::remove(File);
             QDir().mkdir(File);
         },
         "is not a regular file"},
        {"from before the errors were recorded",
         [&] {
             QDir().rmdir(File);
             WriteFile(File, OldFile);
         },
         nullptr},
        {"good", [&] { WriteFile(File, Good); }, nullptr},
    };
    // Every refusal must name the file and clear the table, so no stale readings remain. Every
    // accepted file shows channel 0's code 1000 and the model's output for it.
    for (const auto &Case : Cases) {
        Case.Make();
        Meter.Refresh();
        if (Case.Message) {
            EXPECT_TRUE(Meter.MessageLabel->text().contains(Case.Message))
                << Case.Kind << ": " << Meter.MessageLabel->text().toStdString();
            EXPECT_TRUE(Meter.MessageLabel->text().contains(File)) << Case.Kind;
            EXPECT_EQ(Meter.ChannelTable->rowCount(), 0) << Case.Kind << ": no stale readings";
        } else {
            EXPECT_EQ(Meter.MessageLabel->text(), "") << Case.Kind;
            ASSERT_EQ(Meter.ChannelTable->rowCount(), 4) << Case.Kind;
            EXPECT_EQ(Cell(Meter, 0, TMeterForm::colCode), "1000") << Case.Kind;
            EXPECT_EQ(Cell(Meter, 0, TMeterForm::colOutput), ModelText(Card4, 0, 0, 1000))
                << Case.Kind;
        }
    }
    // A range byte that names no range, written once the driver has had time
    // to notice the file now in place.
    QThread::msleep(30);
    // Channel 1's range byte on the 4-channel card. 9 names no range, so the channel shows no
    // output.
    OutPortB(0xECF1, 9);
    Meter.Refresh();
    EXPECT_EQ(Cell(Meter, 1, TMeterForm::colRange), "byte 9: no range");
    EXPECT_EQ(Cell(Meter, 1, TMeterForm::colOutput), "-");
}

TEST(MeterForm, FollowsCardsThatAppearAndDisappear)
{
    SimDriverEnv Env({"0x6C98 0xE800 0xEC00", "0x6CB0 0xD000 0xD400"});
    // Rewrites the card file with one card per line.
    const auto Cards = [&](const QStringList &Lines) {
        WriteFile(Env.CardFile(), Lines.join('\n').toLocal8Bit());
    };
    TMeterForm Meter;
    // The 16-channel card is chosen. Below, its position in the list changes while it stays
    // selected.
    Meter.CardBox->setCurrentIndex(1);
    Cards({"0x6CB0 0xD000 0xD400", "0x6CA0 0xC000 0xC400"});
    Meter.Refresh();
    EXPECT_EQ(Items(Meter.CardBox), QStringList({"BASE: D000:D400:16", "BASE: C000:C400:6"}));
    EXPECT_EQ(Meter.CardBox->currentText(), "BASE: D000:D400:16") << "the chosen card stays";

    // The second line is malformed. The first card is still listed, and the message gives the file
    // with the line number 2.
    Cards({"0x6CA0 0xC000 0xC400", "0x6CA0 0xC000 bad"});
    Meter.Refresh();
    EXPECT_EQ(Meter.CardBox->currentText(), "BASE: C000:C400:6");
    EXPECT_TRUE(Meter.MessageLabel->text().contains(Env.CardFile() + ":2:"))
        << Meter.MessageLabel->text().toStdString();

    // An empty file lists no cards and clears the table.
    Cards({});
    Meter.Refresh();
    EXPECT_EQ(Meter.CardBox->count(), 0);
    EXPECT_EQ(Meter.ChannelTable->rowCount(), 0);
    EXPECT_TRUE(Meter.MessageLabel->text().contains("No simulated cards"));

    // A missing card file is named in the message as unreadable.
    QFile::remove(Env.CardFile());
    Meter.Refresh();
    EXPECT_TRUE(Meter.MessageLabel->text().contains("cannot read card file " + Env.CardFile()))
        << Meter.MessageLabel->text().toStdString();

    // The card listed again is chosen, but without a state file its readings are refused.
    Cards({"0x6C98 0xE800 0xEC00"});
    Meter.Refresh();
    EXPECT_EQ(Meter.CardBox->currentText(), "BASE: E800:EC00:4");
    EXPECT_TRUE(Meter.MessageLabel->text().contains("No state file"));
}
