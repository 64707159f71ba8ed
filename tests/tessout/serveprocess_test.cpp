// tessout serve as a program: the address it prints, its usage errors, and
// its stop by SIGTERM, which leaves the outputs as they are unless
// --zero-on-exit, and frees the card.

#include "servefixture.h"

#include "support/eventloop.h"

#include "cardaccess/cardlock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>

namespace {

struct TServeRun {
    int Status = -1;
    QString Out;
    QString Err;
};

TServeRun RunServe(const QStringList &Arguments)
{
    QProcess Program;
    Program.start(TESSOUT_PROGRAM, QStringList{"serve"} + Arguments);
    if (!Program.waitForFinished(60000) || Program.exitStatus() != QProcess::NormalExit)
        return {};
    return {Program.exitCode(), QString::fromUtf8(Program.readAllStandardOutput()),
            QString::fromUtf8(Program.readAllStandardError())};
}

TEST_F(ServeTest, TheCommandLineIsCheckedBeforeAnythingIsOpened)
{
    const struct {
        QStringList Arguments;
        int Status;
        const char *Message;
    } Cases[] = {
        {{"1"}, 2, "--scpi"},
        {{"1", "--scpi", "65536"}, 2, "'65536' is not a port"},
        {{"1", "--scpi", "-1"}, 2, "is not a port"},
        {{"1", "--scpi", "0", "--listen", "localhost.invalid"}, 2, "is not an IP address"},
        {{"7", "--scpi", "0"}, 1, "card"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Arguments.join(' ').toStdString());
        const TServeRun Run = RunServe(Case.Arguments);
        EXPECT_EQ(Run.Status, Case.Status);
        EXPECT_TRUE(Run.Err.contains(Case.Message)) << Run.Err.toStdString();
        EXPECT_EQ(Run.Out, "");
    }
    EXPECT_EQ(Codes(), AllAt(Untouched));
}

// Started, driven by a client and stopped by SIGTERM: without the option
// every output keeps its value, with it every channel with a range goes to
// its zero point; either way the status is 0 and the card is free again.
TEST_F(ServeTest, AStopLeavesTheOutputsUnlessToldToZeroThem)
{
    for (const bool ZeroOnExit : {false, true}) {
        SCOPED_TRACE(ZeroOnExit ? "--zero-on-exit" : "without --zero-on-exit");
        QProcess Program;
        QStringList Arguments{"serve", "1", "--scpi", "0"};
        // The address as text, or with --json as JSON.
        if (ZeroOnExit)
            Arguments << "--zero-on-exit"
                      << "--json";
        Program.start(TESSOUT_PROGRAM, Arguments);
        ASSERT_TRUE(Program.waitForStarted());
        ASSERT_TRUE(Program.waitForReadyRead(30000));
        QByteArray Out = Program.readAll();
        const auto Whole = [&] {
            return ZeroOnExit ? Out.trimmed().endsWith('}') : Out.endsWith('\n');
        };
        while (!Whole() && Program.waitForReadyRead(5000))
            Out += Program.readAll();
        QString Line = QString::fromUtf8(Out).trimmed();
        if (ZeroOnExit) {
            const QJsonObject Json = QJsonDocument::fromJson(Out).object();
            EXPECT_EQ(Json["listening"].toString(),
                      QStringLiteral("127.0.0.1:%1").arg(Json["port"].toInt()));
            Line = Json["listening"].toString();
        } else {
            EXPECT_TRUE(Line.startsWith("SCPI source listening on ")) << Line.toStdString();
        }
        ASSERT_TRUE(Line.contains(QRegularExpression("127\\.0\\.0\\.1:[1-9]\\d*$")))
            << Line.toStdString();
        TServeClient Client(static_cast<quint16>(Line.section(':', -1).toUInt()));
        EXPECT_EQ(Client.Ask("VOLT 2.5,(@1);VOLT 1,(@4);CURR 0.012,(@7);*OPC?"), "1");
        Client.Socket.disconnectFromHost();

        ::kill(static_cast<pid_t>(Program.processId()), SIGTERM);
        ASSERT_TRUE(Program.waitForFinished(30000));
        EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(Program.exitCode(), 0) << Program.readAllStandardError().toStdString();
        const TCodes After = Codes();
        EXPECT_EQ(After[0], ZeroOnExit ? 128 : 2048);
        EXPECT_EQ(After[3], ZeroOnExit ? 2048 : 2432);
        EXPECT_EQ(After[6], ZeroOnExit ? 128 : 2048);
        EXPECT_EQ(After[1], ZeroOnExit ? 128 : Untouched);
        EXPECT_EQ(After[NoRange - 1], Untouched);

        TCardLock Calibration;
        std::string Why;
        EXPECT_EQ(Calibration.Take(*TCardItem::ForCard(0x6CB0, 0xD000, 0xD400),
                                   TCardLock::lmExclusive, "tesscal", &Why),
                  TCardLock::lrTaken)
            << Why;
    }
}

} // namespace
