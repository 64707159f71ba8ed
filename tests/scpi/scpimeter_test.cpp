// The SCPI client against a stand-in meter: the commands it sends, and for
// each way a meter can fail, a message naming the connection and the
// command, within the timeout.

#include "addressof.h"
#include "scpi/scpierror.h"
#include "scpi/scpimeter.h"
#include "support/ptystandin.h"
#include "support/scpistandin.h"

#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(ScpiMeter, SendsTheCommandsOfATrimAndLogsThem)
{
    ScpiStandIn Meter;
    Meter.Respond = [](const QString &Line) -> std::optional<QByteArray> {
        if (Line == "READ?")
            return QByteArray("-2.50000100E+00\r\n");
        return ScpiStandIn::GoodMeter(Line);
    };
    // The two-second timeout only bounds waits. This meter answers every line, so no step here
    // should come near it.
    TScpiMeter Client(AddressOf(Meter.Address()), 2s);
    QStringList Log;
    Client.SetLog([&](const QString &Line) { Log << Line; });
    Client.Open();
    EXPECT_EQ(Client.Identify(), "Stand-in,Bench Meter,0,1");
    // Each Configure and Command is followed by a SYST:ERR? check, as the expected Received list
    // shows. Identify and Read are not.
    Client.Configure(TScpiMeter::Function::DcVolts, 2.5);
    Client.Configure(TScpiMeter::Function::DcAmps, 0.02);
    Client.Command("ROUT:CLOS (@3)");
    EXPECT_DOUBLE_EQ(Client.Read(), -2.500001);
    EXPECT_EQ(Client.Readings(), 1);
    // Open sends *CLS before anything else. After that, each command that is not a query is paired
    // with its own error check.
    EXPECT_EQ(Meter.Received,
              QStringList({"*CLS", "*IDN?", "CONF:VOLT:DC 2.5", "SYST:ERR?", "CONF:CURR:DC 0.02",
                           "SYST:ERR?", "ROUT:CLOS (@3)", "SYST:ERR?", "READ?"}));
    // Each log line is the address, a space, then ">" for a sent line or "<" for a received one.
    const QString Prefix = Meter.Address() + ' ';
    EXPECT_EQ(Log.first(), Prefix + "> *CLS");
    EXPECT_EQ(Log[1], Prefix + "> *IDN?");
    EXPECT_EQ(Log[2], Prefix + "< Stand-in,Bench Meter,0,1");
    EXPECT_EQ(Log.last(), Prefix + "< -2.50000100E+00");
}

// Message holds only the tail. The test prepends "Meter <address>: " itself, because the port
// changes from run to run.
struct TFault {
    const char *Name;
    ScpiStandIn::Responder Respond;
    int DropAfter;
    const char *Message; // after "Meter tcp:127.0.0.1:PORT: "
};

// Only READ? gets the given bytes. Every other line gets the good meter's reply, so Configure
// succeeds and the fault reaches the read.
std::optional<QByteArray> ReadAnswers(const QString &Line, const QByteArray &Reading)
{
    if (Line == "READ?")
        return Reading;
    return ScpiStandIn::GoodMeter(Line);
}

// Configure, then a reading: each fault stops one of them with its message.
TEST(ScpiMeter, EachFaultOfTheMeterGivesItsMessage)
{
    // The first five faults, and "dropped", stop Read. The two SYST:ERR? faults stop Configure, so
    // their messages name "CONF:VOLT:DC 10".
    const TFault Faults[] = {
        {"no answer",
         [](const QString &Line) {
             // Returning nullopt sends nothing at all. The wait for READ? can therefore only end
             // at the 0.3 s timeout.
             return Line == "READ?" ? std::nullopt : ScpiStandIn::GoodMeter(Line);
         },
         0, "no answer to \"READ?\" within 0.3 s."},
        {"half an answer", [](const QString &Line) { return ReadAnswers(Line, "+1.0"); }, 0,
         "no answer to \"READ?\" within 0.3 s, only \"+1.0\"."},
        {"garbage", [](const QString &Line) { return ReadAnswers(Line, "OVLD!\n"); }, 0,
         "the answer to \"READ?\" is not a number: \"OVLD!\"."},
        {"binary",
         [](const QString &Line) { return ReadAnswers(Line, QByteArray("\x01\xff\x7f\n", 4)); }, 0,
         "the answer to \"READ?\" is not text: \"\\x01\\xff\\x7f\"."},
        {"overload", [](const QString &Line) { return ReadAnswers(Line, "+9.90000000E+37\n"); }, 0,
         "the answer to \"READ?\" is +9.90000000E+37: the meter reports an overload or no "
         "reading."},
        {"error queue",
         [](const QString &Line) -> std::optional<QByteArray> {
             if (Line == "SYST:ERR?")
                 return QByteArray("-222,\"Data out of range\"\n");
             return ScpiStandIn::GoodMeter(Line);
         },
         0, "it reports the error -222,\"Data out of range\" after \"CONF:VOLT:DC 10\"."},
        {"error report garbled",
         [](const QString &Line) -> std::optional<QByteArray> {
             if (Line == "SYST:ERR?")
                 return QByteArray("OK\n");
             return ScpiStandIn::GoodMeter(Line);
         },
         0, "the answer to \"SYST:ERR?\" after \"CONF:VOLT:DC 10\" is no error report: \"OK\"."},
        {"dropped", ScpiStandIn::GoodMeter, 4,
         "the connection closed while waiting for the answer to \"READ?\"."},
    };
    // Each fault gets a fresh meter and client, so a failure cannot carry into the next case.
    for (const TFault &Fault : Faults) {
        SCOPED_TRACE(Fault.Name);
        ScpiStandIn Meter;
        Meter.Respond = Fault.Respond;
        Meter.DropAfter = Fault.DropAfter;
        // The 300 ms timeout is what the expected messages print as "0.3 s".
        TScpiMeter Client(AddressOf(Meter.Address()), 300ms);
        Client.Open();
        QElapsedTimer Clock;
        Clock.start();
        try {
            Client.Configure(TScpiMeter::Function::DcVolts, 10);
            Client.Read();
            // This line is reached only if neither Configure nor Read threw.
            ADD_FAILURE() << "no fault seen";
        } catch (const TScpiError &Error) {
            EXPECT_EQ(Error.Message(), QString("Meter %1: %2").arg(Meter.Address(), Fault.Message));
        }
        // The 2000 ms bound is several timeouts long. A wait that ignored the timeout or the
        // dropped connection would break it.
        EXPECT_LT(Clock.elapsed(), 2000);
        // A failed read is not counted. The first test shows the count rise to 1 after one good
        // reading.
        EXPECT_EQ(Client.Readings(), 0);
    }
}

TEST(ScpiMeter, AMeterNobodyListensForIsNamed)
{
    // Port 0 makes the probe take a free port. Leaving the block closes it, so nothing listens
    // there when the client connects.
    quint16 Port = 0;
    {
        QTcpServer Probe;
        ASSERT_TRUE(Probe.listen(QHostAddress::LocalHost, 0));
        Port = Probe.serverPort();
    }
    const QString Text = QString("tcp:127.0.0.1:%1").arg(Port);
    TScpiMeter Client(AddressOf(Text), 1s);
    try {
        Client.Open();
        ADD_FAILURE() << "connected to nobody";
    } catch (const TScpiError &Error) {
        // Only the prefix is fixed. The reason after "cannot connect: " is not checked.
        EXPECT_TRUE(Error.Message().startsWith("Meter " + Text + ": cannot connect: "))
            << Error.Message().toStdString();
    }
}

TEST(ScpiMeter, DeviceFilesThatCannotBeOpenedAreNamed)
{
    // Both paths point into a directory that does not exist, so opening the device must fail for
    // each kind.
    for (const char *Text : {"usbtmc:/nonexistent/usbtmc0", "serial:/nonexistent/ttyUSB0"}) {
        SCOPED_TRACE(Text);
        TScpiMeter Client(AddressOf(Text), 1s);
        try {
            Client.Open();
            ADD_FAILURE() << "opened a missing device";
        } catch (const TScpiError &Error) {
            EXPECT_TRUE(Error.Message().startsWith(QString("Meter %1: cannot open ").arg(Text)))
                << Error.Message().toStdString();
        }
    }
}

TEST(ScpiMeter, TalksOverUsbTmcFilesAndSerialLines)
{
    for (const char *Kind : {"usbtmc", "serial"}) {
        SCOPED_TRACE(Kind);
        PtyStandIn Line;
        // An empty Path means no pseudo-terminal was made. Nothing below could run without one.
        ASSERT_FALSE(Line.Path.isEmpty());
        int Reads = 0;
        Line.Respond = [&](const QString &Query) -> std::optional<QByteArray> {
            if (Query == "*IDN?")
                return QByteArray("Stand-in,USB Meter,0,1\n");
            // Only the first READ? is answered. The second gets silence and must time out with the
            // same message as over TCP.
            if (Query == "READ?" && ++Reads == 1)
                return QByteArray("+4.00001000E-03\n");
            return std::nullopt;
        };
        const QString Text = QString("%1:%2").arg(Kind, Line.Path);
        TScpiMeter Client(AddressOf(Text), 300ms);
        Client.Open();
        EXPECT_EQ(Client.Identify(), "Stand-in,USB Meter,0,1");
        EXPECT_DOUBLE_EQ(Client.Read(), 4.00001e-3);
        try {
            Client.Read();
            ADD_FAILURE() << "an answer from nowhere";
        } catch (const TScpiError &Error) {
            EXPECT_EQ(Error.Message(),
                      QString("Meter %1: no answer to \"READ?\" within 0.3 s.").arg(Text));
        }
        // Only *CLS and queries were sent, so no SYST:ERR? appears. Both READ? lines reached the
        // meter, including the one never answered.
        EXPECT_EQ(Line.Received, QStringList({"*CLS", "*IDN?", "READ?", "READ?"}));
    }
}

} // namespace
