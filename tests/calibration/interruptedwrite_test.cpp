// Calib and the mark of a write in progress: a write that a killed program
// left unfinished is told when its card is chosen, and Calib's own stores
// are marked from before the first byte to after the last.

#include "calibfixture.h"

#include "cardaccess/utctime.h"
#include "cardaccess/writemarker.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

class CalibMarkerTest : public CalibTest {
protected:
    QString HistoryFolder() const { return Env->StateDir() + "/history"; }
    // Leaves the marker of a write that never finished on the card at these
    // addresses, as a killed program does.
    void LeaveMarker(const QString &Stem, const QString &Program, const QString &Backup) const
    {
        std::string Error;
        TWriteMarker::TInfo Info{Program.toStdString(), 4321,
                                 cardaccess::ParseUtcTime("2026-12-16T03:41:07.250Z"),
                                 Backup.toStdString()};
        ASSERT_TRUE(TWriteMarker((HistoryFolder() + "/" + Stem + ".writing").toStdString())
                        .Place(Info, &Error))
            << Error;
    }
};

TEST_F(CalibMarkerTest, ChoosingACardWithAnUnfinishedWriteTellsWhatToRestore)
{
    Start({Card4, Card16}, [this] {
        LeaveMarker("6CB0-D000-D400", "tesscal", "/backups/before.json");
        LeaveMarker("6C98-E800-EC00", "Calib", QString());
    });
    // The first card, chosen at start: Calib keeps no backup.
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "Interrupted Write");
    EXPECT_EQ(Boxes[0].Text,
              "BASE: E800:EC00:4\n\nThe last write of calibration bytes to this card, by Calib "
              "(process 4321) at 2026-12-16T03:41:07.250Z, was interrupted: the card may hold only "
              "part of it. No backup was named before it; see what was written with 'tesscal "
              "history' and calibrate the card again.");

    Choose(Frm->AddressList, 1);
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[1].Text,
              "BASE: D000:D400:16\n\nThe last write of calibration bytes to this card, by tesscal "
              "(process 4321) at 2026-12-16T03:41:07.250Z, was interrupted: the card may hold only "
              "part of it. What it held before is in /backups/before.json; 'tesscal restore "
              "/backups/before.json' puts it back.");
}

TEST_F(CalibMarkerTest, AStoreIsMarkedAroundItsWritesAndEndsAnEarlierMark)
{
    Start({Card4}, [this] { LeaveMarker("6C98-E800-EC00", "tesscal", "/backups/before.json"); });
    EXPECT_EQ(Boxes.size(), 1u);
    SetEveryRange();
    Click(Frm->ZeroButton);
    Type(Frm->ChanSpins[0], 10);
    Type(Frm->ChanSpins[2], 20);

    const int Watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(Watch, 0);
    ASSERT_GE(inotify_add_watch(Watch, QFile::encodeName(HistoryFolder()).constData(),
                                IN_MOVED_TO | IN_DELETE | IN_MODIFY),
              0);
    Click(Frm->DoneButton);
    QStringList Events;
    alignas(inotify_event) char Buffer[4096];
    ssize_t Size = 0;
    while ((Size = read(Watch, Buffer, sizeof Buffer)) > 0)
        for (ssize_t At = 0; At < Size;) {
            const auto *Event = reinterpret_cast<const inotify_event *>(Buffer + At);
            const QString Name = QString::fromLocal8Bit(Event->name);
            if (Event->mask & IN_MOVED_TO)
                Events << "placed " + Name;
            else if (Event->mask & IN_DELETE)
                Events << "removed " + Name;
            else if (Name.endsWith(".log") && (Events.isEmpty() || Events.last() != "appended"))
                Events << "appended";
            At += static_cast<ssize_t>(sizeof(inotify_event) + Event->len);
        }
    close(Watch);
    // Marker first, the history lines as the bytes are written, marker last.
    EXPECT_EQ(Events,
              (QStringList{"placed 6C98-E800-EC00.writing", "appended",
                           "removed 6C98-E800-EC00.writing"}));
    EXPECT_FALSE(QFile::exists(HistoryFolder() + "/6C98-E800-EC00.writing"));
    EXPECT_EQ(Boxes.size(), 1u);
}

} // namespace
