#include "autocommand.h"

#include "tesscal/cardselection.h"
#include "tesscal/terminalline.h"

#include "calibration/calhistory.h"
#include "calibration/writemarker.h"
#include "scpi/scpierror.h"
#include "scpi/scpimeter.h"
#include "trim/channellist.h"
#include "trim/interruptwatcher.h"
#include "trim/trimcard.h"
#include "trim/trimreport.h"
#include "trim/trimrun.h"

#include "boardfacts/ranges.h"

#include <QJsonArray>

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

const QString MeterOption = QStringLiteral("meter");
const QString ChannelsOption = QStringLiteral("channels");
const QString RouteOption = QStringLiteral("route");
const QString SettleOption = QStringLiteral("settle");
const QString AverageOption = QStringLiteral("average");
const QString TimeoutOption = QStringLiteral("timeout");
const QString YesOption = QStringLiteral("yes");
const QString VerboseOption = QStringLiteral("verbose");

constexpr const char *NothingWritten
    = "nothing was written to the card; the outputs are back at their old zero codes";

// A whole or decimal number in Min..Max, or nullopt.
std::optional<double> Number(const QString &Text, double Min, double Max)
{
    bool Ok = false;
    const double Value = Text.toDouble(&Ok);
    if (!Ok || !std::isfinite(Value) || Value < Min || Value > Max)
        return std::nullopt;
    return Value;
}

} // namespace

QString TAutoCommand::Summary() const
{
    return QStringLiteral(
        "Trim a card's zero and full-scale codes with a SCPI bench meter, then write them on "
        "confirmation, with a backup first and the history after.");
}

QList<TArgument> TAutoCommand::Arguments() const
{
    return {{"CARD", QStringLiteral("The card: its index or BASE:CALBASE.")}};
}

QList<QCommandLineOption> TAutoCommand::Options() const
{
    return {
        {MeterOption,
         QStringLiteral("The meter: tcp:HOST[:PORT] (port 5025 by default), usbtmc:/dev/usbtmcN "
                        "or serial:/dev/ttyXXX[:BAUD]. Required."),
         QStringLiteral("CONN")},
        {ChannelsOption, QStringLiteral("The channels to trim, e.g. 0-3,7; all by default."),
         QStringLiteral("LIST")},
        {RouteOption,
         QStringLiteral("A SCPI command that connects the meter to a channel (a scanner card), "
                        "{ch} the channel from 0, {n} from 1, e.g. 'ROUT:CLOS (@{n})'. Without "
                        "it tesscal asks you to connect each channel."),
         QStringLiteral("TEMPLATE")},
        {SettleOption,
         QStringLiteral("Milliseconds to wait after each change of the output (300)."),
         QStringLiteral("MS"), QStringLiteral("300")},
        {AverageOption, QStringLiteral("Readings averaged for each code (1)."), QStringLiteral("N"),
         QStringLiteral("1")},
        {TimeoutOption, QStringLiteral("Seconds to wait for each answer of the meter (5)."),
         QStringLiteral("S"), QStringLiteral("5")},
        {YesOption, QStringLiteral("Write the codes found without asking.")},
        {VerboseOption, QStringLiteral("Log every command and answer on standard error.")},
    };
}

int TAutoCommand::Run(const QCommandLineParser &Parser, const QStringList &Arguments,
                      TConsole &Console) const
{
    // Everything the user gave is checked before the card or the meter is
    // touched.
    if (!Parser.isSet(MeterOption))
        return Console.UsageError(QStringLiteral("auto needs --meter CONN"));
    QString Problem;
    const std::optional<TScpiAddress> Address = TScpiAddress::Parse(Parser.value(MeterOption),
                                                                    Problem);
    if (!Address)
        return Console.UsageError(Problem);
    const std::optional<double> Settle = Number(Parser.value(SettleOption), 0, 60000);
    const std::optional<double> Average = Number(Parser.value(AverageOption), 1, 1000);
    const std::optional<double> Timeout = Number(Parser.value(TimeoutOption), 0.001, 3600);
    if (!Settle)
        return Console.UsageError(QStringLiteral("--settle takes 0..60000 milliseconds"));
    if (!Average || *Average != std::floor(*Average))
        return Console.UsageError(QStringLiteral("--average takes a count of 1..1000"));
    if (!Timeout)
        return Console.UsageError(QStringLiteral("--timeout takes 0.001..3600 seconds"));

    int Status = esSuccess;
    const std::optional<TCardItem> Card = SelectCard(Arguments.at(0), Console, &Status);
    if (!Card)
        return Status;
    const int Channels = Card->LastChannel + 1;
    TTrimRun::TOptions Options;
    Options.Channels = TChannelList::All(Channels);
    if (Parser.isSet(ChannelsOption)) {
        const auto Chosen = TChannelList::Parse(Parser.value(ChannelsOption), Channels, Problem);
        if (!Chosen)
            return Console.UsageError(Problem);
        Options.Channels = *Chosen;
    }
    Options.Settle = std::chrono::milliseconds(static_cast<int>(*Settle));
    Options.Average = static_cast<int>(*Average);
    Options.Route = Parser.value(RouteOption);

    TInterruptWatcher Watcher;
    TScpiMeter Meter(*Address,
                     std::chrono::milliseconds(static_cast<qint64>(std::llround(*Timeout * 1000))));
    if (Parser.isSet(VerboseOption))
        Meter.SetLog([&Console](const QString &Line) { Console.Message(Line); });
    const TTrimCard TrimCard(Card->CardBase, Card->CalBase, Channels);
    TTrimRun Run(TrimCard, Meter, Options);
    QObject::connect(&Watcher, &TInterruptWatcher::Interrupt, &Run, &TTrimRun::RequestStop);
    Run.Notice = [&Console](const QString &Text) { Console.Message(Text); };
    Run.Progress = Console.ProgressText();
    Run.AskConnect = [&](int Channel, int Range) {
        Console.EndProgress();
        Console.Prompt(QStringLiteral("Connect the meter to channel %1 (range %2) and press Enter ")
                           .arg(Channel)
                           .arg(boardfacts::Ranges()[Range].Name));
        return TTerminalLine::Read(Watcher).has_value();
    };

    QString Identity;
    TTrimRun::Outcome Outcome = TTrimRun::Outcome::Done;
    try {
        Meter.Open();
        Identity = Meter.Identify();
        Console.Message(QStringLiteral("meter %1: %2").arg(Address->Text, Identity));
        Outcome = Run.Measure();
    } catch (const TScpiError &Error) {
        Console.EndProgress();
        return Console.Fail(Error.Message() + "; " + NothingWritten);
    }
    Console.EndProgress();
    if (Outcome == TTrimRun::Outcome::Stopped || Watcher.Poll()) {
        Console.Message(QStringLiteral("stopped: %1").arg(NothingWritten));
        return Watcher.ExitStatus();
    }

    const double Seconds = static_cast<double>(Run.Elapsed().count()) / 1000.0;
    QJsonObject Report{{"card", CardJson(*Card)},
                       {"meter", Identity},
                       {"channels", TTrimReport::Json(Run.Results())},
                       {"readings", Run.Readings()},
                       {"seconds", Seconds},
                       {"written", false}};
    if (!Console.Json()) {
        for (const QString &Line : TTrimReport::Table(Run.Results()))
            Console.Print(Line);
        Console.Print(
            QStringLiteral("%1 readings in %2 s").arg(Run.Readings()).arg(Seconds, 0, 'f', 1));
    }
    if (Run.Results().empty()) {
        if (Console.Json())
            Console.PrintJson(Report);
        return Console.Fail(
            QStringLiteral("no channel to trim: none of the chosen channels has a range"));
    }

    const Answer Confirmed = Parser.isSet(YesOption) ? Answer::Yes : Confirm(*Card, Watcher);
    if (Confirmed != Answer::Yes) {
        if (Console.Json())
            Console.PrintJson(Report);
        switch (Confirmed) {
        case Answer::Stopped:
            Console.Message(QStringLiteral("stopped: %1").arg(NothingWritten));
            return Watcher.ExitStatus();
        case Answer::NoTerminal:
            return Console.Fail(QStringLiteral("standard input is no terminal to confirm on; "
                                               "nothing written (give --yes to write the codes)"));
        default:
            Console.Message(QStringLiteral("not confirmed: nothing written"));
            return esSuccess;
        }
    }
    const int Written = WriteCodes(*Card, Run, Console, Report);
    if (Console.Json())
        Console.PrintJson(Report);
    if (Written == esSuccess && Watcher.Poll()) {
        // Ctrl+C during the write waited for it; it is done.
        Console.Message(QStringLiteral("stopped after the write and its read-back had finished"));
        return Watcher.ExitStatus();
    }
    return Written;
}

TAutoCommand::Answer TAutoCommand::Confirm(const TCardItem &Card, const TInterruptWatcher &Watcher)
{
    if (isatty(STDIN_FILENO) != 1)
        return Answer::NoTerminal;
    std::fprintf(stderr, "Write these codes to card %d (%s)? [y/N] ", Card.Index,
                 qPrintable(Card.Text()));
    std::fflush(stderr);
    const std::optional<QString> Line = TTerminalLine::Read(Watcher);
    if (Watcher.Interrupted())
        return Answer::Stopped;
    const QString Word = Line.value_or(QString()).trimmed().toLower();
    return Word == "y" || Word == "yes" ? Answer::Yes : Answer::No;
}

int TAutoCommand::WriteCodes(const TCardItem &Card, const TTrimRun &Run, TConsole &Console,
                             QJsonObject &Report)
{
    QString Error;
    if (!CanWrite(Card, &Error))
        return Console.Fail(
            QStringLiteral("card %1 (%2) cannot be written by this user (%3); nothing written")
                .arg(Card.Index)
                .arg(Card.Text(), Error));
    const QString Backup = SaveBackup(Card, ReadCard(Card, Console), QString(), Console);
    if (Backup.isEmpty())
        return Console.Fail(
            QStringLiteral("nothing written, as what the card holds could not be saved first"));
    Report["backup"] = Backup;
    // Named before the first write, so that an interrupted one can be undone.
    Console.Message(QStringLiteral("what card %1 holds is saved in %2; 'tesscal restore %2' puts "
                                   "it back")
                        .arg(Card.Index)
                        .arg(Backup));

    // No event is processed from here to the read-back: a Ctrl+C, SIGTERM or
    // SIGHUP waits. Each byte's history line follows its write.
    const TCalHistory History = TCommand::History(Card);
    const TWriteMarker Marker(History.MarkerPath());
    if (!Marker.Place(TWriteMarker::Now(QStringLiteral("tesscal"), Backup), &Error))
        Console.Message(QStringLiteral("the write could not be marked, so an interruption would "
                                       "go unnoticed: %1")
                            .arg(Error));
    bool HistoryTold = false;
    const std::vector<int> Differing = Run.Write([&](const TCalChange &Byte) {
        if (!History.Append({Byte}, QStringLiteral("tesscal"), &Error) && !HistoryTold) {
            HistoryTold = true;
            Console.Message(
                QStringLiteral("the calibration history could not be written: %1").arg(Error));
        }
    });
    Run.LeaveAtNewZero();
    if (!Marker.Remove(&Error))
        Console.Message(Error);

    Report["written"] = true;
    QJsonArray NotReadBack;
    for (const int Channel : Differing)
        NotReadBack.append(Channel);
    Report["notReadBack"] = NotReadBack;

    if (!Console.Json() && Differing.empty())
        Console.Print(QStringLiteral("Wrote the codes of %1 channels to card %2 (%3); what it held "
                                     "before is in %4")
                          .arg(Run.Results().size())
                          .arg(Card.Index)
                          .arg(Card.Text(), Backup));
    if (!Differing.empty())
        return Console.Fail(QStringLiteral("%1 channel(s) of card %2 did not read back as "
                                           "written; what it held before is in %3")
                                .arg(Differing.size())
                                .arg(Card.Index)
                                .arg(Backup));
    return esSuccess;
}
