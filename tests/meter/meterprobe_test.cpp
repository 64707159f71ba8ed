// Meter's window as a SCPI meter: every channel in view whatever the probe
// does, the probe's number as SCPI counts it, and the remote clients.

#include "driver/tessdrv.h"
#include "meter/meterform.h"
#include "meter/probepanel.h"
#include "meter/scpiinstrument.h"
#include "support/eventloop.h"
#include "support/simdriverenv.h"

#include "scpi/scpiserver.h"

#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>

#include <QSpinBox>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTest>
#include <tuple>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The 16-channel card, used once so that it has a state file, and the
// window shown with its probe panel.
class MeterProbeTest : public ::testing::Test {
protected:
    // Env, Meter, Instrument and Server are built in declaration order before this body runs. Env
    // comes first so the form finds the simulated 16-channel card. Instrument follows Meter
    // because its reading lambda calls the form. Server follows Instrument because it takes the
    // instrument's parser.
    MeterProbeTest()
    {
        OutPortB(0xD4F0, 2);
        QString Problem;
        // Port 0 lets the system choose a free port, which the remote-clients test reads back
        // through Server.Port(). A failed listen is reported with Problem, but the fixture goes
        // on.
        EXPECT_TRUE(Server.Listen(QHostAddress::LocalHost, 0, Problem)) << Problem.toStdString();
        Meter.AttachProbe(Instrument, Server);
        Meter.show();
        // Waiting until the window is exposed gives the table its shown geometry, so the
        // rectangles that InView compares are real ones.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Meter));
    }

    // The row lies wholly inside the table's visible area.
    bool InView(int Row) const
    {
        // The column-0 item stands for its row, and a missing item counts as out of view.
        // visualItemRect is in viewport coordinates, so containment in the viewport's rect fails
        // for a row that is scrolled off or only partly shown.
        const QTableWidgetItem *Item = Meter.ChannelTable->item(Row, 0);
        return Item
            && Meter.ChannelTable->viewport()->rect().contains(
                Meter.ChannelTable->visualItemRect(Item));
    }

    SimDriverEnv Env{{"0x6CB0 0xD000 0xD400"}};
    TMeterForm Meter;
    // The lambda captures this and calls Meter at each reading, so Meter must be declared before
    // the instrument and outlive it.
    TScpiInstrument Instrument{[this] { return Meter.CurrentReading(); }};
    TScpiServer Server{Instrument.Parser()};
};

TEST_F(MeterProbeTest, EveryChannelIsInViewFromTheStartAndAfterTheProbeRoams)
{
    ASSERT_EQ(Meter.ChannelTable->rowCount(), 16);
    // The empty command changes nothing, so the first pass checks the layout as the window opens.
    // The other moves go to the last, the first and a middle channel.
    for (const char *Move : {"", "ROUT:CLOS (@16)", "ROUT:CLOS (@1)", "ROUT:CLOS (@9)"}) {
        SCOPED_TRACE(Move);
        Instrument.Execute(Move);
        // Lets any scrolling or repaint caused by the move happen before all 16 rows are checked.
        QCoreApplication::processEvents();
        for (int Row = 0; Row < 16; ++Row)
            EXPECT_TRUE(InView(Row)) << "channel " << Row;
    }
}

TEST_F(MeterProbeTest, TheProbeShowsItsScpiNumber)
{
    TProbePanel &Panel = *Meter.ProbePanel;
    // SCPI numbers channels from 1, while the spin box counts from 0. Closing (@4) sets the box to
    // 3, and one Up key step from 3 gives 4, which SCPI reports as (@5).
    EXPECT_EQ(Panel.ScpiChannelLabel->text(), "(@1) in SCPI");
    Instrument.Execute("ROUT:CLOS (@4)");
    EXPECT_EQ(Panel.ProbeBox->value(), 3);
    EXPECT_EQ(Panel.ScpiChannelLabel->text(), "(@4) in SCPI");
    Panel.ProbeBox->setFocus();
    QTest::keyClick(Panel.ProbeBox, Qt::Key_Up);
    EXPECT_EQ(Instrument.Execute("ROUT:CLOS?"), "(@5)");
    EXPECT_EQ(Panel.ScpiChannelLabel->text(), "(@5) in SCPI");
}

TEST_F(MeterProbeTest, ThePanelShowsTheRemoteClients)
{
    QLabel *Clients = Meter.ProbePanel->ClientsLabel;
    EXPECT_EQ(Clients->text(), "No remote client");
    // The vector keeps each socket alive, so the count climbs to two. Clearing it destroys both
    // sockets, and the label must fall back to the no-client text.
    std::vector<std::unique_ptr<QTcpSocket>> Sockets;
    for (const char *Shown : {"1 remote client connected", "2 remote clients connected"}) {
        Sockets.push_back(std::make_unique<QTcpSocket>());
        Sockets.back()->connectToHost(QHostAddress::LocalHost, Server.Port());
        // Running the event loop lets the server accept each connection and notice the disconnects
        // while the test waits.
        EXPECT_TRUE(RunEventLoopUntil([&] { return Clients->text() == Shown; }))
            << Clients->text().toStdString();
    }
    Sockets.clear();
    EXPECT_TRUE(RunEventLoopUntil([&] { return Clients->text() == "No remote client"; }))
        << Clients->text().toStdString();
}

// The idle time is whole seconds, and only for a SCPI meter.
TEST(MeterProgram, RefusesABadIdleTime)
{
    // Two values outside whole seconds in 0..86400 and an idle time without the SCPI port each end
    // the program with status 2.
    const std::pair<QStringList, const char *> Cases[] = {
        {{"--scpi", "0", "--scpi-idle", "soon"}, "Meter: --scpi-idle soon: give 0..86400 seconds."},
        {{"--scpi", "0", "--scpi-idle", "-1"}, "Meter: --scpi-idle -1: give 0..86400 seconds."},
        {{"--scpi-idle", "60"}, "Meter: --scpi-idle needs --scpi PORT."},
    };
    for (const auto &[Arguments, Message] : Cases) {
        SCOPED_TRACE(Message);
        QProcess Meter;
        Meter.start(TESS_METER, Arguments);
        ASSERT_TRUE(Meter.waitForFinished(20000));
        EXPECT_EQ(Meter.exitCode(), 2);
        // Qt may warn on standard error before; the message is the last line.
        const QString Error = QString::fromLocal8Bit(Meter.readAllStandardError()).trimmed();
        EXPECT_EQ(Error.section('\n', -1), Message);
    }
}

// Help and usage errors are the program's own and need no display: a user
// on a text console asks for --help too.
TEST(MeterProgram, WritesItsOwnHelpAndUsageErrorsWithoutADisplay)
{
    QProcessEnvironment Console = QProcessEnvironment::systemEnvironment();
    // Without DISPLAY or WAYLAND_DISPLAY and with the xcb platform forced, a Qt GUI cannot start.
    // These runs pass only if arguments are handled before any GUI is created.
    Console.remove("DISPLAY");
    Console.remove("WAYLAND_DISPLAY");
    Console.insert("QT_QPA_PLATFORM", "xcb");
    const auto RunMeter = [&Console](const QStringList &Arguments) {
        QProcess Meter;
        Meter.setProcessEnvironment(Console);
        Meter.start(TESS_METER, Arguments);
        EXPECT_TRUE(Meter.waitForFinished(20000));
        // The exit code, standard output and standard error come back as a tuple, so each case can
        // unpack all three.
        return std::tuple{Meter.exitCode(), QString::fromLocal8Bit(Meter.readAllStandardOutput()),
                          QString::fromLocal8Bit(Meter.readAllStandardError())};
    };
    const auto [Status, Out, Err] = RunMeter({"--help"});
    EXPECT_EQ(Status, 0) << Err.toStdString();
    EXPECT_TRUE(Out.startsWith("Usage: Meter [--card N] [--scpi PORT")) << Out.toStdString();
    EXPECT_TRUE(Out.contains("  --scpi-idle S ")) << Out.toStdString();
    // The help text must not carry Qt's own option help.
    EXPECT_FALSE(Out.contains("Qt")) << Out.toStdString();

    const std::pair<QStringList, const char *> Cases[] = {
        {{"--scpi"}, "Meter: --scpi needs a PORT\n"},
        {{"--bogus"}, "Meter: unknown option '--bogus'\n"},
        {{"5025"}, "Meter: unexpected argument '5025'\n"},
    };
    // Each usage error must give status 2 and nothing on standard output. Unlike the idle-time
    // test, standard error must hold exactly the message and the hint line, so no Qt warning may
    // come before it.
    for (const auto &[Arguments, Message] : Cases) {
        const auto [Code, Output, Error] = RunMeter(Arguments);
        EXPECT_EQ(Code, 2) << Message;
        EXPECT_EQ(Output, "") << Message;
        EXPECT_EQ(Error, QString(Message) + "Try 'Meter --help' for more information.\n");
    }
}

} // namespace
