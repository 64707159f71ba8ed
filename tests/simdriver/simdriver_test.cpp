/*
 * Exercises the simulated driver's exported entry points directly in this process, alongside
 * helper processes that reach the same cards through the state file. Each test first builds a
 * SimDriverEnv from card-file lines and only then calls the entry points. Card tests check how a
 * card file is parsed and which lines are refused and why. Port tests check how reads and writes
 * map onto each card's base and calibration blocks. State tests start, kill or change things under
 * helper processes (Poke, TESSDRV_POKE, TCardHolder) and check that registers stay whole and
 * consistent. Trace and output-error tests compare the recorded lines and the error records the
 * driver writes into each state file.
 */
#include "driver/entrypoints.h"
#include "driver/tessdrv.h"
#include "simdriver/cardlist.h"
#include "simdriver/outputmodel.h"
#include "simdriver/stateimage.h"
#include "support/simdriverenv.h"

#include "driverprocess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <thread>
#include <vector>

// Expands each entry of TESS_DRIVER_ENTRY_POINTS into an extern "C" declaration, so the tests call
// the driver's C symbols with exactly the signatures the list gives.
#define TESS_DECLARE_ENTRY(Name, Result, Params) extern "C" Result Name Params;
TESS_DRIVER_ENTRY_POINTS(TESS_DECLARE_ENTRY)
#undef TESS_DECLARE_ENTRY

namespace {

// Where the calibration block starts in a state file: a header of 24 bytes,
// then the 32-byte base block.
constexpr int StateCalOffset = 24 + 32;

// The comment line and the blank line must be skipped, so GetNumCards gives 2. The second card is
// written without 0x and with a trailing comment, and it becomes index 1.
const QStringList TwoCards = {"# two cards", "0x6C98 0xE800 0xEC00", "", "6CB1 D000 D400  # 16V"};

// Reads the first 8 bytes of the helper's progress file as a native-endian count. Count starts at
// 0, so a missing, empty or short file yields 0 or a partly filled value rather than garbage.
uint64_t Progress(const QString &File)
{
    QFile In(File);
    uint64_t Count = 0;
    if (In.open(QIODevice::ReadOnly))
        In.read(reinterpret_cast<char *>(&Count), sizeof Count);
    return Count;
}

} // namespace

// With TESSDRV_CARDS unset after the environment is built, the driver falls back to its demo set
// of two cards, whose second card is checked here.
TEST(SimDriverCards, DemoSetWithoutCardFile)
{
    SimDriverEnv Env({});
    qunsetenv("TESSDRV_CARDS");
    // An assert rather than an expect, so the queries of index 1 below never run against a shorter
    // list.
    ASSERT_EQ(GetNumCards(), 2);
    uint32_t Id = 0, Base = 0, Bar = 0;
    ASSERT_NE(QueryCardInfo(1, &Id, &Base, nullptr, nullptr), 0);
    ASSERT_NE(QueryBARBase(1, 3, &Bar), 0);
    EXPECT_EQ(Id, 0x6CB0u);
    EXPECT_EQ(Base, 0xD000u);
    EXPECT_EQ(Bar, 0xD400u);
}

// Each refused line is named with its reason; the cards around it are kept.
TEST(SimDriverCards, CardFileWithBadLinesSkipsThemByName)
{
    const struct {
        QString Line;
        const char *Reason; // nullptr: a card
    } Lines[] = {
        {"0x6C90 0x300 0x320", nullptr},
        {"nonsense here", "expected \"DEVICEID BASE BAR3BASE\""},
        {"0x6CA0 0xE800", "expected \"DEVICEID BASE BAR3BASE\""},
        {"0x6CA8 0xZZ 0x10", "expected \"DEVICEID BASE BAR3BASE\""},
        {"0x6C98 0x10000 0xEC00", "base address above 0xFFFF, outside the I/O space"},
        {"0x6C98 0xE800 0x12345678", "base address above 0xFFFF, outside the I/O space"},
        {"0x6C98 0xE800 0xFF80", "its ports run past 0xFFFF, outside the I/O space"},
        {"0x6CB0 0xFFF0 0xE000", "its ports run past 0xFFFF, outside the I/O space"},
        {"0x6CB0 0xD000 0xD400", nullptr},
        {"6CB0 D000 D400  # again", "repeats the card of line 9"},
        {"0x6C98 0xD01E 0xA000", "its ports overlap those of the card of line 9"},
        {"0x6C98 0xA000 0x0410", "its ports overlap those of the card of line 1"},
        {"0x6C98 0xB000 0xB008", "its base block and calibration block overlap"},
        {"0x6C98 0xC000 0xC400" + QString(2000, ' ') + "#", "line longer than 1024 characters"},
        {"0x6C98 0xC000 0xC400", nullptr},
    };
    QStringList Text;
    for (const auto &Entry : Lines)
        Text << Entry.Line;
    SimDriverEnv Env(Text);
    testing::internal::CaptureStderr();
    const int32_t Count = GetNumCards();
    const std::string Errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count, 3) << Errors;
    const std::string File = Env.CardFile().toStdString();
    for (size_t Index = 0; Index < std::size(Lines); ++Index) {
        // The prefix "path:N: " is followed by the reason. An accepted line must have no message
        // with its prefix. ":1: " cannot match ":11: ", because the character after "1" differs.
        const std::string Where = File + ":" + std::to_string(Index + 1) + ": ";
        if (Lines[Index].Reason)
            EXPECT_NE(Errors.find(Where + Lines[Index].Reason), std::string::npos) << Where << "\n"
                                                                                   << Errors;
        else
            EXPECT_EQ(Errors.find(Where), std::string::npos) << Where << "\n" << Errors;
    }
    uint32_t Id = 0, Base = 0;
    // Index 2 is the card from the last line, which shows that parsing went on past the overlong
    // line. The query's return value is not checked; Base keeps 0 if it fails.
    QueryCardInfo(2, &Id, &Base, nullptr, nullptr);
    EXPECT_EQ(Base, 0xC000u);
}

TEST(SimDriverCards, CardFileThatIsADirectoryOrHugeIsReportedBriefly)
{
    SimDriverEnv Env({});
    QFile::remove(Env.CardFile());
    ASSERT_TRUE(QDir().mkpath(Env.CardFile()));
    testing::internal::CaptureStderr();
    // A directory in the card file's place gives no cards and exactly one short message, not one
    // per failed read.
    EXPECT_EQ(GetNumCards(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tessdrv: card file " + Env.CardFile().toStdString() + " is a directory; no cards\n");

    // 16 MB on one line, then 25 bad lines: a message each for the first
    // twenty, one count for the rest, and no line kept in memory whole.
    const QString Huge = Env.Dir() + "/huge.txt";
    {
        QFile Out(Huge);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
        const QByteArray Chunk(1 << 20, 'x');
        for (int Megabyte = 0; Megabyte < 16; ++Megabyte)
            Out.write(Chunk);
        for (int Line = 0; Line < 25; ++Line)
            Out.write("\nbad");
        Out.write("\n0x6C98 0xE800 0xEC00\n");
    }
    // ScopedEnv points TESSDRV_CARDS at the huge file only for the rest of this scope.
    ScopedEnv Cards("TESSDRV_CARDS", Huge.toLocal8Bit());
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetNumCards(), 1);
    const QStringList Errors = QString::fromStdString(testing::internal::GetCapturedStderr())
                                   .split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(Errors.size(), 21);
    EXPECT_EQ(Errors.front(),
              "tessdrv: " + Huge + ":1: line longer than 1024 characters, line skipped");
    EXPECT_EQ(Errors.back(), "tessdrv: " + Huge + ": 6 further lines skipped");
}

TEST(SimDriverCards, QueriesForInvalidIndexesTouchNothing)
{
    SimDriverEnv Env(TwoCards);
    // -1 is below the range, 2 is one past the last of the two cards, and 1000 is far out. The
    // outputs are preset to marker values that must survive each failed query.
    for (int32_t Index : {-1, 2, 1000}) {
        uint32_t Id = 0xAAAA, Base = 0xBBBB, Bar = 0xCCCC;
        EXPECT_EQ(QueryCardInfo(Index, &Id, &Base, nullptr, nullptr), 0) << Index;
        EXPECT_EQ(QueryBARBase(Index, 3, &Bar), 0) << Index;
        EXPECT_EQ(Id, 0xAAAAu);
        EXPECT_EQ(Base, 0xBBBBu);
        EXPECT_EQ(Bar, 0xCCCCu);
    }
    // A valid index with null output pointers must also return 0 rather than write through them.
    EXPECT_EQ(QueryCardInfo(0, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(QueryBARBase(0, 3, nullptr), 0);
}

TEST(SimDriverCards, MissingCardFileMeansNoCards)
{
    SimDriverEnv Env({});
    QFile::remove(Env.CardFile());
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetNumCards(), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot read card file"),
              std::string::npos);
}

TEST(SimDriverPorts, PortMapAndFactoryValues)
{
    SimDriverEnv Env(TwoCards);
    // Factory values: bipolar zero codes 128, everything else 0.
    EXPECT_EQ(InPortB(0xEC00 + 32 * 0 + 2 * 1), 0u);
    // Each row of the calibration block is 32 bytes with 2 bytes per channel, so this is row 3,
    // channel 1. Rows 3 and 5 hold 128 in their low bytes and 0 in their high bytes.
    EXPECT_EQ(InPortB(0xEC00 + 32 * 3 + 2 * 1), 128u);
    EXPECT_EQ(InPortB(0xEC00 + 32 * 5 + 2 * 15), 128u);
    EXPECT_EQ(InPortB(0xEC00 + 32 * 5 + 2 * 15 + 1), 0u);
    EXPECT_EQ(InPortB(0xEC00 + 32 * 6), 0u);
    EXPECT_EQ(InPortB(0xECF0), 0u);

    // 16-bit D/A register of channel 2 at base + 4, little-endian.
    OutPort(0xE804, 2050);
    EXPECT_EQ(InPortB(0xE804), 2050u & 0xFF);
    EXPECT_EQ(InPortB(0xE805), 2050u >> 8);
    OutPortB(0xECF3, 6);
    EXPECT_EQ(InPortB(0xECF3), 6u);
    // The last calibration byte and the last D/A register of the 16-channel card.
    OutPortB(0xD4FF, 0x5A);
    EXPECT_EQ(InPortB(0xD4FF), 0x5Au);
    // 0xD01E is the last word of the 16-channel card's 32-byte base block (0xD000 to 0xD01F). 4095
    // is 0x0FFF, so its high byte is 0x0F.
    OutPort(0xD01E, 4095);
    EXPECT_EQ(InPortB(0xD01F), 0x0Fu);

    // Undecoded ports: past the 4-channel card's base block, past the
    // calibration block, and nowhere near a card.
    for (uint32_t Port : {0xE810u, 0xED00u, 0xD020u, 0x1234u}) {
        OutPortB(Port, 0x12);
        EXPECT_EQ(InPortB(Port), 0xFFu) << std::hex << Port;
    }
    // CalBlock reads the calibration block out of the card's state file, so byte 0xF3 holding 6
    // shows that the port write at 0xECF3 reached the file.
    const auto Cal = Env.CalBlock(0x6C98, 0xE800, 0xEC00);
    ASSERT_EQ(Cal.size(), 256u);
    EXPECT_EQ(Cal[0xF3], 6);
}

// A word or double word reaches a card only when all its bytes lie in one
// block; one that runs over a block's end is not taken by any card.
TEST(SimDriverPorts, WideAccessesAreWholeOrNotDecoded)
{
    SimDriverEnv Env(TwoCards);
    // 0xECFC to 0xECFF are the last four bytes of the calibration block. Read as a word at 0xECFE,
    // the upper half comes back as 0x4433, in little-endian order.
    OutPortL(0xECFC, 0x44332211);
    EXPECT_EQ(InPortL(0xECFC), 0x44332211u);
    EXPECT_EQ(InPort(0xECFE), 0x4433u);
    // Unaligned inside the block: still every byte.
    OutPort(0xEC11, 0xBBAA);
    EXPECT_EQ(InPortB(0xEC11), 0xAAu);
    EXPECT_EQ(InPortB(0xEC12), 0xBBu);

    // Each case starts inside a block and ends outside it, or, for 0xEBFF, starts one byte before
    // 0xEC00. Inside names the decoded byte the access would touch.
    const struct {
        uint32_t Port;
        int Width;
        uint32_t Inside; // the block's byte that the access would touch
    } Crossing[] = {{0xECFF, 2, 0xECFF},
                    {0xECFD, 4, 0xECFD},
                    {0xE80F, 2, 0xE80F},
                    {0xE80E, 4, 0xE80E},
                    {0xEBFF, 2, 0xEC00}};
    for (const auto &Case : Crossing) {
        SCOPED_TRACE(testing::Message() << std::hex << Case.Port << " width " << Case.Width);
        // Before is taken so that a partial write of just the in-block byte would show up as a
        // changed value.
        const uint32_t Before = InPortB(Case.Inside);
        if (Case.Width == 2) {
            OutPort(Case.Port, 0x5A5A);
            // A word or double word that is not wholly decoded reads as all ones, like an
            // undecoded byte.
            EXPECT_EQ(InPort(Case.Port), 0xFFFFu);
        } else {
            OutPortL(Case.Port, 0x5A5A5A5A);
            EXPECT_EQ(InPortL(Case.Port), 0xFFFFFFFFu);
        }
        EXPECT_EQ(InPortB(Case.Inside), Before);
    }
}

TEST(SimDriverState, RegistersCrossProcessesAndSurviveKill)
{
    SimDriverEnv Env(TwoCards);
    // Poke runs a separate process. Its write must be visible here, and this process's write must
    // be visible to a further Poke.
    EXPECT_EQ(Poke({"write", "0xEC21", "77"}), "written");
    EXPECT_EQ(InPortB(0xEC21), 77u) << "written by another process";
    OutPortB(0xEC22, 99);
    EXPECT_EQ(Poke({"read", "0xEC22"}), "99");

    QProcess Writer;
    Writer.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    // With "hang", the helper writes and then stays alive until killed.
    Writer.start(TESSDRV_POKE, {"write", "0xD410", "201", "hang"});
    // Waiting for its output makes sure the write has happened before the SIGKILL. Killed before
    // that, the test would check nothing.
    ASSERT_TRUE(Writer.waitForReadyRead(10000));
    ::kill(static_cast<pid_t>(Writer.processId()), SIGKILL);
    Writer.waitForFinished(10000);
    EXPECT_EQ(Poke({"read", "0xD410"}), "201");
    // 0xD410 - 0xD400 = 0x10. Reading the file directly shows that the killed process's write is
    // in the state file, not just in a process's memory.
    EXPECT_EQ(Env.CalBlock(0x6CB1, 0xD000, 0xD400)[0x10], 201);
}

TEST(SimDriverState, UnusableStateFileIsReportedAndLeftUntouched)
{
    SimDriverEnv Env({"0x6C98 0xE800 0xEC00"});
    QDir().mkpath(Env.StateDir());
    const QString File = Env.StateFile(0x6C98, 0xE800, 0xEC00);
    const struct {
        const char *Kind;
        QByteArray Content;
    } Cases[] = {{"wrong size", QByteArray("short file")},
                 {"not a card state file", QByteArray(312, 'x')}};
    for (const auto &Case : Cases) {
        QFile Out(File);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Out.write(Case.Content);
        Out.close();
        // A new trace name makes the driver read its configuration afresh.
        qputenv("TESSDRV_TRACE", Env.TraceFile().toLocal8Bit() + Case.Kind);
        testing::internal::CaptureStderr();
        // The first port access after the configuration is read again is where the driver opens
        // the state file, so the refusal message appears in this captured window.
        OutPortB(0xEC00, 42);
        const std::string Errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(Errors.find(File.toStdString()), std::string::npos) << Case.Kind;
        EXPECT_NE(Errors.find("left untouched"), std::string::npos) << Case.Kind;
        EXPECT_EQ(InPortB(0xEC00), 42u) << "the card runs on registers in memory";
        QFile In(File);
        ASSERT_TRUE(In.open(QIODevice::ReadOnly));
        // The refused file must not have been rewritten or mended.
        EXPECT_EQ(In.readAll(), Case.Content) << Case.Kind;
    }
}

TEST(SimDriverTrace, EveryCallIsOneLine)
{
    SimDriverEnv Env(TwoCards);
    uint32_t Id = 0, Base = 0, Bar = 0;
    GetNumCards();
    QueryCardInfo(0, &Id, &Base, nullptr, nullptr);
    QueryBARBase(0, 3, &Bar);
    OutPort(0xE804, 2048);
    OutPortB(0xECF0, 5);
    InPortB(0xECF0);
    QFile Raw(Env.TraceFile());
    ASSERT_TRUE(Raw.open(QIODevice::ReadOnly));
    const QStringList Lines = QString::fromLocal8Bit(Raw.readAll()).split('\n', Qt::SkipEmptyParts);
    // An assert, so that exactly six lines, one per call, are checked below.
    ASSERT_EQ(Lines.size(), 6);
    // Every line starts with a local timestamp down to milliseconds, then a space.
    const QRegularExpression Stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
    for (const QString &Line : Lines)
        EXPECT_TRUE(Stamp.match(Line).hasMatch()) << Line.toStdString();
    EXPECT_EQ(
        Env.TraceCalls(),
        QStringList({"GetNumCards() -> 2", "QueryCardInfo(0) -> 1 DeviceID=0x6C98 Base=0xE800",
                     "QueryBARBase(0, 3) -> 1 BarBase=0xEC00", "OutPort(0xE804, 2048)",
                     "OutPortB(0xECF0, 5)", "InPortB(0xECF0) -> 5"}));
}

// The lines of the calls the programs seldom make, and of calls that fail.
TEST(SimDriverTrace, RelativeWideAndFailedCalls)
{
    SimDriverEnv Env(TwoCards);
    uint32_t Id = 0, Base = 0, Bar = 0;
    // Relative calls address card 0 plus an offset, so offset 4 is port 0xE804 and RelInPort reads
    // back 300. Card 5 does not exist, so the double-word read traces as 4294967295, all ones.
    RelOutPort(0, 4, 300);
    RelInPort(0, 4);
    RelInPortDWord(5, 0);
    OutPortL(0xE804, 70000);
    InPortL(0xE804);
    WaitForIRQ(1);
    // The trace shows only the first argument of WDGSetTimeout. Like WaitForIRQ and
    // EmergencyReboot, it returns 0 here.
    WDGSetTimeout(-1, 5);
    QueryCardInfo(7, &Id, &Base, nullptr, nullptr);
    // Only BAR 3 is answered, so asking card 0 for BAR 1 fails.
    QueryBARBase(0, 1, &Bar);
    EmergencyReboot();
    EXPECT_EQ(Env.TraceCalls(),
              QStringList({"RelOutPort(0, 0x0004, 300)", "RelInPort(0, 0x0004) -> 300",
                           "RelInPortDWord(5, 0x0000) -> 4294967295", "OutPortL(0xE804, 70000)",
                           "InPortL(0xE804) -> 70000", "WaitForIRQ(1) -> 0",
                           "WDGSetTimeout(-1) -> 0", "QueryCardInfo(7) -> 0",
                           "QueryBARBase(0, 1) -> 0", "EmergencyReboot() -> 0"}));
}

// The word a writer of 0x0101 * (k % 256) leaves is one of two whole words.
TEST(SimDriverState, KilledWordWriterLeavesAWholeWordAndLosesNoWrite)
{
    SimDriverEnv Env(TwoCards);
    const QString ProgressFile = Env.Dir() + "/progress";
    // The fixed seed makes the kill delays, from 0 to 20 ms, the same in every run.
    std::mt19937 Random(11);
    std::uniform_int_distribution<int> Delay(0, 20000); // microseconds
    uint64_t Writes = 0;
    for (int Trial = 0; Trial < 200; ++Trial) {
        QProcess Writer;
        Writer.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        // "hammer" keeps writing words to 0xE804 and records its count in ProgressFile.
        Writer.start(TESSDRV_POKE, {"hammer", "0xE804", ProgressFile});
        ASSERT_TRUE(Writer.waitForReadyRead(10000));
        QThread::usleep(static_cast<unsigned long>(Delay(Random)));
        ::kill(static_cast<pid_t>(Writer.processId()), SIGKILL);
        Writer.waitForFinished(10000);
        const uint64_t Done = Progress(ProgressFile);
        const uint32_t Word = InPort(0xE804);
        // If Done is 300, then Last is 0x0101 * 44 = 0x2C2C and Next is 0x2D2D. The word must be
        // the last counted write or the one in flight, never a mix of their bytes and never an
        // older value.
        const uint32_t Last = 0x0101u * (Done % 256), Next = 0x0101u * ((Done + 1) % 256);
        ASSERT_TRUE(Word == Last || Word == Next)
            << "trial " << Trial << ": word " << std::hex << Word << " after " << std::dec << Done
            << " writes";
        Writes += Done;
    }
    // The total number of writes across all trials goes into the test report as an int.
    RecordProperty("writes", static_cast<int>(Writes));
}

TEST(SimDriverTornWord, ReaderNeverSeesATornWord)
{
    SimDriverEnv Env(TwoCards);
    QProcess Writer;
    Writer.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    Writer.start(TESSDRV_POKE, {"hammer", "0xD41E", Env.Dir() + "/progress"});
    ASSERT_TRUE(Writer.waitForReadyRead(10000));
    int Torn = 0, Changes = 0;
    uint32_t Previous = InPort(0xD41E);
    // At least 100000 reads, and on until the writer has been seen at work:
    // on a busy machine it may get a core only after a while.
    const QDeadlineTimer Deadline(10000);
    // Reading goes on for at least 100000 reads, and then until more than 1000 changes have been
    // seen or 10 s have passed, whichever comes first.
    for (int Read = 0; Read < 100000 || (Changes <= 1000 && !Deadline.hasExpired()); ++Read) {
        const uint32_t Word = InPort(0xD41E);
        // The writer's words always have equal bytes, so unequal bytes mean the reader saw half of
        // one write and half of another.
        Torn += (Word & 0xFF) != (Word >> 8);
        Changes += Word != Previous;
        Previous = Word;
    }
    ::kill(static_cast<pid_t>(Writer.processId()), SIGKILL);
    Writer.waitForFinished(10000);
    EXPECT_EQ(Torn, 0);
    EXPECT_GT(Changes, 1000) << "the writer ran alongside";
}

// A state file truncated, deleted, renamed over or restored while a second
// program holds the card: the holder goes on, says once what happened, and
// what it writes afterwards is what a fresh program reads.
TEST(SimDriverState, HolderSurvivesChangedStateFileAndKeepsLaterWrites)
{
    // Each case changes the file while the holder is alive. Message is the single line the holder
    // must print, and Port and Value are what a fresh process must read afterwards.
    const struct {
        const char *Name;
        std::function<void(const QString &File, const QByteArray &Saved)> Change;
        const char *Message; // "" for none
        uint32_t Port;       // a register the change decides
        uint32_t Value;
    } Cases[] = {
        {"truncate", [](const QString &File, const QByteArray &) { QFile::resize(File, 0); },
         "was truncated or overwritten: mended, the registers cut off back at their factory values",
         0xEC11, 0},
        {"delete", [](const QString &File, const QByteArray &) { QFile::remove(File); },
         "was deleted: the card starts again from its factory values", 0xEC11, 0},
        {"rename over",
         [](const QString &File, const QByteArray &Saved) {
             QByteArray Other = Saved;
             // The copy differs from the saved file in calibration byte 0x13, so a fresh process
             // reading 0x33 at 0xEC13 shows it uses the renamed-in file.
             Other[StateCalOffset + 0x13] = 0x33;
             ASSERT_TRUE(ReplaceByRename(File, Other));
         },
         "was replaced: using the file now in its place", 0xEC13, 0x33},
        {"restore in place",
         [](const QString &File, const QByteArray &Saved) {
             QFile Out(File);
             ASSERT_TRUE(Out.open(QIODevice::WriteOnly | QIODevice::Truncate));
             Out.write(Saved);
         },
         "", 0xEC11, 0x11},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        SimDriverEnv Env({"0x6C98 0xE800 0xEC00"});
        const QString File = Env.StateFile(0x6C98, 0xE800, 0xEC00);
        TCardHolder Holder;
        // The file is saved with 0x11 at 0xEC11 and then written to 0x44. Restoring in place
        // therefore brings back 0x11, while truncating or deleting leaves the factory 0.
        ASSERT_EQ(Holder.Ask("w 0xEC11 0x11"), "ok");
        QFile In(File);
        ASSERT_TRUE(In.open(QIODevice::ReadOnly));
        const QByteArray Saved = In.readAll();
        In.close();
        ASSERT_EQ(Holder.Ask("w 0xEC11 0x44"), "ok");
        PastTheNextLook();
        // 68 is 0x44, the holder's last write, read after a look that found the file unchanged.
        ASSERT_EQ(Holder.Ask("r 0xEC11"), "68"); // the holder's look: the file is as it was

        Case.Change(File, Saved);
        // Waiting past the next look lets the holder's next call notice the change.
        PastTheNextLook();
        ASSERT_EQ(Holder.Ask("w 0xEC12 0x22"), "ok");
        // 34 is 0x22. The holder's write after the change must land in the file a fresh process
        // opens.
        EXPECT_EQ(Poke({"read", "0xEC12"}), "34");
        EXPECT_EQ(Poke({"read", QString::number(Case.Port)}), QString::number(Case.Value));

        const QStringList Messages = Holder.Messages().split('\n', Qt::SkipEmptyParts);
        // An empty Message means the holder must print nothing at all.
        if (*Case.Message) {
            ASSERT_EQ(Messages.size(), 1) << Messages.join('\n').toStdString();
            EXPECT_EQ(Messages[0], "tessdrv: state file " + File + " " + Case.Message);
        } else {
            EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
        }
    }
}

// Calls from several threads are serialised: one thread's look at a
// replaced state file maps the new file while the others keep writing.
TEST(SimDriverState, ThreadsKeepWritingWhileTheStateFileIsReplaced)
{
    SimDriverEnv Env({"0x6C98 0xE800 0xEC00"});
    ASSERT_EQ(GetNumCards(), 1);
    const QString File = Env.StateFile(0x6C98, 0xE800, 0xEC00);
    std::atomic<bool> Stop{false};
    std::vector<std::thread> Writers;
    // Three threads write channels 0 to 2, at 0xE800, 0xE802 and 0xE804, with codes kept to 12
    // bits.
    for (uint32_t Channel = 0; Channel < 3; ++Channel) {
        Writers.emplace_back([&Stop, Port = 0xE800 + 2 * Channel] {
            for (uint32_t Code = 0; !Stop.load(); ++Code) {
                OutPort(Port, Code & 0x0FFF);
                InPort(Port);
            }
        });
    }
    // Each round renames a fresh copy of the same bytes over the file. The content stays equal,
    // but the file is new every time.
    const QByteArray Saved = ReadAll(File);
    // A failed replacement ends the rounds rather than the test, which must
    // stop and join its threads.
    for (int Round = 0; Round < 40; ++Round) {
        if (!ReplaceByRename(File, Saved)) {
            ADD_FAILURE() << "cannot replace " << File.toStdString();
            break;
        }
        // With 40 rounds 12 ms apart, the writers run for about half a second of replacements.
        QThread::msleep(12);
    }
    Stop = true;
    for (std::thread &Each : Writers)
        Each.join();

    // After the threads have joined, one last write per channel must reach both this process's
    // view and the file a fresh process opens: 0x40, 0x41, 0x42.
    for (uint32_t Channel = 0; Channel < 3; ++Channel)
        OutPort(0xE800 + 2 * Channel, 0x40 + Channel);
    for (uint32_t Channel = 0; Channel < 3; ++Channel) {
        EXPECT_EQ(InPort(0xE800 + 2 * Channel), 0x40 + Channel);
        EXPECT_EQ(Poke({"read", QString::number(0xE800 + 2 * Channel)}),
                  QString::number(0x40 + Channel));
    }
}

namespace {

// Copies at most sizeof Image bytes. A shorter input leaves the rest zero, because the image is
// value-initialised, and a longer one is cut off.
simdriver::StateImage ImageOfBytes(const QByteArray &Bytes)
{
    simdriver::StateImage Image{};
    std::memcpy(&Image, Bytes.constData(),
                std::min<size_t>(sizeof Image, static_cast<size_t>(Bytes.size())));
    return Image;
}

} // namespace

// The errors are recorded in the state file by whichever process creates it,
// and are the same in every process and run.
TEST(SimDriverOutputErrors, RecordedTheSameByEveryProcessAndRun)
{
    SimDriverEnv Env({"0x6CB0 0xD000 0xD400", "0x6C98 0xE800 0xEC00"});
    const simdriver::CardInfo Card{0x6CB0, 0xD000, 0xD400};
    const QString File = Env.StateFile(0x6CB0, 0xD000, 0xD400);
    // The 16-channel card's state file is created by the helper process, not by this one.
    EXPECT_EQ(Poke({"write", "0xD000", "2048"}), "written");
    const QByteArray ByOther = ReadAll(File);
    ASSERT_EQ(ByOther.size(), static_cast<int>(sizeof(simdriver::StateImage)));
    const simdriver::StateImage Other = ImageOfBytes(ByOther);
    // The recorded errors must equal what ErrorsFor computes from the card alone, for every one of
    // the 16 channels.
    for (int Channel = 0; Channel < 16; ++Channel)
        EXPECT_EQ(Other.Errors[Channel], simdriver::OutputModel::ErrorsFor(Card, Channel))
            << "channel " << Channel;

    // A second run: the file made afresh by this process records the same.
    ASSERT_TRUE(QFile::remove(File));
    // A new trace name makes this process read its configuration again and, with the file deleted,
    // create it afresh.
    qputenv("TESSDRV_TRACE", Env.TraceFile().toLocal8Bit() + ".second");
    EXPECT_EQ(InPort(0xD000), 0u) << "factory values again";
    const simdriver::StateImage Mine = ImageOfBytes(ReadAll(File));
    EXPECT_EQ(std::memcmp(Mine.Errors, Other.Errors, sizeof Mine.Errors), 0);
    // The other card's errors must differ, so the errors depend on the card and are not one fixed
    // table.
    const simdriver::StateImage Small = ImageOfBytes(
        ReadAll(Env.StateFile(0x6C98, 0xE800, 0xEC00)));
    EXPECT_NE(std::memcmp(Small.Errors, Mine.Errors, sizeof Mine.Errors), 0)
        << "another card, other errors";
}

// A state file from before the errors were recorded keeps every register:
// the driver appends the errors and changes nothing else.
TEST(SimDriverOutputErrors, OldStateFileIsUpgradedWithItsRegistersKept)
{
    SimDriverEnv Env({"0x6C98 0xE800 0xEC00 ideal"});
    const simdriver::CardInfo Card{0x6C98, 0xE800, 0xEC00};
    // A factory image marked version 1 and written only up to Version1Size stands for an older
    // file without the error records.
    simdriver::StateImage Old = simdriver::StateImage::Factory(Card);
    Old.Version = 1;
    for (size_t At = 0; At < sizeof Old.CalBlock; ++At)
        Old.CalBlock[At] = static_cast<uint8_t>(At * 7 + 3);
    Old.BaseBlock[2] = 0x34;
    Old.BaseBlock[3] = 0x02;
    QDir().mkpath(Env.StateDir());
    const QString File = Env.StateFile(0x6C98, 0xE800, 0xEC00);
    {
        QFile Out(File);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
        Out.write(reinterpret_cast<const char *>(&Old), simdriver::StateImage::Version1Size);
    }
    testing::internal::CaptureStderr();
    // Base-block bytes 2 and 3 are 0x34 and 0x02, so the little-endian word at 0xE802 is 0x0234.
    EXPECT_EQ(InPort(0xE802), 0x0234u);
    // Row 6, channel 3 is block offset 198. Then 198 * 7 + 3 = 1389, and 1389 & 0xFF = 109.
    EXPECT_EQ(InPortB(0xEC00 + 32 * 6 + 2 * 3), static_cast<uint8_t>((32 * 6 + 6) * 7 + 3));
    // The upgrade happens without any message.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const QByteArray Upgraded = ReadAll(File);
    ASSERT_EQ(Upgraded.size(), static_cast<int>(sizeof(simdriver::StateImage)));
    // The first 12 bytes are the eight-byte tag followed by the 4-byte version, now 2.
    EXPECT_EQ(Upgraded.left(8 + 4), QByteArray("TESSREGS\x02\0\0\0", 12));
    // From byte 12 to Version1Size, the upgraded file must match the old bytes exactly.
    EXPECT_EQ(Upgraded.mid(12, static_cast<int>(simdriver::StateImage::Version1Size) - 12),
              QByteArray(reinterpret_cast<const char *>(&Old) + 12,
                         static_cast<int>(simdriver::StateImage::Version1Size) - 12))
        << "header and registers as they were";
    const simdriver::StateImage Now = ImageOfBytes(Upgraded);
    for (int Channel = 0; Channel < 16; ++Channel)
        EXPECT_EQ(Now.Errors[Channel], simdriver::OutputModel::ErrorsFor(Card, Channel));
    // Calibration byte 1 is 1 * 7 + 3 = 10, and a fresh process must read it from the upgraded
    // file.
    EXPECT_EQ(Poke({"read", "0xEC01"}), QString::number(Old.CalBlock[1])) << "another process";
}

TEST(SimDriverCards, IdealIsAnOptionalFourthWord)
{
    const struct {
        const char *Line;
        bool Valid;
        bool Ideal;
    } Cases[] = {{"0x6C98 0xE800 0xEC00", true, false},
                 {"0x6C98 0xE800 0xEC00 ideal", true, true},
                 {"6CB0 D000 D400   ideal  # the bench's reference card", true, true},
                 {"0x6C98 0xE800 0xEC00 Ideal", false, false},
                 {"0x6C98 0xE800 0xEC00 ideal extra", false, false},
                 {"0x6C98 0xE800 ideal", false, false}};
    for (const auto &Case : Cases) {
        simdriver::CardInfo Card;
        bool Empty = false;
        std::string Reason;
        // The fourth word must be exactly "ideal", in lower case and followed by nothing but a
        // comment. It counts only after all three numbers.
        EXPECT_EQ(simdriver::CardList::ParseLine(Case.Line, Card, Empty, Reason), Case.Valid)
            << Case.Line << ": " << Reason;
        if (Case.Valid) {
            EXPECT_EQ(Card.Ideal, Case.Ideal) << Case.Line;
        }
    }
    SimDriverEnv Env({"0x6C98 0xE800 0xEC00 ideal", "0x6C98 0xE800 0xEC00"});
    std::string Errors;
    // The second line differs from the first only in lacking "ideal", yet it is refused as a
    // repeat. So duplicates are found without regard to the flag, and the first card keeps Ideal.
    const auto Cards = simdriver::CardList::ReadFile(Env.CardFile().toStdString(), Errors);
    ASSERT_EQ(Cards.size(), 1u);
    EXPECT_TRUE(Cards[0].Ideal);
    EXPECT_NE(Errors.find(":2: repeats the card of line 1"), std::string::npos) << Errors;
}
