// The card file as a hostile or careless user may leave it: not a regular
// file, NUL bytes, a byte-order mark, control characters and escape
// sequences in its lines or its name.

#include "driver/tessdrv.h"
#include "simdriver/cardlist.h"
#include "support/fiforelease.h"
#include "support/simdriverenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using simdriver::CardList;

namespace {

void WriteFile(const QString &Path, const QByteArray &Bytes)
{
    QFile Out(Path);
    ASSERT_TRUE(Out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Out.write(Bytes);
}

} // namespace

// Neither the driver nor any reader of the card list may wait for a writer
// of a FIFO, or read a device that never ends: only a regular file is read.
TEST(CardFile, AnythingButARegularFileIsRefusedWithoutWaiting)
{
    SimDriverEnv Env({});
    const QString Fifo = Env.Dir() + "/fifo";
    ASSERT_EQ(mkfifo(Fifo.toLocal8Bit().constData(), 0600), 0);
    const QString Socket = Env.Dir() + "/socket";
    const int SocketFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    std::strncpy(Address.sun_path, Socket.toLocal8Bit().constData(), sizeof Address.sun_path - 1);
    ASSERT_EQ(bind(SocketFd, reinterpret_cast<const sockaddr *>(&Address), sizeof Address), 0);
    const QString Folder = Env.Dir() + "/folder";
    ASSERT_TRUE(QDir().mkpath(Folder));
    const QString LinkToFifo = Env.Dir() + "/link";
    ASSERT_TRUE(QFile::link(Fifo, LinkToFifo));

    const struct {
        QString Path;
        std::string Says;
    } Cases[] = {
        {Fifo, " is a FIFO, not a regular file; no cards\n"},
        {LinkToFifo, " is a FIFO, not a regular file; no cards\n"},
        {"/dev/zero", " is a device, not a regular file; no cards\n"},
        {"/dev/null", " is a device, not a regular file; no cards\n"},
        {Socket, " is a socket, not a regular file; no cards\n"},
        {Folder, " is a directory; no cards\n"},
    };
    for (const auto &Case : Cases) {
        const TFifoRelease Release(Fifo);
        std::string Errors;
        EXPECT_TRUE(CardList::ReadFile(Case.Path.toStdString(), Errors).empty());
        EXPECT_EQ(Errors, "tessdrv: card file " + Case.Path.toStdString() + Case.Says);
    }
    close(SocketFd);

    // The driver reads the same way: no hang at its first call.
    const TFifoRelease Release(Fifo);
    ScopedEnv Cards("TESSDRV_CARDS", Fifo.toLocal8Bit());
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetNumCards(), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(" is a FIFO"), std::string::npos);
}

// A regular file that is huge (here sparse) is read up to the limit only.
TEST(CardFile, AHugeFileIsReadUpToItsLimit)
{
    SimDriverEnv Env({"0x6C98 0xE800 0xEC00"});
    // The card's line ends before the sparse part begins.
    ASSERT_TRUE(QFile::resize(Env.CardFile(), CardList::MaxFileSize + 4096));
    std::string Errors;
    const auto Cards = CardList::ReadFile(Env.CardFile().toStdString(), Errors);
    ASSERT_EQ(Cards.size(), 1u) << Errors;
    EXPECT_NE(Errors.find(": longer than 64 MB; the rest is ignored"), std::string::npos) << Errors;
}

// What the file holds besides cards: every line with a NUL byte is refused,
// wherever the NUL is; a byte-order mark before the first card is not part
// of it; what is quoted back goes out escaped.
TEST(CardFile, NulBytesByteOrderMarksAndControlCharacters)
{
    using namespace std::string_literals;
    const struct {
        std::string Content;
        size_t Cards;
        std::string Says; // empty: no message
    } Cases[] = {
        {"0x6C98\0zz 0xE800 0xEC00\n"s, 0, ":1: it holds a NUL byte, line skipped"},
        {"0x6C98 0xE800 0xEC00\0\n"s, 0, ":1: it holds a NUL byte, line skipped"},
        {"0x6C98 0xE800 0xEC00 \0ideal\n"s, 0, ":1: it holds a NUL byte, line skipped"},
        {"# note\0\n0x6C98 0xE800 0xEC00\n"s, 1, ":1: it holds a NUL byte, line skipped"},
        {"\xEF\xBB\xBF"
         "0x6C98 0xE800 0xEC00\n6CB0 D000 D400\n",
         2, ""},
        {"\xEF\xBB\xBF# cards\r\n0x6C98 0xE800 0xEC00\r\n", 1, ""},
        {"0x6C98 0xE800 0xEC00\n\xEF\xBB\xBF"
         "6CB0 D000 D400\n",
         1, ":2: expected \"DEVICEID BASE BAR3BASE\" in hexadecimal"},
        {"0x6C98 0xE800 0xEC00 \x1B]0;owned\x07\x1B[2J\n", 0,
         ":1: unknown option \"\\x1B]0;owned\\x07\\x1B[2J\" after the addresses"},
        {"0x6C98 0xE800 0xEC00 caf\xC3\xA9\xC2\x9B"
         "31m\xFF\n",
         0,
         ":1: unknown option \"caf\xC3\xA9\\xC2\\x9B"
         "31m\\xFF\" after the addresses"},
    };
    SimDriverEnv Env({});
    for (const auto &Case : Cases) {
        WriteFile(Env.CardFile(), QByteArray::fromStdString(Case.Content));
        std::string Errors;
        const auto Cards = CardList::ReadFile(Env.CardFile().toStdString(), Errors);
        EXPECT_EQ(Cards.size(), Case.Cards) << Case.Content << Errors;
        if (Case.Says.empty())
            EXPECT_EQ(Errors, "") << Case.Content;
        else
            EXPECT_NE(Errors.find(Env.CardFile().toStdString() + Case.Says), std::string::npos)
                << Case.Content << "\n"
                << Errors;
        EXPECT_EQ(Errors.find('\x1B'), std::string::npos) << Errors;
    }

    // The file's name is quoted escaped too, on the driver's standard error.
    const QString Named = Env.Dir() + "/cards\x1B[31m\t.txt";
    WriteFile(Named, "nonsense\n");
    ScopedEnv Cards("TESSDRV_CARDS", Named.toLocal8Bit());
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetNumCards(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tessdrv: " + Env.Dir().toStdString()
                  + "/cards\\x1B[31m\\x09.txt:1: expected \"DEVICEID BASE BAR3BASE\" in "
                    "hexadecimal, line skipped\n");
}
