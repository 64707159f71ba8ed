// State files changed, cut short, damaged or attacked under running programs,
// with the real driver in this process and in tessdrv_poke processes.

#include "driver/entrypoints.h"
#include "simdriver/cardlist.h"
#include "simdriver/outputmodel.h"
#include "simdriver/stateimage.h"
#include "support/simdriverenv.h"

#include "driverprocess.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#define TESS_DECLARE_ENTRY(Name, Result, Params) extern "C" Result Name Params;
TESS_DRIVER_ENTRY_POINTS(TESS_DECLARE_ENTRY)
#undef TESS_DECLARE_ENTRY

using simdriver::StateImage;

namespace {

const simdriver::CardInfo Card4{0x6C98, 0xE800, 0xEC00};
const QStringList OneCard = {"0x6C98 0xE800 0xEC00"};
// Where the calibration block starts in a state file.
constexpr int CalOffset = 24 + 32;

QByteArray BytesOf(const StateImage &Image)
{
    return QByteArray(reinterpret_cast<const char *>(&Image), sizeof Image);
}

StateImage ImageOf(const QByteArray &Bytes)
{
    StateImage Image{};
    std::memcpy(&Image, Bytes.constData(),
                std::min<size_t>(sizeof Image, static_cast<size_t>(Bytes.size())));
    return Image;
}

// The file is this card's whole, valid state file.
void ExpectWholeFileOfCard4(const QByteArray &Bytes)
{
    ASSERT_EQ(Bytes.size(), static_cast<int>(sizeof(StateImage)));
    const StateImage Image = ImageOf(Bytes);
    EXPECT_TRUE(Image.Names(Card4));
    for (int Channel = 0; Channel < StateImage::MaxChannels; ++Channel)
        EXPECT_EQ(Image.Errors[Channel], simdriver::OutputModel::ErrorsFor(Card4, Channel))
            << "channel " << Channel;
}

bool Present(const QString &Path)
{
    struct stat Info {};
    return lstat(QFile::encodeName(Path).constData(), &Info) == 0;
}

bool MakeLink(const QString &Target, const QString &Link)
{
    return symlink(QFile::encodeName(Target).constData(), QFile::encodeName(Link).constData()) == 0;
}

bool RenameOver(const QString &From, const QString &To)
{
    return std::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) == 0;
}

QString DeadPid()
{
    QProcess Gone;
    Gone.start("true");
    Gone.waitForStarted();
    const qint64 Pid = Gone.processId();
    Gone.waitForFinished();
    return QString::number(Pid);
}

// The state directory's lock, held as anyone who can read the folder can.
class TDirLock {
public:
    explicit TDirLock(const QString &Dir)
        : Fd(open(QFile::encodeName(Dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        EXPECT_EQ(flock(Fd, LOCK_EX | LOCK_NB), 0);
    }
    ~TDirLock() { Release(); }
    TDirLock(const TDirLock &) = delete;
    TDirLock &operator=(const TDirLock &) = delete;
    void Release()
    {
        if (Fd >= 0)
            close(Fd);
        Fd = -1;
    }

private:
    int Fd;
};

} // namespace

// A symbolic link planted under the private name the driver creates a file
// by is never written through, neither for a new file nor for an upgrade.
TEST(SimDriverStateSecurity, PlantedLinksAreNeverFollowed)
{
    for (const bool Upgrade : {false, true}) {
        SCOPED_TRACE(Upgrade ? "upgrade of a version 1 file" : "new file");
        SimDriverEnv Env(OneCard);
        ASSERT_TRUE(QDir().mkpath(Env.StateDir()));
        const QString File = Env.StateFile(0x6C98, 0xE800, 0xEC00);
        const QString Victim = Env.Dir() + "/victim";
        ASSERT_TRUE(WriteInPlace(Victim, "precious"));
        const QString Planted = File + ".new." + QString::number(getpid());
        ASSERT_TRUE(MakeLink(Victim, Planted));
        if (Upgrade) {
            StateImage Old = StateImage::Factory(Card4);
            Old.Version = 1;
            Old.CalBlock[0x20] = 9;
            ASSERT_TRUE(WriteInPlace(File, BytesOf(Old).left(StateImage::Version1Size)));
        }
        OutPortB(0xEC21, 77);
        EXPECT_EQ(ReadAll(Victim), "precious");
        const QByteArray State = ReadAll(File);
        ExpectWholeFileOfCard4(State);
        EXPECT_EQ(ImageOf(State).CalBlock[0x21], 77);
        EXPECT_EQ(ImageOf(State).CalBlock[0x20], Upgrade ? 9 : 0);
        EXPECT_TRUE(Present(Planted)) << "a link is no stale file of ours";
    }
}

TEST(SimDriverStateSecurity, CleanupRemovesOnlyStaleRegularFilesOfThisUser)
{
    SimDriverEnv Env(OneCard);
    ASSERT_TRUE(QDir().mkpath(Env.StateDir()));
    const QString Stem = Env.StateDir() + "/1234-0300-0400.regs.new.";
    const QString Dead = DeadPid();
    const QString Victim = Env.Dir() + "/victim";
    ASSERT_TRUE(WriteInPlace(Victim, "precious"));
    enum Kind { Regular, Link, OtherUsers };
    const struct {
        QString Name;
        Kind Made;
        bool Removed;
    } Cases[] = {
        {Stem + Dead, Regular, true},
        {Stem + Dead + ".3", Regular, true},
        {Stem + QString::number(getpid()), Regular, false},
        {Stem + Dead + ".4", Link, false},
        {Stem + Dead + ".5", OtherUsers, false},
        {Stem + Dead + ".x", Regular, false},
        {Env.StateDir() + "/notes.txt", Regular, false},
    };
    for (const auto &Case : Cases) {
        if (Case.Made == Link) {
            ASSERT_TRUE(MakeLink(Victim, Case.Name));
            continue;
        }
        ASSERT_TRUE(WriteInPlace(Case.Name, "x"));
        if (Case.Made == OtherUsers && geteuid() == 0) {
            ASSERT_EQ(chown(QFile::encodeName(Case.Name).constData(), 65534, 65534), 0);
        }
    }
    GetNumCards();
    for (const auto &Case : Cases) {
        if (Case.Made == OtherUsers && geteuid() != 0)
            continue; // only root can give a file away
        EXPECT_EQ(Present(Case.Name), !Case.Removed) << Case.Name.toStdString();
    }
    EXPECT_EQ(ReadAll(Victim), "precious");
}

// Anyone who can read a shared state folder can hold its lock for good: the
// driver waits a moment, says so, runs the card in memory, and takes the
// file up at a later look once the lock is free.
TEST(SimDriverStateSecurity, ALockHeldForeverNeverHangsTheDriver)
{
    SimDriverEnv Env(OneCard);
    ASSERT_TRUE(QDir().mkpath(Env.StateDir()));
    const QString File = Env.StateFile(0x6C98, 0xE800, 0xEC00);
    StateImage Good = StateImage::Factory(Card4);
    Good.CalBlock[0x10] = 5;
    ASSERT_TRUE(WriteInPlace(File, BytesOf(Good).left(100))); // cut short: needs mending
    TDirLock Lock(Env.StateDir());
    testing::internal::CaptureStderr();
    OutPortB(0xEC22, 66);
    const std::string Waited = testing::internal::GetCapturedStderr();
    EXPECT_NE(Waited.find(File.toStdString()
                          + ": the state directory stays locked by another "
                            "process; left untouched"),
              std::string::npos)
        << Waited;
    EXPECT_EQ(InPortB(0xEC22), 66u) << "in memory meanwhile";
    EXPECT_EQ(ReadAll(File).size(), 100);

    Lock.Release();
    PastTheNextLook();
    testing::internal::CaptureStderr();
    OutPortB(0xEC23, 67);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tessdrv: state file " + File.toStdString() + " is in use again\n");
    const QByteArray State = ReadAll(File);
    ExpectWholeFileOfCard4(State);
    EXPECT_EQ(ImageOf(State).CalBlock[0x10], 5) << "kept from the file";
    EXPECT_EQ(ImageOf(State).CalBlock[0x23], 67);
}

// A program that starts while the file is cut short (another one is about to
// mend it, or the cut came from outside) mends it itself and keeps its write.
TEST(SimDriverStateChange, ProgramStartedOnACutShortFileMendsItAndKeepsItsWrite)
{
    StateImage Good = StateImage::Factory(Card4);
    Good.CalBlock[0x10] = 0x5A; // file offset 72
    for (const int Cut : {0, 10, 100, static_cast<int>(StateImage::Version1Size)}) {
        SCOPED_TRACE(Cut);
        SimDriverEnv Env(OneCard);
        ASSERT_TRUE(QDir().mkpath(Env.StateDir()));
        const QString File = Env.StateFile(0x6C98, 0xE800, 0xEC00);
        ASSERT_TRUE(WriteInPlace(File, BytesOf(Good).left(Cut)));
        EXPECT_EQ(Poke({"write", "0xEC21", "77"}), "written");
        const QByteArray State = ReadAll(File);
        ExpectWholeFileOfCard4(State);
        const StateImage Now = ImageOf(State);
        EXPECT_EQ(Now.CalBlock[0x21], 77);
        EXPECT_EQ(Now.CalBlock[0x10], Cut > CalOffset + 0x10 ? 0x5A : 0);
        EXPECT_EQ(Now.CalBlock[32 * 3], 128) << "factory value of a byte cut off";
        EXPECT_EQ(Poke({"read", "0xEC21"}), "77");
    }
}

// Cut inside its first page, the file raises no fault; the holder's next
// look mends it. Registers still in the file keep what any program wrote
// last, even one the holder never saw; those cut off get their factory values.
TEST(SimDriverStateChange, MendingKeepsOtherProgramsWritesAndRestoresWhatWasCutOff)
{
    SimDriverEnv Env(OneCard);
    const QString File = Env.StateFile(0x6C98, 0xE800, 0xEC00);
    TCardHolder Holder;
    ASSERT_EQ(Holder.Ask("w 0xEC60 77"), "ok"); // file offset 152
    PastTheNextLook();
    ASSERT_EQ(Holder.Ask("r 0xEC60"), "77");               // the holder's last look before the cut
    ASSERT_EQ(Poke({"write", "0xE802", "55"}), "written"); // file offset 26
    ASSERT_EQ(Poke({"write", "0xEC10", "66"}), "written"); // file offset 72
    ASSERT_TRUE(QFile::resize(File, 100));

    PastTheNextLook();
    EXPECT_EQ(Holder.Ask("r 0xE802"), "55") << "a read-only holder undoes no write";
    EXPECT_EQ(Holder.Ask("r 0xEC60"), "128");
    EXPECT_EQ(Poke({"read", "0xEC10"}), "66");
    EXPECT_EQ(Poke({"read", "0xEC60"}), "128");
    ExpectWholeFileOfCard4(ReadAll(File));
    EXPECT_EQ(Holder.Messages().trimmed(),
              "tessdrv: state file " + File
                  + " was truncated or overwritten: mended, the registers cut off back at their "
                    "factory values");
}

// A header and errors overwritten in place are written again from the card's
// identity, never from what was found, so new programs can use the file.
TEST(SimDriverStateChange, DamagedHeaderAndErrorsAreMendedFromTheCardsIdentity)
{
    SimDriverEnv Env(OneCard);
    const QString File = Env.StateFile(0x6C98, 0xE800, 0xEC00);
    {
        TCardHolder Holder;
        ASSERT_EQ(Holder.Ask("w 0xEC11 17"), "ok");
        QByteArray Damaged = ReadAll(File);
        Damaged[0] = 'X';
        Damaged[12] = 0x77; // the device ID
        const int Errors = static_cast<int>(offsetof(StateImage, Errors));
        Damaged[Errors] = char(0xFF);
        Damaged[Errors + 1] = 0x7F; // zero error 32767
        ASSERT_TRUE(WriteInPlace(File, Damaged));
        PastTheNextLook();
        EXPECT_EQ(Holder.Ask("r 0xEC11"), "17");
        EXPECT_TRUE(Holder.Messages().contains("was truncated or overwritten: mended"));
    }
    ExpectWholeFileOfCard4(ReadAll(File));
    EXPECT_EQ(Poke({"read", "0xEC11"}), "17") << "a new program uses the file";
}

// No failure to reach the file makes a program give it up for good: a folder
// out of reach for a while, a file of another card in its place.
TEST(SimDriverStateChange, HolderNeverGivesUpOnItsFile)
{
    SimDriverEnv Env(OneCard);
    const QString File = Env.StateFile(0x6C98, 0xE800, 0xEC00);
    TCardHolder Holder;
    ASSERT_EQ(Holder.Ask("w 0xEC11 17"), "ok");

    // The folder out of reach (its path names a file for a while): the
    // holder goes on with the file it has, which comes back.
    const QString Away = Env.StateDir() + ".away";
    ASSERT_TRUE(RenameOver(Env.StateDir(), Away));
    ASSERT_TRUE(WriteInPlace(Env.StateDir(), "not a folder"));
    PastTheNextLook();
    ASSERT_EQ(Holder.Ask("w 0xEC12 34"), "ok");
    ASSERT_TRUE(QFile::remove(Env.StateDir()));
    ASSERT_TRUE(RenameOver(Away, Env.StateDir()));
    PastTheNextLook();
    ASSERT_EQ(Holder.Ask("w 0xEC13 51"), "ok");
    EXPECT_EQ(Poke({"read", "0xEC12"}), "34");
    EXPECT_EQ(Poke({"read", "0xEC13"}), "51");

    // Another card's file renamed into place: refused, the card runs in
    // memory, and once the file is gone the holder makes a new one.
    const QByteArray Other = BytesOf(StateImage::Factory({0x6CB0, 0xD000, 0xD400}));
    ASSERT_TRUE(WriteInPlace(File + ".other", Other));
    ASSERT_TRUE(RenameOver(File + ".other", File));
    PastTheNextLook();
    ASSERT_EQ(Holder.Ask("w 0xEC14 68"), "ok");
    EXPECT_EQ(Holder.Ask("r 0xEC14"), "68");
    EXPECT_EQ(ReadAll(File), Other) << "left untouched";
    ASSERT_TRUE(QFile::remove(File));
    PastTheNextLook();
    ASSERT_EQ(Holder.Ask("w 0xEC15 85"), "ok");
    EXPECT_EQ(Poke({"read", "0xEC15"}), "85");
    EXPECT_EQ(Poke({"read", "0xEC11"}), "0") << "a new file has the factory values";

    const QString Messages = Holder.Messages();
    EXPECT_EQ(Messages.count("belongs to another card"), 1) << Messages.toStdString();
    EXPECT_EQ(Messages.count("is in use again"), 1) << Messages.toStdString();
}

// Once a program has looked at a deleted or replaced file, its writes are in
// the file now in place as the call returns: a kill right after loses none.
TEST(SimDriverStateChange, KilledRightAfterItsLookLosesNoWrite)
{
    const struct {
        const char *Name;
        std::function<void(const QString &File)> Change;
    } Cases[] = {
        {"delete", [](const QString &File) { QFile::remove(File); }},
        {"rename over",
         [](const QString &File) {
             QFile::copy(File, File + ".copy");
             RenameOver(File + ".copy", File);
         }},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        SimDriverEnv Env(OneCard);
        const QString File = Env.StateFile(0x6C98, 0xE800, 0xEC00);
        TCardHolder Holder;
        ASSERT_EQ(Holder.Ask("w 0xEC11 17"), "ok");
        Case.Change(File);
        PastTheNextLook();
        ASSERT_EQ(Holder.Ask("w 0xEC12 34"), "ok");
        Holder.Kill();
        EXPECT_EQ(Poke({"read", "0xEC12"}), "34");
    }
}

// The trace path may lie in a folder others can write to: a link, a FIFO or a
// folder there is refused with a message, never written through or waited
// on, and a new trace file is not writable by others whatever the umask.
TEST(SimDriverTrace, OnlyARegularFileIsTracedInto)
{
    SimDriverEnv Env(OneCard);
    const QString Victim = Env.Dir() + "/victim";
    ASSERT_TRUE(WriteInPlace(Victim, "precious"));
    const struct {
        const char *Kind;
        std::function<bool(const QString &Path)> Make;
    } Cases[] = {
        {"symbolic link", [&](const QString &Path) { return MakeLink(Victim, Path); }},
        {"FIFO", [](const QString &Path) { return mkfifo(QFile::encodeName(Path), 0600) == 0; }},
        {"folder", [](const QString &Path) { return QDir().mkdir(Path); }},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Kind);
        const QString Path = Env.Dir() + "/trace-" + Case.Kind;
        ASSERT_TRUE(Case.Make(Path));
        ScopedEnv Trace("TESSDRV_TRACE", QFile::encodeName(Path));
        testing::internal::CaptureStderr();
        EXPECT_EQ(GetNumCards(), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "tessdrv: trace file " + Path.toStdString()
                      + " is not a regular file; no trace is written\n");
    }
    EXPECT_EQ(ReadAll(Victim), "precious");

    const QString Fresh = Env.Dir() + "/fresh.log";
    ScopedEnv Trace("TESSDRV_TRACE", QFile::encodeName(Fresh));
    const mode_t Saved = umask(0);
    GetNumCards();
    umask(Saved);
    struct stat Info {};
    ASSERT_EQ(stat(QFile::encodeName(Fresh).constData(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 0777, 0644u);
    EXPECT_EQ(ReadAll(Fresh).count('\n'), 1);
}

// Recorded errors outside the output model's bounds mark a damaged file:
// reported, left untouched, the card run in memory.
TEST(SimDriverOutputErrors, ErrorsOutsideTheModelsBoundsAreRefused)
{
    const struct {
        int16_t ZeroError, GainPpm;
    } Cases[] = {{21, 0}, {-21, 0}, {32767, 0}, {0, 5001}, {0, -32768}};
    for (const auto &Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.ZeroError << " codes, " << Case.GainPpm << " ppm");
        SimDriverEnv Env(OneCard);
        ASSERT_TRUE(QDir().mkpath(Env.StateDir()));
        const QString File = Env.StateFile(0x6C98, 0xE800, 0xEC00);
        StateImage Damaged = StateImage::Factory(Card4);
        Damaged.Errors[3] = {Case.ZeroError, Case.GainPpm};
        ASSERT_TRUE(WriteInPlace(File, BytesOf(Damaged)));
        testing::internal::CaptureStderr();
        OutPortB(0xEC00, 42);
        const std::string Errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(Errors.find(File.toStdString()
                              + ": its recorded output errors lie outside the model's bounds; "
                                "left untouched"),
                  std::string::npos)
            << Errors;
        EXPECT_EQ(InPortB(0xEC00), 42u) << "in memory";
        EXPECT_EQ(ReadAll(File), BytesOf(Damaged));
    }
    // At the edges of the bounds the file is used.
    SimDriverEnv Env(OneCard);
    ASSERT_TRUE(QDir().mkpath(Env.StateDir()));
    StateImage Edge = StateImage::Factory(Card4);
    Edge.Errors[0] = {20, -5000};
    Edge.Errors[1] = {-20, 5000};
    ASSERT_TRUE(WriteInPlace(Env.StateFile(0x6C98, 0xE800, 0xEC00), BytesOf(Edge)));
    OutPortB(0xEC00, 42);
    EXPECT_EQ(ImageOf(ReadAll(Env.StateFile(0x6C98, 0xE800, 0xEC00))).CalBlock[0], 42);
}
