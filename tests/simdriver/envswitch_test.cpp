// A test process switches card sets, state folders and traces by changing
// the environment between two driver calls; the driver sees each change at
// the next call, whatever the change does to the environment's layout.

#include "driver/entrypoints.h"
#include "simdriver/cardlist.h"
#include "support/scopedenv.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>
#include <utility>

#define TESS_DECLARE_ENTRY(Name, Result, Params) extern "C" Result Name Params;
TESS_DRIVER_ENTRY_POINTS(TESS_DECLARE_ENTRY)
#undef TESS_DECLARE_ENTRY

namespace {

class SimDriverEnvironment : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Temp.isValid());
        ASSERT_TRUE(QDir(Temp.path()).mkpath("one") && QDir(Temp.path()).mkpath("two"));
        Write("one/cards.txt", "0x6C98 0xE800 0xEC00\n");
        Write("two/cards.txt", "0x6C98 0xE800 0xEC00\n0x6CB1 0xD000 0xD400\n");
    }

    // Paths of the same length, so that switching changes only the text.
    QByteArray Path(const char *Name) const { return QFile::encodeName(Temp.filePath(Name)); }

    void Write(const char *Name, const QByteArray &Text) const
    {
        QFile Out(Temp.filePath(Name));
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
        Out.write(Text);
    }

    // The trace file's lines without their time stamps.
    QStringList Calls(const char *Name) const
    {
        QFile In(Temp.filePath(Name));
        QStringList Lines;
        if (In.open(QIODevice::ReadOnly))
            for (const QByteArray &Line : In.readAll().split('\n'))
                if (!Line.isEmpty())
                    Lines << QString::fromLocal8Bit(Line.mid(24));
        return Lines;
    }

    QTemporaryDir Temp;
    ScopedEnv Cards{"TESSDRV_CARDS", Path("one/cards.txt")};
    ScopedEnv State{"TESSDRV_STATE_DIR", Path("one/state")};
    ScopedEnv Trace{"TESSDRV_TRACE", std::nullopt};
};

TEST_F(SimDriverEnvironment, CardSetAndStateFolder)
{
    EXPECT_EQ(GetNumCards(), 1);
    Cards.Set(Path("two/cards.txt"));
    EXPECT_EQ(GetNumCards(), 2) << "same length, other text";
    Cards.Set(std::nullopt);
    EXPECT_EQ(GetNumCards(), static_cast<int32_t>(simdriver::CardList::DemoCards().size()));
    Cards.Set(Path("one/cards.txt"));
    EXPECT_EQ(GetNumCards(), 1) << "a value set before again";

    OutPort(0xE804, 123);
    State.Set(Path("two/state"));
    OutPort(0xE804, 456);
    State.Set(Path("one/state"));
    EXPECT_EQ(InPort(0xE804), 123u);
    State.Set(Path("two/state"));
    EXPECT_EQ(InPort(0xE804), 456u);
}

TEST_F(SimDriverEnvironment, TraceOpenedSwitchedAndClosed)
{
    OutPort(0xE804, 1);
    Trace.Set(Path("one/trace"));
    OutPort(0xE804, 2);
    Trace.Set(Path("two/trace"));
    OutPort(0xE804, 3);
    Trace.Set(std::nullopt);
    OutPort(0xE804, 4);
    EXPECT_EQ(Calls("one/trace"), QStringList{"OutPort(0xE804, 2)"});
    EXPECT_EQ(Calls("two/trace"), QStringList{"OutPort(0xE804, 3)"});
}

// One variable removed and one added leave the environment as long as it
// was, with the other variables where they were. The C library adds in place
// when the array has room; the sanitizer's allocator moves the array at every
// addition, so the second half makes the in-place layout by hand.
TEST_F(SimDriverEnvironment, VariableAddedAfterAnotherWasRemoved)
{
    ScopedEnv Other("TESSDRV_TEST_OTHER", QByteArray("1"));
    GetNumCards();
    Other.Set(std::nullopt);
    Trace.Set(Path("one/trace"));
    GetNumCards();
    EXPECT_EQ(Calls("one/trace"), QStringList{"GetNumCards() -> 1"});

    Trace.Set(std::nullopt);
    Other.Set(QByteArray("1"));
    size_t Last = 0;
    while (environ[Last + 1])
        ++Last;
    ASSERT_STREQ(environ[Last], "TESSDRV_TEST_OTHER=1");
    GetNumCards();
    QByteArray Added = "TESSDRV_TRACE=" + Path("two/trace");
    char *const Removed = std::exchange(environ[Last], Added.data());
    GetNumCards();
    environ[Last] = Removed;
    EXPECT_EQ(Calls("two/trace"), QStringList{"GetNumCards() -> 1"});
}

} // namespace
