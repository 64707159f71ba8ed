/*
 * Runs tesscal verify. Run reads the meter options through ReadSettings, then the verify options.
 * It selects the card and its channels, locks the card exclusively and measures through a
 * TVerifyRun on a TScpiMeter. A meter fault ends the command with a message that nothing was
 * written. A stop, by interrupt or by ended input, exits without a report. A finished run is
 * merged into one JSON document, which is written as a certificate when asked, added to the
 * history and printed. The status is failure when the run did not pass or WriteCertificate
 * returned false.
 */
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

namespace {

const QString VerifyChannelsOption = QStringLiteral("channels");

const QString NothingWrittenByVerify = QStringLiteral(
    "no calibration byte was written; the outputs driven are at their zero points");

// One sentence from a meter fault and what it left.
QString FaultText(QString Message)
{
    // A message ending in "?" stays whole, and the note starts a new, capitalised sentence. Any
    // other message loses a closing full stop and gets the note after a semicolon: "timed out."
    // becomes "timed out; no calibration byte was written; …".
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
    // Verify's text for the shared meter help, in the order Route, CurrentRoute, Changed,
    // Averaged. It adds nothing after --route-current's description.
    const TMeterOptions::THelp Help{
        QStringLiteral(". Routed channels are verified in step: each point is set on all of "
                       "them, settles once, and is read channel by channel. Without it tesscal "
                       "asks you to connect each channel."),
        QString(),
        QStringLiteral("outputs"),
        QStringLiteral("point"),
    };
    // --channels is listed right after --meter, and the verify options are appended after
    // --verbose.
    QList<QCommandLineOption> Options = TMeterOptions::Options(
        Help,
        {{VerifyChannelsOption,
          QStringLiteral("The channels to verify, e.g. 0-3,7; all by default."),
          QStringLiteral("LIST")}},
        {});
    Options.append(TVerifyOptions::Options());
    return Options;
}

std::optional<TVerifyCommand::TSettings>
TVerifyCommand::ReadSettings(const QCommandLineParser &Parser, TConsole &Console, int &Status)
{
    std::optional<TMeterOptions> Meter = TMeterOptions::Read(Parser, QStringLiteral("verify"),
                                                             Console, Status);
    if (!Meter)
        return std::nullopt;
    TSettings Settings;
    Settings.Verify.Settle = Meter->Settle;
    Settings.Verify.Average = Meter->Average;
    Settings.Verify.Route = Meter->Route;
    Settings.Verify.CurrentRoute = Meter->CurrentRoute;
    // The pacing and routes are copied into the run's options before the meter options are moved
    // out of Meter.
    Settings.Meter = std::move(*Meter);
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
    // Points and Tolerance go into the run, while Verify is kept whole for the header and the
    // certificate.
    Settings->Verify.Points = Verify->Points;
    Settings->Verify.Tolerance = Verify->Tolerance;
    const std::optional<TCardItem> Card = cardsteps::SelectCard(Arguments.at(0), Console, &Status);
    if (!Card)
        return Status;
    // All channels by default. --channels replaces the list, parsed against the card's channel
    // count; on an 8-channel card, "0-3,7" picks five channels.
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
    TScpiMeter Meter(Settings->Meter.Address, Settings->Meter.Timeout);
    if (Settings->Meter.Verbose)
        Meter.SetLog([&Console](const QString &Line) { Console.Message(Line); });
    TVerifyRun Run(Card->CardBase, Card->CalBase, Meter, Settings->Verify);
    // The watcher's interrupt reaches the run as a stop request.
    QObject::connect(&Watcher, &TInterruptWatcher::Interrupt, &Run, &TVerifyRun::RequestStop);
    QString InputEnded;
    verifysteps::Attach(Run, Console, Watcher, InputEnded);
    // Reading the card can reject the channel choice as a usage error. Channels that all lack a
    // range leave no results.
    if (const QString Problem = Run.ReadCard(); !Problem.isEmpty())
        return Console.UsageError(Problem);
    if (Run.Results().empty())
        return Console.Fail(QStringLiteral("no channel to verify: none of the chosen channels "
                                           "has a range"));

    QString Identity;
    TVerifyRun::Outcome Outcome = TVerifyRun::Outcome::Done;
    // Opening, identifying and measuring share one try. A cancel counts as a stop, and any other
    // SCPI error ends the command through FaultText.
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
    // A stop caused by ended input, with no interrupt pending, is a failure that names the prompt.
    // The newline first ends the line of the unanswered prompt.
    if (Outcome == TVerifyRun::Outcome::Stopped && !InputEnded.isEmpty() && !Watcher.Poll()) {
        Console.Prompt(QStringLiteral("\n"));
        return Console.Fail(QStringLiteral("standard input ended at the prompt \"%1\": %2")
                                .arg(InputEnded, NothingWrittenByVerify));
    }
    // Any other stop, or an interrupt that arrived after measuring, exits with the watcher's
    // status and writes no report.
    if (Outcome == TVerifyRun::Outcome::Stopped || Watcher.Poll()) {
        Console.Message(QStringLiteral("stopped: %1").arg(NothingWrittenByVerify));
        return Watcher.ExitStatus();
    }

    QJsonObject Document = verifysteps::Header(*Card, Identity, *Verify, Settings->Verify.Settle,
                                               Settings->Verify.Average);
    const QJsonObject Results = TVerifyReport::Json(Run);
    // The results are merged into the header document. A key present in both takes the results'
    // value.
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
    // A run that did not pass fails even when the certificate was written; otherwise the
    // certificate's outcome decides the status.
    if (!Run.Passed())
        return Console.Fail(verifysteps::Verdict(Run));
    return Certified ? esSuccess : esFailure;
}
