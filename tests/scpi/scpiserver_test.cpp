// The SCPI server on its own: clients that stay idle are closed after the
// idle time, so that they cannot hold every place for good.

#include "support/eventloop.h"

#include "scpi/scpiparser.h"
#include "scpi/scpiserver.h"

#include <QSignalSpy>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

class ScpiServerIdleTest : public ::testing::Test {
protected:
    ScpiServerIdleTest()
    {
        Server.SetIdleTimeout(500ms);
        QString Problem;
        EXPECT_TRUE(Server.Listen(QHostAddress::LocalHost, 0, Problem)) << Problem.toStdString();
    }

    std::unique_ptr<QTcpSocket> Connect()
    {
        auto Socket = std::make_unique<QTcpSocket>();
        Socket->connectToHost(QHostAddress::LocalHost, Server.Port());
        EXPECT_TRUE(
            RunEventLoopUntil([&] { return Socket->state() == QAbstractSocket::ConnectedState; }));
        return Socket;
    }

    static QString Ask(QTcpSocket &Socket, const QByteArray &Line)
    {
        Socket.write(Line + '\n');
        if (!RunEventLoopUntil([&] { return Socket.canReadLine(); }))
            return "(no answer)";
        return QString::fromLatin1(Socket.readLine()).trimmed();
    }

    TScpiParser Parser{"Maker,Model,0,1", [] {}};
    TScpiServer Server{Parser};
};

// Every place taken, all but one by clients that say nothing: the idle
// ones are closed and a new client is served in their place; the client
// that keeps talking stays.
TEST_F(ScpiServerIdleTest, IdleClientsAreClosedAndTheirPlacesServeOthers)
{
    auto Busy = Connect();
    std::vector<std::unique_ptr<QTcpSocket>> Idle;
    while (Idle.size() + 1 < TScpiServer::MaxClients)
        Idle.push_back(Connect());
    ASSERT_TRUE(RunEventLoopUntil([&] { return Server.ClientCount() == TScpiServer::MaxClients; }));
    QSignalSpy Dropped(&Server, &TScpiServer::ClientDropped);

    // Busy asks every 50 ms or so, well within the idle time, until the
    // idle ones are gone.
    const auto AllIdleClosed = [&] {
        return std::all_of(Idle.begin(), Idle.end(), [](const auto &Socket) {
            return Socket->state() == QAbstractSocket::UnconnectedState;
        });
    };
    for (int Round = 0; Round < 100 && !AllIdleClosed(); ++Round) {
        ASSERT_EQ(Ask(*Busy, "*OPC?"), "1") << Round;
        RunEventLoop(50);
    }
    EXPECT_TRUE(AllIdleClosed());
    ASSERT_EQ(Dropped.count(), TScpiServer::MaxClients - 1);
    EXPECT_EQ(Dropped.first().first().toString(), "it was idle for 0.5 s");
    EXPECT_EQ(Server.ClientCount(), 1);

    auto Next = Connect();
    EXPECT_EQ(Ask(*Next, "*IDN?"), "Maker,Model,0,1");
    EXPECT_EQ(Ask(*Busy, "*IDN?"), "Maker,Model,0,1");
}

} // namespace
