// Meter and the card file: a FIFO in its place, quotes from the file in the
// window, and reading the file only when it changed.

#include "meter/meterform.h"
#include "support/fiforelease.h"
#include "support/simdriverenv.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets a file's modification time back by some hours.
void MakeOld(const QString &Path, int Hours = 1)
{
    const timespec Then{time(nullptr) - 3600 * Hours, 0};
    const timespec Times[2] = {Then, Then};
    ASSERT_EQ(utimensat(AT_FDCWD, Path.toLocal8Bit().constData(), Times, 0), 0);
}

// Counts the opens of one file from the moment it is made.
class TOpenCounter {
public:
    explicit TOpenCounter(const QString &Path) : FFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        inotify_add_watch(FFd, Path.toLocal8Bit().constData(), IN_OPEN);
    }
    ~TOpenCounter() { close(FFd); }
    TOpenCounter(const TOpenCounter &) = delete;
    TOpenCounter &operator=(const TOpenCounter &) = delete;

    // Opens since the last call.
    int Opens()
    {
        alignas(inotify_event) char Buffer[4096];
        int Count = 0;
        for (ssize_t Got; (Got = read(FFd, Buffer, sizeof Buffer)) > 0;)
            for (ssize_t At = 0; At < Got;) {
                const auto *Event = reinterpret_cast<const inotify_event *>(Buffer + At);
                Count += (Event->mask & IN_OPEN) != 0;
                At += static_cast<ssize_t>(sizeof(inotify_event) + Event->len);
            }
        return Count;
    }

private:
    int FFd;
};

} // namespace

TEST(MeterCardFile, AFifoIsRefusedAndTheWindowStillComesUp)
{
    SimDriverEnv Env({});
    QFile::remove(Env.CardFile());
    ASSERT_EQ(mkfifo(Env.CardFile().toLocal8Bit().constData(), 0600), 0);
    const TFifoRelease Release(Env.CardFile());
    TMeterForm Meter;
    EXPECT_EQ(Meter.CardBox->count(), 0);
    EXPECT_TRUE(
        Meter.MessageLabel->text().contains(Env.CardFile() + " is a FIFO, not a regular file"))
        << Meter.MessageLabel->text().toStdString();
}

TEST(MeterCardFile, QuotesFromTheFileAreShownEscapedAndNeverAsMarkup)
{
    SimDriverEnv Env({"0x6C98 0xE800 0xEC00 <b>bold</b>\x1B[2J\x07", "0x6CB0 0xD000 0xD400"});
    TMeterForm Meter;
    const QString Text = Meter.MessageLabel->text();
    EXPECT_TRUE(Text.contains(R"(unknown option "<b>bold</b>\x1B[2J\x07")")) << Text.toStdString();
    EXPECT_EQ(Meter.MessageLabel->textFormat(), Qt::PlainText);
    for (const QChar Character : Text)
        EXPECT_FALSE(Character != '\n' && Character.category() == QChar::Other_Control)
            << Text.toStdString();
}

TEST(MeterCardFile, ReadsTheCardFileAgainOnlyWhenItChanged)
{
    SimDriverEnv Env({"0x6C98 0xE800 0xEC00"});
    MakeOld(Env.CardFile());
    TMeterForm Meter;
    Meter.RefreshTimer->stop();
    TOpenCounter Counter(Env.CardFile());
    for (int Refresh = 0; Refresh < 5; ++Refresh)
        Meter.Refresh();
    EXPECT_EQ(Counter.Opens(), 0) << "an unchanged card file is not read again";
    EXPECT_EQ(Meter.CardBox->currentText(), "BASE: E800:EC00:4");

    // Rewritten in place to the same size, its time set back as a copy
    // that keeps the source's time would: the change still shows.
    {
        QFile Out(Env.CardFile());
        ASSERT_TRUE(Out.open(QIODevice::ReadWrite));
        Out.write("0x6CA0 0xC000 0xC400");
    }
    MakeOld(Env.CardFile(), 2);
    Meter.Refresh();
    EXPECT_EQ(Meter.CardBox->currentText(), "BASE: C000:C400:6");

    // Replaced by another file.
    const QString Other = Env.Dir() + "/other.txt";
    {
        QFile Out(Other);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Out.write("0x6CB0 0xD000 0xD400\n");
    }
    MakeOld(Other);
    ASSERT_EQ(
        std::rename(Other.toLocal8Bit().constData(), Env.CardFile().toLocal8Bit().constData()), 0);
    Meter.Refresh();
    EXPECT_EQ(Meter.CardBox->currentText(), "BASE: D000:D400:16");
}
