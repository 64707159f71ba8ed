// Meter's SCPI server: clients at once, the lines it drops with their
// client alone, the window's probe, and the program listening as a meter.

#include "driver/tessdrv.h"
#include "meter/benchreader.h"
#include "meter/meterform.h"
#include "meter/probepanel.h"
#include "meter/scpiinstrument.h"
#include "scpi/scpiserver.h"
#include "support/simdriverenv.h"

#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using simdriver::CardInfo;

const CardInfo ServerCard4{0x6C98, 0xE800, 0xEC00};

// A client of the server, in the test's thread: each wait runs the event
// loop, so the server answers meanwhile.
class TClient {
public:
    explicit TClient(quint16 Port)
    {
        Socket.connectToHost(QHostAddress::LocalHost, Port);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Socket.state() == QAbstractSocket::ConnectedState; }, 3000));
    }
    void Send(const QByteArray &Bytes)
    {
        Socket.write(Bytes);
        Socket.flush();
    }
    QString Ask(const QByteArray &Line)
    {
        Send(Line + '\n');
        EXPECT_TRUE(QTest::qWaitFor([&] { return Socket.canReadLine(); }, 3000))
            << Line.toStdString();
        return QString::fromLatin1(Socket.readLine()).trimmed();
    }
    bool Dropped()
    {
        return QTest::qWaitFor([&] { return Socket.state() == QAbstractSocket::UnconnectedState; },
                               3000);
    }
    QTcpSocket Socket;
};

class ScpiServerTest : public ::testing::Test {
protected:
    ScpiServerTest()
    {
        OutPortB(0xECF0, 2);
        OutPort(0xE800, 2048);
        QString Problem;
        EXPECT_TRUE(Server.Listen(QHostAddress::LocalHost, 0, Problem)) << Problem.toStdString();
    }

    SimDriverEnv Env{{"0x6C98 0xE800 0xEC00"}};
    TScpiInstrument Instrument{[] { return TBenchReader::Read(ServerCard4); }};
    TScpiServer Server{Instrument.Parser()};
};

TEST_F(ScpiServerTest, ServesTwoClientsAtOnceWithLinesInPieces)
{
    TClient A(Server.Port());
    TClient B(Server.Port());
    A.Send("*ID");
    EXPECT_EQ(B.Ask("ROUT:CLOS (@3);ROUT:CLOS?"), "(@3)");
    A.Send("N?\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return A.Socket.canReadLine(); }, 3000));
    EXPECT_EQ(QString::fromLatin1(A.Socket.readLine()).trimmed(),
              "Tess Suite,Virtual Bench Meter (simulated),0,1.0");
    // One instrument: the probe B moved is where A finds it.
    EXPECT_EQ(A.Ask("ROUT:CLOS?"), "(@3)");
}

TEST_F(ScpiServerTest, DropsAClientWithAnOversizedLineOrGarbageAlone)
{
    const std::pair<const char *, QByteArray> Cases[] = {
        {"a line longer than 4 KB", QByteArray(TScpiServer::MaxLine + 1, 'A')},
        {"a long line ended", QByteArray(TScpiServer::MaxLine + 100, 'A') + "\n*IDN?\n"},
        {"binary", QByteArray("*IDN?\x00\xff\x1b[2J\n", 12)},
    };
    TClient Other(Server.Port());
    for (const auto &[Name, Bytes] : Cases) {
        SCOPED_TRACE(Name);
        QSignalSpy Dropped(&Server, &TScpiServer::ClientDropped);
        TClient Bad(Server.Port());
        Other.Send("*ID");
        Bad.Send(Bytes);
        EXPECT_TRUE(Bad.Dropped());
        EXPECT_FALSE(Bad.Socket.canReadLine());
        ASSERT_EQ(Dropped.count(), 1);
        EXPECT_EQ(Other.Ask("N?").left(10), "Tess Suite");
    }
    EXPECT_EQ(Other.Ask("SYST:ERR?"), "+0,\"No error\"");
}

// A client that sends queries but never takes its answers is dropped
// before the server holds more than a bounded amount of them.
TEST_F(ScpiServerTest, DropsAClientThatNeverReadsItsAnswers)
{
    QSignalSpy Dropped(&Server, &TScpiServer::ClientDropped);
    TClient Other(Server.Port());
    TClient Mute(Server.Port());
    Mute.Socket.setReadBufferSize(16);
    Mute.Socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    QByteArray Queries;
    for (int Line = 0; Line < 1000; ++Line)
        Queries += "*IDN?\n";
    // 32 MB of answers at most, far beyond what the kernel buffers hold.
    for (int Round = 0; Round < 600 && Dropped.isEmpty(); ++Round) {
        Mute.Send(Queries);
        QTest::qWait(2);
    }
    // The server answers 16 lines a turn; on a loaded machine it takes many
    // seconds to answer enough of them to fill the kernel's buffers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Dropped.isEmpty(); }, 60000));
    EXPECT_EQ(Dropped.first().first().toString(), "it does not read its answers");
    EXPECT_EQ(Other.Ask("*IDN?").left(10), "Tess Suite");
}

// Beyond MaxClients a new connection is closed at once; those served go on.
TEST_F(ScpiServerTest, RefusesClientsBeyondTheLimit)
{
    std::vector<std::unique_ptr<TClient>> Clients;
    for (qsizetype Index = 0; Index < TScpiServer::MaxClients; ++Index)
        Clients.push_back(std::make_unique<TClient>(Server.Port()));
    EXPECT_EQ(Clients.back()->Ask("ROUT:CLOS?"), "(@1)");
    QSignalSpy Dropped(&Server, &TScpiServer::ClientDropped);
    QTcpSocket Extra;
    Extra.connectToHost(QHostAddress::LocalHost, Server.Port());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Dropped.isEmpty(); }, 3000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Extra.state() == QAbstractSocket::UnconnectedState; }, 3000));
    EXPECT_EQ(Dropped.first().first().toString(), "32 clients are connected already");
    EXPECT_EQ(Clients.front()->Ask("ROUT:CLOS?"), "(@1)");
    // A place set free is taken again.
    Clients.front()->Socket.disconnectFromHost();
    Clients.erase(Clients.begin());
    QTest::qWait(100);
    TClient Next(Server.Port());
    EXPECT_EQ(Next.Ask("ROUT:CLOS?"), "(@1)");
}

TEST_F(ScpiServerTest, TheWindowShowsTheAddressAndMovesTheProbe)
{
    TMeterForm Meter;
    TScpiInstrument Probed{[&] { return Meter.CurrentReading(); }};
    Meter.AttachProbe(Probed, Server);
    ASSERT_TRUE(Meter.ProbePanel);
    EXPECT_EQ(Meter.ProbePanel->AddressLabel->text(),
              "SCPI meter on 127.0.0.1:" + QString::number(Server.Port()));
    QSpinBox *Box = Meter.ProbePanel->ProbeBox;
    EXPECT_EQ(Box->maximum(), 3);

    Probed.Execute("ROUT:CLOS (@4)");
    EXPECT_EQ(Box->value(), 3);
    const auto Marked = [&](int Row) {
        return Meter.ChannelTable->item(Row, 0)->background() != QBrush();
    };
    EXPECT_TRUE(Marked(3));
    EXPECT_FALSE(Marked(0));

    Box->setFocus();
    QTest::keyClick(Box, Qt::Key_Down);
    EXPECT_EQ(Probed.Probe(), 2);
    EXPECT_EQ(Probed.Execute("ROUT:CLOS?"), "(@3)");
    EXPECT_TRUE(Marked(2));
    EXPECT_FALSE(Marked(3));
}

// The program itself: it prints where it listens, answers a client, and
// refuses a card that is not in its list.
TEST(MeterProgram, ListensOnTheLoopbackAndAnswersAsAMeter)
{
    SimDriverEnv Env{{"0x6C98 0xE800 0xEC00", "0x6CB0 0xD000 0xD400"}};
    OutPortB(0xD4F0 + 5, 3);
    OutPort(0xD000 + 2 * 5, 2048);
    QProcess Meter;
    Meter.start(TESS_METER, {"--scpi", "0", "--noise", "0", "--card", "1"});
    ASSERT_TRUE(Meter.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Meter.canReadLine(); }, 20000));
    const QString Line = QString::fromLocal8Bit(Meter.readLine()).trimmed();
    ASSERT_TRUE(Line.startsWith("SCPI meter listening on 127.0.0.1:")) << Line.toStdString();
    const auto Port = static_cast<quint16>(Line.section(':', -1).toUInt());

    TClient Client(Port);
    EXPECT_EQ(Client.Ask("ROUT:CLOS (@6);ROUT:CLOS?"), "(@6)");
    const simdriver::CardInfo Card16{0x6CB0, 0xD000, 0xD400};
    const double Expected = simdriver::OutputModel::Output(
        3, 2048, simdriver::OutputModel::ErrorsFor(Card16, 5),
        simdriver::OutputModel::BowFor(Card16, 5));
    EXPECT_NEAR(Client.Ask("MEAS:VOLT:DC? 5").toDouble(), Expected, 1e-5);
    Meter.kill();
    Meter.waitForFinished();

    QProcess Bad;
    Bad.start(TESS_METER, {"--scpi", "0", "--card", "2"});
    ASSERT_TRUE(Bad.waitForFinished(20000));
    EXPECT_EQ(Bad.exitCode(), 2);
    // Qt may warn on standard error before; the message is the last line.
    const QString Error = QString::fromLocal8Bit(Bad.readAllStandardError()).trimmed();
    EXPECT_EQ(Error.section('\n', -1), "Meter: --card 2: the card list has 2 cards (0..1).");
}

} // namespace
