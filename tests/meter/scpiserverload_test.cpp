// Meter's SCPI server under a client that floods it with long lines of
// queries: a client dying in mid-stream, and a second client served in the
// meantime.

#include "meter/scpiinstrument.h"

#include "scpi/scpiserver.h"

#include "support/eventloop.h"

#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The flood of the report: 4 KB lines of READ?; 680 times.
constexpr int QueriesPerLine = 680;

QByteArray FloodLine()
{
    QByteArray Line;
    for (int Query = 0; Query < QueriesPerLine; ++Query)
        Line += "READ?;";
    return Line + '\n';
}

// A card of four channels at 5 V on the 0-10 V range, without the driver.
TCardReading FourChannels()
{
    TCardReading Reading;
    Reading.Channels.resize(4, TChannelReading{2, 2, 2048, 5.0});
    return Reading;
}

class ScpiServerLoadTest : public ::testing::Test {
protected:
    ScpiServerLoadTest()
    {
        QString Problem;
        EXPECT_TRUE(Server.Listen(QHostAddress::LocalHost, 0, Problem)) << Problem.toStdString();
    }

    std::unique_ptr<QTcpSocket> Connect()
    {
        auto Socket = std::make_unique<QTcpSocket>();
        Socket->connectToHost(QHostAddress::LocalHost, Server.Port());
        EXPECT_TRUE(RunEventLoopUntil(
            [&] { return Socket->state() == QAbstractSocket::ConnectedState; }, 3000));
        // Accepted by the server too.
        EXPECT_TRUE(RunEventLoopUntil([&] { return Server.ClientCount() == Clients + 1; }, 3000));
        ++Clients;
        return Socket;
    }

    QString Ask(QTcpSocket &Socket, const QByteArray &Line)
    {
        Socket.write(Line + '\n');
        Socket.flush();
        EXPECT_TRUE(RunEventLoopUntil([&] { return Socket.canReadLine(); }, 10000));
        return QString::fromLatin1(Socket.readLine()).trimmed();
    }

    // Each reading asks the source once.
    int Readings = 0;
    TScpiInstrument Instrument{[this] {
        ++Readings;
        return FourChannels();
    }};
    TScpiServer Server{Instrument.Parser()};
    int Clients = 0;
};

// The client writes its flood and dies: before the server read a byte, or
// once its first answers came. Answers written to a dead client fail, which
// closes it on the spot, while the server is still at its lines.
TEST_F(ScpiServerLoadTest, AFloodingClientThatDiesTouchesNothingFreed)
{
    const QByteArray Flood = FloodLine().repeated(40);
    auto Other = Connect();
    for (const bool AfterAnswers : {false, true, false, true, false}) {
        SCOPED_TRACE(AfterAnswers ? "after its first answers" : "before any answer");
        auto Flooder = Connect();
        Flooder->write(Flood);
        Flooder->flush();
        if (AfterAnswers) {
            ASSERT_TRUE(RunEventLoopUntil([&] { return Flooder->bytesAvailable() > 0; }, 10000));
        }
        Flooder->abort();
        Flooder.reset();
        --Clients;
        ASSERT_TRUE(RunEventLoopUntil([&] { return Server.ClientCount() == Clients; }, 20000));
        EXPECT_EQ(Ask(*Other, "*IDN?"), TScpiInstrument::Identity());
    }
}

// A second client's query is served while the flood goes on, not after it:
// when its ROUT:CLOS moves the probe, the flooder has had only a few of its
// lines read.
TEST_F(ScpiServerLoadTest, ASecondClientIsServedWhileAnotherFloods)
{
    auto Flooder = Connect();
    auto Other = Connect();
    int ReadingsWhenServed = -1;
    QObject::connect(&Instrument, &TScpiInstrument::ProbeMoved,
                     [&] { ReadingsWhenServed = Readings; });
    // Asked as soon as the flooder's first answer comes.
    QObject::connect(Flooder.get(), &QTcpSocket::readyRead, [&] {
        if (Other->bytesToWrite() == 0 && ReadingsWhenServed < 0) {
            Other->write("ROUT:CLOS (@2);*IDN?\n");
            Other->flush();
        }
    });
    const int Lines = 12;
    Flooder->write(FloodLine().repeated(Lines));
    Flooder->flush();
    ASSERT_TRUE(RunEventLoopUntil([&] { return Other->canReadLine(); }, 20000));
    EXPECT_EQ(QString::fromLatin1(Other->readLine()).trimmed(), TScpiInstrument::Identity());
    EXPECT_GT(ReadingsWhenServed, 0);
    EXPECT_LT(ReadingsWhenServed, 4 * QueriesPerLine);
    // And the flooder gets every answer, in order and whole.
    int Answered = 0;
    ASSERT_TRUE(RunEventLoopUntil(
        [&] {
            while (Flooder->canReadLine()) {
                const QByteArray Line = Flooder->readLine().trimmed();
                EXPECT_EQ(Line.count(';'), QueriesPerLine - 1);
                ++Answered;
            }
            return Answered == Lines;
        },
        60000));
}

} // namespace
