#include "verifycommand.h"

#include "tesscal/cardsteps.h"
#include "tesscal/verifyoptions.h"
#include "tesscal/verifysteps.h"

#include "cmdline/interruptwatcher.h"
#include "scpi/scpicancelled.h"
#include "scpi/scpierror.h"
#include "scpi/scpimeter.h"
#include "trim/channellist.h"
#include "verify/verifyreport.h"

#include <cmath>

namespace {

const QString VerifyMeterOption = QStringLiteral("meter");
const QString VerifyChannelsOption = QStringLiteral("channels");
const QString VerifyRouteOption = QStringLiteral("route");
const QString VerifyRouteCurrentOption = QStringLiteral("route-current");
const QString VerifySettleOption = QStringLiteral("settle");
const QString VerifyAverageOption = QStringLiteral("average");
const QString VerifyTimeoutOption = QStringLiteral("timeout");
const QString VerifyVerboseOption = QStringLiteral("verbose");

const QString NothingWrittenByVerify = QStringLiteral(
    "no calibration byte was written; the outputs driven are at their zero points");

std::optional<double> NumberIn(const QString &Text, double Min, double Max)
{
    bool Ok = false;
    const double Value = Text.toDouble(&Ok);
    if (!Ok || !std::isfinite(Value) || Value < Min || Value > Max)
        return std::nullopt;
    return Value;
}

bool ReadRouteOption(const QCommandLineParser &Parser, const QString &Option,
                     std::optional<TRouteTemplate> &Route, TConsole &Console, int &Status)
{
    if (!Parser.isSet(Option))
        return true;
    QString Problem;
    Route = TRouteTemplate::Parse(Parser.value(Option), Problem);
    if (!Route)
        Status = Console.UsageError(
            QStringLiteral("--%1 \"%2\": %3").arg(Option, Parser.value(Option), Problem));
    return Route.has_value();
}

// One sentence from a meter fault and what it left.
QString FaultText(QString Message)
{
    if (Message.endsWith('?'))
        return Message + " " + NothingWrittenByVerify.left(1).toUpper()
            + NothingWrittenByVerify.mid(1);
    if (Message.endsWith('.'))
        Message.chop(1);
    return Message + "; " + NothingWrittenByVerify;
}

} // namespace

QString TVerifyCommand::Summary() const
{
    return QStringLiteral(
        "Verify a card's outputs with a SCPI bench meter: values across each channel's range "
        "through its stored calibration, their errors against a tolerance, and a PDF "
        "certificate on request. Writes no calibration byte.");
}

QList<TArgument> TVerifyCommand::Arguments() const
{
    return {{"CARD", QStringLiteral("The card: its index or BASE:CALBASE.")}};
}

QList<QCommandLineOption> TVerifyCommand::Options() const
{
    QList<QCommandLineOption> Options{
        {VerifyMeterOption,
         QStringLiteral("The meter: tcp:HOST[:PORT] (port 5025 by default), usbtmc:/dev/usbtmcN "
                        "or serial:/dev/ttyXXX[:BAUD]. Required."),
         QStringLiteral("CONN")},
        {VerifyChannelsOption,
         QStringLiteral("The channels to verify, e.g. 0-3,7; all by default."),
         QStringLiteral("LIST")},
        {VerifyRouteOption,
         QStringLiteral("A SCPI command that connects the meter to a channel (a scanner card), "
                        "{ch} the channel from 0, {n} from 1, {n+K} or {ch+K} adding K. Routed "
                        "channels are verified in step: each point is set on all of them, "
                        "settles once, and is read channel by channel. Without it tesscal asks "
                        "you to connect each channel."),
         QStringLiteral("TEMPLATE")},
        {VerifyRouteCurrentOption,
         QStringLiteral("The same for the 4-20mA channels, whose current needs the meter's "
                        "current input."),
         QStringLiteral("TEMPLATE")},
        {VerifySettleOption,
         QStringLiteral("Milliseconds to wait after each change of the outputs (300)."),
         QStringLiteral("MS"), QStringLiteral("300")},
        {VerifyAverageOption, QStringLiteral("Readings averaged for each point (1)."),
         QStringLiteral("N"), QStringLiteral("1")},
        {VerifyTimeoutOption, QStringLiteral("Seconds to wait for each answer of the meter (5)."),
         QStringLiteral("S"), QStringLiteral("5")},
        {VerifyVerboseOption, QStringLiteral("Log every command and answer on standard error.")},
    };
    Options.append(TVerifyOptions::Options());
    return Options;
}

std::optional<TVerifyCommand::TSettings>
TVerifyCommand::ReadSettings(const QCommandLineParser &Parser, TConsole &Console, int &Status)
{
    const auto Usage = [&](const QString &Problem) -> std::optional<TSettings> {
        Status = Console.UsageError(Problem);
        return std::nullopt;
    };
    if (!Parser.isSet(VerifyMeterOption))
        return Usage(QStringLiteral("verify needs --meter CONN"));
    QString Problem;
    const std::optional<TScpiAddress> Address = TScpiAddress::Parse(Parser.value(VerifyMeterOption),
                                                                    Problem);
    if (!Address)
        return Usage(Problem);
    const std::optional<double> Settle = NumberIn(Parser.value(VerifySettleOption), 0, 60000);
    const std::optional<double> Average = NumberIn(Parser.value(VerifyAverageOption), 1, 1000);
    const std::optional<double> Timeout = NumberIn(Parser.value(VerifyTimeoutOption), 0.001, 3600);
    if (!Settle)
        return Usage(QStringLiteral("--settle takes 0..60000 milliseconds"));
    if (!Average || *Average != std::floor(*Average))
        return Usage(QStringLiteral("--average takes a count of 1..1000"));
    if (!Timeout)
        return Usage(QStringLiteral("--timeout takes 0.001..3600 seconds"));
    TSettings Settings;
    Settings.Address = *Address;
    Settings.Timeout = std::chrono::milliseconds(std::llround(*Timeout * 1000));
    Settings.Verify.Settle = std::chrono::milliseconds(static_cast<int>(*Settle));
    Settings.Verify.Average = static_cast<int>(*Average);
    Settings.Verbose = Parser.isSet(VerifyVerboseOption);
    if (!ReadRouteOption(Parser, VerifyRouteOption, Settings.Verify.Route, Console, Status)
        || !ReadRouteOption(Parser, VerifyRouteCurrentOption, Settings.Verify.CurrentRoute, Console,
                            Status))
        return std::nullopt;
    return Settings;
}

int TVerifyCommand::Run(const QCommandLineParser &Parser, const QStringList &Arguments,
                        TConsole &Console) const
{
    int Status = esSuccess;
    std::optional<TSettings> Settings = ReadSettings(Parser, Console, Status);
    if (!Settings)
        return Status;
    const std::optional<TVerifyOptions> Verify = TVerifyOptions::Read(Parser, Console, Status);
    if (!Verify)
        return Status;
    Settings->Verify.Points = Verify->Points;
    Settings->Verify.Tolerance = Verify->Tolerance;
    const std::optional<TCardItem> Card = cardsteps::SelectCard(Arguments.at(0), Console, &Status);
    if (!Card)
        return Status;
    Settings->Verify.Channels = TChannelList::All(Card->LastChannel + 1);
    if (Parser.isSet(VerifyChannelsOption)) {
        QString Problem;
        const auto Chosen = TChannelList::Parse(Parser.value(VerifyChannelsOption),
                                                Card->LastChannel + 1, Problem);
        if (!Chosen)
            return Console.UsageError(Problem);
        Settings->Verify.Channels = *Chosen;
    }
    // Exclusive, as for the trim: the outputs are driven, and a program
    // that drives them too (holding the card shared) would move them under
    // the meter.
    const auto Lock = cardsteps::LockCard(*Card, TCardLock::lmExclusive, Console, &Status);
    if (!Lock)
        return Status;

    TInterruptWatcher Watcher;
    TScpiMeter Meter(Settings->Address, Settings->Timeout);
    if (Settings->Verbose)
        Meter.SetLog([&Console](const QString &Line) { Console.Message(Line); });
    TVerifyRun Run(Card->CardBase, Card->CalBase, Meter, Settings->Verify);
    QObject::connect(&Watcher, &TInterruptWatcher::Interrupt, &Run, &TVerifyRun::RequestStop);
    QString InputEnded;
    verifysteps::Attach(Run, Console, Watcher, InputEnded);
    if (const QString Problem = Run.ReadCard(); !Problem.isEmpty())
        return Console.UsageError(Problem);
    if (Run.Results().empty())
        return Console.Fail(QStringLiteral("no channel to verify: none of the chosen channels "
                                           "has a range"));

    QString Identity;
    TVerifyRun::Outcome Outcome = TVerifyRun::Outcome::Done;
    try {
        Meter.Open();
        Identity = Meter.Identify();
        Console.Message(QStringLiteral("meter %1: %2").arg(Meter.Address().Text, Identity));
        Outcome = Run.Measure();
    } catch (const TScpiCancelled &) {
        Outcome = TVerifyRun::Outcome::Stopped;
    } catch (const TScpiError &Error) {
        Console.EndProgress();
        return Console.Fail(FaultText(Error.Message()));
    }
    Console.EndProgress();
    if (Outcome == TVerifyRun::Outcome::Stopped && !InputEnded.isEmpty() && !Watcher.Poll()) {
        Console.Prompt(QStringLiteral("\n"));
        return Console.Fail(QStringLiteral("standard input ended at the prompt \"%1\": %2")
                                .arg(InputEnded, NothingWrittenByVerify));
    }
    if (Outcome == TVerifyRun::Outcome::Stopped || Watcher.Poll()) {
        Console.Message(QStringLiteral("stopped: %1").arg(NothingWrittenByVerify));
        return Watcher.ExitStatus();
    }

    QJsonObject Document = verifysteps::Header(*Card, Identity, *Verify, Settings->Verify.Settle,
                                               Settings->Verify.Average);
    const QJsonObject Results = TVerifyReport::Json(Run);
    for (auto Entry = Results.begin(); Entry != Results.end(); ++Entry)
        Document.insert(Entry.key(), Entry.value());
    const bool Certified = verifysteps::WriteCertificate(Document, *Verify, *Card, "verify",
                                                         Console);
    verifysteps::AddHistory(*Card, QStringLiteral("verify"), Run, Document["report"].toString(),
                            Console);
    if (Console.Json())
        Console.PrintJson(Document);
    else
        verifysteps::PrintTable(Run, {}, Console);
    if (!Run.Passed())
        return Console.Fail(verifysteps::Verdict(Run));
    return Certified ? esSuccess : esFailure;
}
