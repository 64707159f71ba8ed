// The SCPI client's waits on each kind of connection: a stop ends them at
// once, input nobody asked for is dropped as it comes and never taken for
// an answer, a closed connection fails at once, and an error a previous
// session left in the meter's queue is cleared before the first command.

#include "scpi/scpicancelled.h"
#include "scpi/scpimeter.h"
#include "support/eventloop.h"
#include "support/ptystandin.h"
#include "support/scpistandin.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::chrono_literals;

// Far beyond any wait the tests expect: a wait that ends by its timeout
// fails them.
constexpr auto Patient = 30s;
constexpr qint64 WellBeforeTheTimeout = 15000;

TScpiAddress ParsedAddress(const QString &Text)
{
    QString Problem;
    return *TScpiAddress::Parse(Text, Problem);
}

// A stand-in meter on a TCP port, or behind a pseudo-terminal opened as a
// USBTMC file or a serial line.
class TStandIn {
public:
    explicit TStandIn(const QString &Kind)
    {
        if (Kind == "tcp") {
            Tcp.emplace();
            Address = Tcp->Address();
        } else {
            Pty.emplace();
            Address = Kind + ':' + Pty->Path;
        }
    }
    void SetRespond(const ScpiStandIn::Responder &Respond)
    {
        if (Tcp)
            Tcp->Respond = Respond;
        else
            Pty->Respond = Respond;
    }
    QStringList Received() const { return Tcp ? Tcp->Received : Pty->Received; }
    void Send(const QByteArray &Bytes)
    {
        if (Tcp)
            Tcp->Send(Bytes);
        else
            Pty->Send(Bytes);
    }
    void Hangup()
    {
        if (Tcp)
            Tcp->Disconnect();
        else
            Pty->Hangup();
    }
    bool HungUp() const { return !Tcp || !Tcp->Connected(); }

    QString Address;

private:
    std::optional<ScpiStandIn> Tcp;
    std::optional<PtyStandIn> Pty;
};

const char *const Kinds[] = {"tcp", "usbtmc", "serial"};

TEST(ScpiMeterWait, AStopEndsTheWaitAtOnceAndSendsNothingMore)
{
    for (const char *Kind : Kinds) {
        SCOPED_TRACE(Kind);
        TStandIn Meter(Kind);
        TScpiMeter Client(ParsedAddress(Meter.Address), Patient);
        // A meter that never answers READ?, and Ctrl+C while it is awaited.
        Meter.SetRespond([&](const QString &Line) {
            if (Line == "READ?")
                QTimer::singleShot(0, &Client, &TScpiMeter::Cancel);
            return Line == "READ?" ? std::nullopt : ScpiStandIn::GoodMeter(Line);
        });
        Client.Open();
        QElapsedTimer Clock;
        Clock.start();
        try {
            Client.Read();
            ADD_FAILURE() << "a reading from a meter that never answers";
        } catch (const TScpiCancelled &Stop) {
            EXPECT_EQ(Stop.Message().toStdString(),
                      QString("Meter %1: stopped while waiting for the answer to \"READ?\".")
                          .arg(Meter.Address)
                          .toStdString());
        }
        EXPECT_LT(Clock.elapsed(), WellBeforeTheTimeout);
        EXPECT_THROW(Client.Command("ROUT:CLOS (@2)"), TScpiCancelled);
        RunEventLoop(20);
        EXPECT_EQ(Meter.Received(), QStringList({"*CLS", "READ?"}));
    }
}

// A meter left streaming its readings: what it sends while nobody waits for
// an answer is dropped as it comes, not kept.
TEST(ScpiMeterWait, AStreamingMeterIsNotBuffered)
{
    ScpiStandIn Meter;
    TScpiMeter Client(ParsedAddress(Meter.Address()), Patient);
    QStringList Log;
    Client.SetLog([&](const QString &Line) { Log << Line; });
    Client.Open();
    Meter.Flood(8 * 1024 * 1024);
    qint64 Most = 0;
    EXPECT_TRUE(RunEventLoopUntil(
        [&] {
            Most = std::max(Most, Client.Buffered());
            return !Meter.Flooding();
        },
        20000));
    EXPECT_LE(Most, TScpiMeter::MaxBuffered);
    EXPECT_DOUBLE_EQ(Client.Read(), 1.0);
    EXPECT_FALSE(Log.filter("sent unasked").isEmpty()) << Log.join('\n').toStdString();
}

// Lines the meter adds after an answer, or a line it began before the
// query, are no answer to the query.
TEST(ScpiMeterWait, TheAnswerIsTheFirstLineBegunAfterTheQuery)
{
    struct TCase {
        const char *Name;
        QByteArray AfterErrorReport; // sent with the answer to SYST:ERR?
        QByteArray BeforeReading;    // sent before the answer to READ?
    };
    const TCase Cases[] = {
        {"a line more after an answer", "+9.00000000E+00\n", ""},
        {"the end of a line begun before the query", "+9.000", "00000E+00\n"},
    };
    for (const char *Kind : Kinds) {
        for (const TCase &Case : Cases) {
            SCOPED_TRACE(testing::Message() << Kind << ": " << Case.Name);
            TStandIn Meter(Kind);
            Meter.SetRespond([&](const QString &Line) -> std::optional<QByteArray> {
                if (Line == "SYST:ERR?")
                    return "+0,\"No error\"\n" + Case.AfterErrorReport;
                if (Line == "READ?")
                    return Case.BeforeReading + "+1.00000000E+00\n";
                return ScpiStandIn::GoodMeter(Line);
            });
            TScpiMeter Client(ParsedAddress(Meter.Address), Patient);
            Client.Open();
            Client.Command("ROUT:CLOS (@1)");
            EXPECT_DOUBLE_EQ(Client.Read(), 1.0);
            Client.Command("ROUT:CLOS (@2)");
        }
    }
}

TEST(ScpiMeterWait, AConnectionClosedWhileIdleFailsTheNextQueryAtOnce)
{
    for (const char *Kind : Kinds) {
        for (const bool Unread : {false, true}) {
            SCOPED_TRACE(testing::Message() << Kind << (Unread ? ", a line left unread" : ""));
            TStandIn Meter(Kind);
            TScpiMeter Client(ParsedAddress(Meter.Address), Patient);
            Client.Open();
            EXPECT_EQ(Client.Identify(), "Stand-in,Bench Meter,0,1");
            if (Unread)
                Meter.Send("+1.00000000E+00\n");
            Meter.Hangup();
            ASSERT_TRUE(RunEventLoopUntil([&] { return Meter.HungUp(); }));
            QElapsedTimer Clock;
            Clock.start();
            try {
                Client.Read();
                ADD_FAILURE() << "a reading over a closed connection";
            } catch (const TScpiCancelled &) {
                ADD_FAILURE() << "a closed connection taken for a stop";
            } catch (const TScpiError &Error) {
                EXPECT_EQ(Error.Message().toStdString(),
                          QString("Meter %1: cannot send \"READ?\": the connection is closed.")
                              .arg(Meter.Address)
                              .toStdString());
            }
            EXPECT_LT(Clock.elapsed(), WellBeforeTheTimeout);
        }
    }
}

// The meter hangs up once the query came, with half an answer sent or none.
TEST(ScpiMeterWait, AConnectionClosedDuringTheWaitFailsAtOnce)
{
    for (const char *Kind : Kinds) {
        for (const QByteArray &Half : {QByteArray(), QByteArray("+1.0")}) {
            SCOPED_TRACE(testing::Message() << Kind << ", sent \"" << Half.constData() << '"');
            TStandIn Meter(Kind);
            TScpiMeter Client(ParsedAddress(Meter.Address), Patient);
            Meter.SetRespond([&](const QString &Line) -> std::optional<QByteArray> {
                if (Line != "READ?")
                    return ScpiStandIn::GoodMeter(Line);
                QTimer::singleShot(0, [&Meter] { Meter.Hangup(); });
                return Half;
            });
            Client.Open();
            QElapsedTimer Clock;
            Clock.start();
            try {
                Client.Read();
                ADD_FAILURE() << "a reading over a closed connection";
            } catch (const TScpiError &Error) {
                EXPECT_EQ(Error.Message().toStdString(),
                          QString("Meter %1: the connection closed while waiting for "
                                  "the answer to \"READ?\".")
                              .arg(Meter.Address)
                              .toStdString());
            }
            EXPECT_LT(Clock.elapsed(), WellBeforeTheTimeout);
        }
    }
}

// A real meter's error queue outlives the connection: the error of an
// earlier session is no error of the first command.
TEST(ScpiMeterWait, AnErrorLeftInTheQueueIsClearedFirst)
{
    ScpiStandIn Meter;
    bool Cleared = false;
    Meter.Respond = [&](const QString &Line) -> std::optional<QByteArray> {
        if (Line == "*CLS")
            Cleared = true;
        if (Line == "SYST:ERR?" && !Cleared)
            return QByteArray("-113,\"Undefined header\"\n");
        return ScpiStandIn::GoodMeter(Line);
    };
    TScpiMeter Client(ParsedAddress(Meter.Address()), Patient);
    QStringList Log;
    Client.SetLog([&](const QString &Line) { Log << Line; });
    Client.Open();
    EXPECT_NO_THROW(Client.Configure(TScpiMeter::Function::DcVolts, 10));
    EXPECT_EQ(Meter.Received, QStringList({"*CLS", "CONF:VOLT:DC 10", "SYST:ERR?"}));
    ASSERT_FALSE(Log.isEmpty());
    EXPECT_EQ(Log.first(), Meter.Address() + " > *CLS");
}

} // namespace
