/*
 * Runs tessout serve. It reads the port and listen address, builds a TScpiSource for the card and
 * tries to open it, starts the SCPI server on the source's parser, then waits in an event loop
 * until the interrupt watcher quits it. A busy card is only reported, because the source retries
 * the open at later commands; any other open failure ends the command. After the stop, channels
 * are zeroed only with --zero-on-exit, and the exit status then depends only on channels that
 * failed.
 */
#include "servecommand.h"

#include "cmdline/interruptwatcher.h"
#include "scpi/scpiserver.h"
#include "tessout/outputsteps.h"
#include "tessout/scpisource.h"

#include <tessao.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonObject>

namespace {

const QCommandLineOption ScpiOption("scpi", "The TCP port to listen on; 0 picks a free one.",
                                    "PORT");
const QCommandLineOption
    ListenOption("listen", "The address to listen on (default 127.0.0.1, this machine only).",
                 "ADDR");
const QCommandLineOption
    ZeroOnExitOption("zero-on-exit",
                     "Set every channel with a range to its zero point when stopped.");

} // namespace

QString TServeCommand::Summary() const
{
    return QStringLiteral("Serve the card as a programmable DC source over SCPI.");
}

QStringList TServeCommand::Details() const
{
    return {QStringLiteral("Answers SCPI on a raw TCP socket, one command line per line: "
                           "VOLT <value>,(@list), VOLT? (@list), CURR and CURR? in amperes on "
                           "4-20mA channels, VOLT:RANG? (@n), SYST:CHAN:COUN? and the common "
                           "commands. Channels count from 1 here, as SCPI lists count."),
            QStringLiteral("There is no authentication: anyone who reaches the port sets the "
                           "outputs. It listens on 127.0.0.1 unless --listen names another "
                           "address. It holds the card shared while it runs, so no calibration "
                           "starts meanwhile; a card a calibration holds is opened once the "
                           "calibration is done. Ctrl+C, SIGTERM or SIGHUP stop it (exit status "
                           "0), leaving the outputs as they are unless --zero-on-exit.")};
}

QList<TArgument> TServeCommand::Arguments() const { return {CardArgument()}; }

QList<QCommandLineOption> TServeCommand::Options() const
{
    return {ScpiOption, ListenOption, ZeroOnExitOption};
}

// names().first() is "scpi", the option's name as the command line lists it.
QStringList TServeCommand::RequiredOptions() const { return {ScpiOption.names().first()}; }

std::optional<TServeCommand::TEndpoint>
TServeCommand::ReadEndpoint(const QCommandLineParser &Parser, TConsole &Console, int &Status)
{
    // The option is checked here as well, so ReadEndpoint gives its own usage error when the
    // option is absent.
    if (!Parser.isSet(ScpiOption)) {
        Status = Console.UsageError(QStringLiteral("serve needs --scpi PORT"));
        return std::nullopt;
    }
    bool Ok = false;
    // toUInt refuses signs and non-digits. Values above 65535 are refused before the cast to
    // quint16, so "70000" is a usage error rather than a wrapped port.
    const uint Port = Parser.value(ScpiOption).toUInt(&Ok);
    if (!Ok || Port > 65535) {
        Status = Console.UsageError(QStringLiteral("--scpi '%1' is not a port: give 0 to 65535")
                                        .arg(Parser.value(ScpiOption)));
        return std::nullopt;
    }
    // The address stays LocalHost unless --listen is given. setAddress takes only numeric
    // addresses, so a host name given there is refused.
    TEndpoint Endpoint{QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(Port)};
    if (Parser.isSet(ListenOption) && !Endpoint.Address.setAddress(Parser.value(ListenOption))) {
        Status = Console.UsageError(
            QStringLiteral("--listen '%1' is not an IP address").arg(Parser.value(ListenOption)));
        return std::nullopt;
    }
    return Endpoint;
}

int TServeCommand::Run(const QCommandLineParser &Parser, const QStringList &Arguments,
                       TConsole &Console) const
{
    int Status = esSuccess;
    const std::optional<TEndpoint> Endpoint = ReadEndpoint(Parser, Console, Status);
    if (!Endpoint)
        return Status;
    TScpiSource Source(Arguments[0], QCoreApplication::applicationVersion());
    QString Problem;
    // A calibration in progress only delays the card: the source opens it
    // at the first command after the calibration.
    const int Opened = Source.Open(Problem);
    // A card held by a calibration is reported and the server starts anyway; any other status ends
    // the command.
    if (Opened == TESSAO_E_BUSY)
        Console.Message(Problem + "; serving meanwhile, the card is taken when it is free");
    else if (Opened != TESSAO_OK)
        return Console.Fail(Problem);

    TScpiServer Server(Source.Parser());
    // A listen failure, such as a port already in use, ends the command with the server's message.
    if (!Server.Listen(Endpoint->Address, Endpoint->Port, Problem))
        return Console.Fail(Problem);
    // In JSON mode the address and port are printed as one object; otherwise a single line is
    // printed.
    if (Console.Json())
        Console.PrintJson(
            QJsonObject{{"listening", Server.AddressText()}, {"port", Server.Port()}});
    else
        Console.Print("SCPI source listening on " + Server.AddressText());

    TInterruptWatcher Watcher;
    QEventLoop Loop;
    QObject::connect(&Watcher, &TInterruptWatcher::Interrupt, &Loop, &QEventLoop::quit);
    // When Poll reports true, the loop is never entered and the command goes straight to the stop
    // handling.
    if (!Watcher.Poll())
        Loop.exec();
    // Without --zero-on-exit the outputs keep their values, and the stop is a success.
    if (!Parser.isSet(ZeroOnExitOption))
        return esSuccess;
    // A channel without a range cannot be zeroed, and is no failure of the
    // stop: it is named, as tessout zero names it.
    QStringList LeftAlone;
    const QStringList Problems = Source.Zero(LeftAlone);
    // Channels left alone are listed first, then failures; only failures make the exit status
    // esFailure.
    for (const QString &Line : LeftAlone + Problems)
        Console.Message(Line);
    return Problems.isEmpty() ? esSuccess : esFailure;
}
