/*
 * Runs the auto subcommand. Run checks every option, the card and the terminal before it takes an
 * exclusive card lock and reaches the meter. Measure then drives the trim, after an optional
 * as-found verification, and Run prints the results and hands the outcome to Conclude. Conclude
 * decides from the passed and failed channels whether a write may happen, and asks through Confirm
 * unless --yes is given. WriteCodes backs the card up, marks the write, writes each byte with its
 * history line and reads the bytes back. One JSON report is built in Run, filled by WriteCodes and
 * the verification, and printed once in Conclude; statuses come back as ints, with an empty
 * std::optional<int> meaning "go on".
 */
#include "autocommand.h"

#include "cardaccess/cardselection.h"
#include "tesscal/autoverification.h"
#include "tesscal/cardsteps.h"
#include "tesscal/cardtext.h"
#include "tesscal/terminalline.h"

#include "cardaccess/calhistory.h"
#include "cardaccess/writemarker.h"
#include "cmdline/interruptwatcher.h"
#include "scpi/scpicancelled.h"
#include "scpi/scpierror.h"
#include "scpi/scpimeter.h"
#include "trim/channellist.h"
#include "trim/trimcard.h"
#include "trim/trimreport.h"

#include "boardfacts/ranges.h"

#include <QJsonArray>

#include <cstdio>
#include <unistd.h>

namespace {

// Each name both declares its option in Options and queries the parser in ReadSettings or
// ReadChannels, so the two cannot drift apart.
const QString ChannelsOption = QStringLiteral("channels");
const QString KeepGoingOption = QStringLiteral("keep-going");
const QString YesOption = QStringLiteral("yes");

// "0, 2, 3"
QString ChannelsText(const std::vector<int> &Channels)
{
    QStringList Texts;
    for (const int Channel : Channels)
        Texts << QString::number(Channel);
    return Texts.join(", ");
}

// "channel 3" or "channels 0, 2, 3".
QString ChannelsNamed(const std::vector<int> &Channels)
{
    return (Channels.size() == 1 ? "channel " : "channels ") + ChannelsText(Channels);
}

// "16 channels", or, when some failed their check, "channels 0, 2, 3".
QString WrittenText(const TTrimRun &Run)
{
    const std::vector<int> Passed = Run.Passed();
    // When every channel passed, a count is enough; otherwise the passed channels are named, so
    // the reader sees which ones were left out.
    if (Run.Failed().empty())
        return cardtext::Counted(static_cast<qsizetype>(Passed.size()), "channel");
    return ChannelsNamed(Passed);
}

// What a run that ends before the write leaves: nothing of the card, and
// the outputs it drove back where they were.
QString NothingWritten(const TTrimRun &Run)
{
    // The outputs are said to be back only when the run drove them; a run stopped before driving
    // any says just that nothing was written.
    return Run.DroveOutputs() ? QStringLiteral("nothing was written to the card; the outputs are "
                                               "back at their old zero codes")
                              : QStringLiteral("nothing was written to the card");
}

} // namespace

QString TAutoCommand::Summary() const
{
    return QStringLiteral(
        "Trim a card's zero and full-scale codes with a SCPI bench meter, check the readings, "
        "then write them on confirmation, with a backup first and the history after.");
}

QList<TArgument> TAutoCommand::Arguments() const
{
    return {{"CARD", QStringLiteral("The card: its index or BASE:CALBASE.")}};
}

QList<QCommandLineOption> TAutoCommand::Options() const
{
    // These help texts go into the meter options' descriptions that TMeterOptions::Options builds
    // for this command.
    const TMeterOptions::THelp Help{
        QStringLiteral(", e.g. 'ROUT:CLOS (@{n})' or 'ROUT:CLOS (@{n+100})' for scanner channels "
                       "101, 102, ... The channels it connects are trimmed together, settling "
                       "once for all of them. Without it tesscal asks you to connect each "
                       "channel."),
        QStringLiteral(" Without it tesscal asks you to connect them."),
        QStringLiteral("output"),
        QStringLiteral("code"),
    };
    // The meter options are followed by this command's option with a value (--channels, shown as
    // LIST) and its flags (--keep-going, --yes); the verification's options come last.
    QList<QCommandLineOption> Options = TMeterOptions::Options(
        Help,
        {{ChannelsOption, QStringLiteral("The channels to trim, e.g. 0-3,7; all by default."),
          QStringLiteral("LIST")}},
        {{KeepGoingOption,
          QStringLiteral("Go on after a channel whose readings fail the checks, and write the "
                         "channels that pass.")},
         {YesOption, QStringLiteral("Write the codes found without asking.")}});
    Options.append(TAutoVerification::Options());
    return Options;
}

int TAutoCommand::Run(const QCommandLineParser &Parser, const QStringList &Arguments,
                      TConsole &Console) const
{
    // Everything the user gave is checked before the card or the meter is
    // touched.
    int Status = esSuccess;
    // Each reader below sets Status to the exit code and returns empty or false on a bad value, so
    // each check just returns that Status.
    const std::optional<TSettings> Settings = ReadSettings(Parser, Console, Status);
    if (!Settings)
        return Status;
    std::optional<TVerifyOptions> VerifyOptions;
    if (!TAutoVerification::Read(Parser, VerifyOptions, Console, Status))
        return Status;
    const std::optional<TCardItem> Card = cardsteps::SelectCard(Arguments.at(0), Console, &Status);
    if (!Card)
        return Status;
    TTrimRun::TOptions Options = Settings->Trim;
    // LastChannel + 1 is the channel count; e.g. LastChannel 15 gives 16 channels, 0 to 15,
    // against which --channels is checked.
    if (!ReadChannels(Parser, Card->LastChannel + 1, Options, Console, Status))
        return Status;
    // Now, not after the meter's time was spent on every channel.
    if (!Settings->Yes && isatty(STDIN_FILENO) != 1)
        return Console.Fail(QStringLiteral("standard input is no terminal to confirm on: give "
                                           "--yes to write the codes without asking; nothing "
                                           "was measured or written"));
    // Held from the first reading of the card to the end of the write.
    const auto Lock = cardsteps::LockCard(*Card, TCardLock::lmExclusive, Console, &Status);
    // The lock object lives to the end of Run, so the card stays locked through the trim, the
    // write and the as-left verification.
    if (!Lock)
        return Status;

    // The watcher's Interrupt signal asks the trim to stop (connected below), and Poll and
    // ExitStatus tell later steps that Ctrl+C came.
    TInterruptWatcher Watcher;
    // Only built here; the meter is opened in Measure, inside the try that turns a meter fault
    // into a message.
    TScpiMeter Meter(Settings->Meter.Address, Settings->Meter.Timeout);
    if (Settings->Meter.Verbose)
        Meter.SetLog([&Console](const QString &Line) { Console.Message(Line); });
    const TTrimCard TrimCard(Card->CardBase, Card->CalBase, Card->LastChannel + 1);
    TTrimRun Run(TrimCard, Meter, Options);
    QObject::connect(&Watcher, &TInterruptWatcher::Interrupt, &Run, &TTrimRun::RequestStop);
    Run.Notice = [&Console](const QString &Text) { Console.Message(Text); };
    Run.Progress = Console.ProgressText();
    // Stays null without --verify; Measure and Conclude check the pointer before each verification
    // step.
    std::unique_ptr<TAutoVerification> Verification;
    // The verification measures as the trim does, with the same channels, settling, averaging and
    // routes; only its points and tolerance come from the --verify options.
    if (VerifyOptions)
        Verification = std::make_unique<TAutoVerification>(
            *Card, Meter,
            TVerifyRun::TOptions{Options.Channels, VerifyOptions->Points, Options.Settle,
                                 Options.Average, Options.Route, Options.CurrentRoute,
                                 VerifyOptions->Tolerance},
            *VerifyOptions, Watcher, Console);

    QString Identity;
    // A value from Measure is the exit status of a run that ended without results; nullopt goes on
    // to the report.
    if (const std::optional<int> Ended = Measure(Meter, Run, Watcher, Console, Identity,
                                                 Verification.get()))
        return *Ended;

    // Elapsed's count over 1000; e.g. a count of 12345 gives 12.345, shown as "12.3 s" in the
    // summary line.
    const double Seconds = static_cast<double>(Run.Elapsed().count()) / 1000.0;
    // "written" starts false; WriteCodes sets it true and adds "backup" and "notReadBack".
    QJsonObject Report{{"card", cardtext::CardJson(*Card)},
                       {"meter", Identity},
                       {"channels", TTrimReport::Json(Run.Results())},
                       {"readings", Run.Readings()},
                       {"seconds", Seconds},
                       {"written", false}};
    // In JSON mode the table and summary are held back, and the report is printed once in
    // Conclude.
    if (!Console.Json()) {
        for (const QString &Line : TTrimReport::Table(Run.Results()))
            Console.Print(Line);
        Console.Print(
            QStringLiteral("%1 readings in %2 s").arg(Run.Readings()).arg(Seconds, 0, 'f', 1));
    }
    return Conclude(*Card, Run, *Settings, Watcher, Console, Report, Verification.get());
}

std::optional<TAutoCommand::TSettings> TAutoCommand::ReadSettings(const QCommandLineParser &Parser,
                                                                  TConsole &Console, int &Status)
{
    std::optional<TMeterOptions> Meter = TMeterOptions::Read(Parser, QStringLiteral("auto"),
                                                             Console, Status);
    if (!Meter)
        return std::nullopt;
    TSettings Settings;
    // The meter options' measuring settings are copied into the trim options before the meter
    // options are moved into Settings below.
    Settings.Trim.Settle = Meter->Settle;
    Settings.Trim.Average = Meter->Average;
    Settings.Trim.Route = Meter->Route;
    Settings.Trim.CurrentRoute = Meter->CurrentRoute;
    Settings.Trim.KeepGoing = Parser.isSet(KeepGoingOption);
    Settings.Yes = Parser.isSet(YesOption);
    Settings.Meter = std::move(*Meter);
    return Settings;
}

bool TAutoCommand::ReadChannels(const QCommandLineParser &Parser, int Channels,
                                TTrimRun::TOptions &Options, TConsole &Console, int &Status)
{
    // All channels by default, so without --channels every channel up to the count is trimmed.
    Options.Channels = TChannelList::All(Channels);
    if (!Parser.isSet(ChannelsOption))
        return true;
    QString Problem;
    const auto Chosen = TChannelList::Parse(Parser.value(ChannelsOption), Channels, Problem);
    if (!Chosen) {
        // A bad list, e.g. a channel past the count, is a usage error with the parser's
        // explanation.
        Status = Console.UsageError(Problem);
        return false;
    }
    Options.Channels = *Chosen;
    return true;
}

// Runs the trim; the exit status when it ended without results: a meter
// fault, Ctrl+C, or standard input ended at a prompt.
std::optional<int> TAutoCommand::Measure(TScpiMeter &Meter, TTrimRun &Run,
                                         TInterruptWatcher &Watcher, TConsole &Console,
                                         QString &Identity, TAutoVerification *Verification)
{
    QString InputEnded;
    // The connect prompt fills InputEnded with the prompt's text when standard input ends there,
    // which tells that case apart below.
    Run.AskConnect = TTerminalLine::ConnectPrompt(Console, Watcher, InputEnded);
    TTrimRun::Outcome Outcome = TTrimRun::Outcome::Done;
    try {
        // A failure to reach or identify the meter throws TScpiError and lands in the handler
        // below, before any output was driven.
        Meter.Open();
        Identity = Meter.Identify();
        Console.Message(QStringLiteral("meter %1: %2").arg(Meter.Address().Text, Identity));
        // The as-found verification runs before the trim touches the outputs; if it ends the
        // command, its status is returned as is.
        if (Verification)
            if (const std::optional<int> Ended = Verification->AsFound(Identity))
                return Ended;
        Outcome = Run.Measure();
    } catch (const TScpiCancelled &) {
        // Ctrl+C while the meter was reached or identified.
        Outcome = TTrimRun::Outcome::Stopped;
    } catch (const TScpiError &Error) {
        // The progress line is ended first, so the failure message stands on its own line.
        Console.EndProgress();
        // One sentence: the fault's full stop gives way to what follows, and
        // after a question a new sentence starts.
        QString Message = Error.Message();
        QString Then = NothingWritten(Run);
        // E.g. "no answer?" gives "no answer? Nothing was written to the card", while "timed out."
        // gives "timed out; nothing was written to the card".
        if (Message.endsWith('?')) {
            Then[0] = Then[0].toUpper();
            return Console.Fail(Message + " " + Then);
        }
        if (Message.endsWith('.'))
            Message.chop(1);
        return Console.Fail(Message + "; " + Then);
    }
    Console.EndProgress();
    // Input ended and no Ctrl+C: the stop came from the unanswered prompt, not from the user.
    if (Outcome == TTrimRun::Outcome::Stopped && !InputEnded.isEmpty() && !Watcher.Poll()) {
        // Ends the line the unanswered prompt left open.
        Console.Prompt(QStringLiteral("\n"));
        return Console.Fail(QStringLiteral("standard input ended at the prompt \"%1\": %2 (--route "
                                           "and --route-current connect the channels without "
                                           "asking)")
                                .arg(InputEnded, NothingWritten(Run)));
    }
    // A Ctrl+C that arrived after Measure returned Done still counts as a stop.
    if (Outcome == TTrimRun::Outcome::Stopped || Watcher.Poll()) {
        Console.Message(QStringLiteral("stopped: %1").arg(NothingWritten(Run)));
        return Watcher.ExitStatus();
    }
    return std::nullopt;
}

// What the results allow: nothing written when a channel failed its check
// (unless --keep-going), else the channels that passed, on confirmation.
int TAutoCommand::Conclude(const TCardItem &Card, const TTrimRun &Run, const TSettings &Settings,
                           TInterruptWatcher &Watcher, TConsole &Console, QJsonObject &Report,
                           TAutoVerification *Verification)
{
    const std::vector<int> Failed = Run.Failed();
    // The verifications and their certificate go with the report.
    int Verified = esSuccess;
    // Every way out of Conclude calls Print once: it completes the verification into the report,
    // setting Verified, and prints the JSON report.
    const auto Print = [&] {
        if (Verification)
            Verified = Verification->Complete(Report);
        if (Console.Json())
            Console.PrintJson(Report);
    };
    const auto Refuse = [&](const QString &Text) {
        Print();
        return Console.Fail(Text);
    };
    // Empty results mean no chosen channel had a range to trim.
    if (Run.Results().empty())
        return Refuse(
            QStringLiteral("no channel to trim: none of the chosen channels has a range"));
    // Without --keep-going the first failed channel is named; e.g. failures on 2 and 5 give
    // "channel 2 failed its check, so nothing was written...".
    if (!Failed.empty() && !Settings.Trim.KeepGoing)
        return Refuse(QStringLiteral("channel %1 failed its check, so %2 (--keep-going trims the "
                                     "other channels and writes those that pass)")
                          .arg(Failed.front())
                          .arg(NothingWritten(Run)));
    // Reached only with --keep-going, when every channel failed.
    if (Run.Passed().empty())
        return Refuse(QStringLiteral("no channel passed its check: %1").arg(NothingWritten(Run)));

    const Answer Confirmed = Settings.Yes ? Answer::Yes : Confirm(Card, Run, Watcher);
    if (Confirmed != Answer::Yes) {
        Print();
        if (Confirmed == Answer::Stopped) {
            Console.Message(QStringLiteral("stopped: %1").arg(NothingWritten(Run)));
            return Watcher.ExitStatus();
        }
        Console.Message(QStringLiteral("not confirmed: nothing written"));
        // A declined write exits with the verification's status: success without --verify.
        return Verified;
    }
    int Written = WriteCodes(Card, Run, Console, Report);
    // The as-left verification follows only a successful write that no Ctrl+C interrupted.
    if (Written == esSuccess && Verification && !Watcher.Poll())
        Written = Verification->AsLeft();
    Print();
    // Ctrl+C during the write is seen only now, after Print, so the report still goes out.
    if (Written == esSuccess && Watcher.Poll()) {
        // Ctrl+C during the write waited for it; it is done.
        Console.Message(QStringLiteral("stopped after the write and its read-back had finished"));
        return Watcher.ExitStatus();
    }
    // Even a good write ends in failure when --keep-going left failed channels out; e.g. failures
    // on 2 and 5 give "channels 2, 5 failed the check and were not written".
    if (Written == esSuccess && !Failed.empty())
        return Console.Fail(QStringLiteral("%1 failed the check and %2 not written")
                                .arg(ChannelsNamed(Failed), Failed.size() == 1 ? "was" : "were"));
    return Written == esSuccess ? Verified : Written;
}

TAutoCommand::Answer TAutoCommand::Confirm(const TCardItem &Card, const TTrimRun &Run,
                                           const TInterruptWatcher &Watcher)
{
    const QString What = Run.Failed().empty() ? QStringLiteral("these codes")
                                              : "the codes of " + WrittenText(Run);
    std::fprintf(stderr, "Write %s to card %d (%s)? [y/N] ", qPrintable(What), Card.Index,
                 Card.Text().c_str());
    std::fflush(stderr);
    const std::optional<QString> Line = TTerminalLine::Read(Watcher);
    // Checked before the answer is read, so Ctrl+C at the prompt is a stop, not a no.
    if (Watcher.Interrupted())
        return Answer::Stopped;
    // End of input gives an empty word; any answer but y or yes, in any letter case, counts as no.
    const QString Word = Line.value_or(QString()).trimmed().toLower();
    return Word == "y" || Word == "yes" ? Answer::Yes : Answer::No;
}

int TAutoCommand::WriteCodes(const TCardItem &Card, const TTrimRun &Run, TConsole &Console,
                             QJsonObject &Report)
{
    QString Error;
    if (!cardsteps::CanWrite(Card, &Error))
        return Console.Fail(
            QStringLiteral("card %1 (%2) cannot be written by this user (%3); nothing written")
                .arg(Card.Index)
                .arg(QString::fromStdString(Card.Text()), Error));
    // The backup is read from the card now, not from the trim; an empty path means it could not be
    // saved, and nothing is written.
    const QString Backup = cardsteps::SaveBackup(Card, cardsteps::ReadCard(Card, Console),
                                                 QString(), Console);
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
    const TCalHistory History = cardsteps::History(Card);
    // The marker stands from before the first write until after LeaveAtNewZero; if it cannot be
    // placed, the write still goes ahead with a warning.
    const TWriteMarker Marker(History.MarkerPath().toStdString());
    std::string MarkerError;
    if (!Marker.Place(TWriteMarker::Now("tesscal", Backup.toStdString()), &MarkerError))
        Console.Message(QStringLiteral("the write could not be marked, so an interruption would "
                                       "go unnoticed: %1")
                            .arg(QString::fromStdString(MarkerError)));
    bool HistoryTold = false;
    // Write calls the lambda for each byte it writes. A failed history append is reported only
    // once, however many bytes fail, and does not stop the write. The channels returned did not
    // read back as written.
    const std::vector<int> Differing = Run.Write([&](const TCalChange &Byte) {
        if (!History.Append({Byte}, QStringLiteral("tesscal"), &Error) && !HistoryTold) {
            HistoryTold = true;
            Console.Message(
                QStringLiteral("the calibration history could not be written: %1").arg(Error));
        }
    });
    Run.LeaveAtNewZero();
    if (!Marker.Remove(&MarkerError))
        Console.Message(QString::fromStdString(MarkerError));

    Report["written"] = true;
    QJsonArray NotReadBack;
    for (const int Channel : Differing)
        NotReadBack.append(Channel);
    Report["notReadBack"] = NotReadBack;

    // The success line is only for text mode and a full read-back; JSON readers find the same in
    // "written" and "notReadBack".
    if (!Console.Json() && Differing.empty())
        Console.Print(QStringLiteral("Wrote the codes of %1 to card %2 (%3); what it held "
                                     "before is in %4")
                          .arg(WrittenText(Run))
                          .arg(Card.Index)
                          .arg(QString::fromStdString(Card.Text()), Backup));
    // E.g. two channels not reading back give "2 channels of card 1 did not read back as written;
    // ...", with a failure status though the report says written.
    if (!Differing.empty())
        return Console.Fail(
            QStringLiteral("%1 of card %2 did not read back as "
                           "written; what it held before is in %3")
                .arg(cardtext::Counted(static_cast<qsizetype>(Differing.size()), "channel"))
                .arg(Card.Index)
                .arg(Backup));
    return esSuccess;
}
