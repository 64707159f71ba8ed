#include "servefixture.h"

#include "boardfacts/registermap.h"
#include "driver/tessdrv.h"

#include "support/eventloop.h"

namespace {

constexpr uint32_t Base = 0xD000;
constexpr uint32_t CalBase = 0xD400;

} // namespace

TServeClient::TServeClient(quint16 Port)
{
    Socket.connectToHost(QHostAddress::LocalHost, Port);
    EXPECT_TRUE(
        RunEventLoopUntil([&] { return Socket.state() == QAbstractSocket::ConnectedState; }, 3000));
}

void TServeClient::Send(const QByteArray &Line)
{
    Socket.write(Line + '\n');
    Socket.flush();
}

QString TServeClient::Ask(const QByteArray &Line)
{
    Send(Line);
    if (!RunEventLoopUntil([&] { return Socket.canReadLine(); }, 3000))
        return QStringLiteral("(no answer)");
    return QString::fromLatin1(Socket.readLine()).trimmed();
}

void ServeTest::SetUp()
{
    Env = std::make_unique<SimDriverEnv>(QStringList{ServeCard4, ServeCard16});
    NoTrace = std::make_unique<ScopedEnv>("TESSDRV_TRACE", std::nullopt);
    for (int Channel = 0; Channel < Channels; ++Channel) {
        const int Range = Channel + 1 == NoRange ? 9 : Channel % 7;
        OutPortB(CalBase + boardfacts::RangeByte(Channel), static_cast<uint32_t>(Range));
        OutPort(Base + boardfacts::DaRegister(Channel), Untouched);
    }
}

void ServeTest::StartServer()
{
    Source = std::make_unique<TScpiSource>("1", "1.0");
    QString Problem;
    ASSERT_EQ(Source->Open(Problem), 0) << Problem.toStdString();
    Server = std::make_unique<TScpiServer>(Source->Parser());
    ASSERT_TRUE(Server->Listen(QHostAddress::LocalHost, 0, Problem)) << Problem.toStdString();
}

std::unique_ptr<TServeClient> ServeTest::Connect() const
{
    return std::make_unique<TServeClient>(Server->Port());
}

ServeTest::TCodes ServeTest::Codes() const
{
    const std::vector<uint8_t> Block = Env->BaseBlock(0x6CB0, Base, CalBase);
    TCodes Codes{};
    for (int Channel = 0; Channel < Channels; ++Channel) {
        const auto Low = boardfacts::DaRegister(Channel);
        Codes[static_cast<size_t>(Channel)] = static_cast<uint16_t>(Block.at(Low)
                                                                    | Block.at(Low + 1) << 8);
    }
    return Codes;
}

ServeTest::TCodes ServeTest::AllAt(uint16_t Code)
{
    TCodes Codes;
    Codes.fill(Code);
    return Codes;
}
