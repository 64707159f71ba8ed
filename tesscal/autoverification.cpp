/*
 * Wraps the optional verification that auto runs around its trim. Options and Read add and check
 * --verify and its options. The constructor joins the trim's measuring options with the
 * verification's points and tolerance. AsFound and AsLeft each run one TVerifyRun through Verify,
 * and Complete folds both runs into the report, writes the certificate and records the history.
 * AsFound must run first: it keeps the meter identity for the header, and without its run Complete
 * writes no certificate or history.
 */
#include "autoverification.h"

#include "tesscal/verifysteps.h"

#include "cmdline/interruptwatcher.h"
#include "scpi/scpicancelled.h"
#include "verify/verifyreport.h"

namespace {

const QString VerifyFlag = QStringLiteral("verify");

} // namespace

QList<QCommandLineOption> TAutoVerification::Options()
{
    QList<QCommandLineOption> Options{
        {VerifyFlag,
         QStringLiteral("Verify the outputs before the trim (as found) and after the write (as "
                        "left), as 'tesscal verify' does; the options below go with it.")}};
    Options.append(TVerifyOptions::Options());
    return Options;
}

bool TAutoVerification::Read(const QCommandLineParser &Parser,
                             std::optional<TVerifyOptions> &Options, TConsole &Console, int &Status)
{
    if (!Parser.isSet(VerifyFlag)) {
        // --report alone is refused, since only a verification yields a certificate.
        if (Parser.isSet(QStringLiteral("report"))) {
            Status = Console.UsageError(
                QStringLiteral("--report needs --verify: the certificate is of the verification"));
            return false;
        }
        return true;
    }
    Options = TVerifyOptions::Read(Parser, Console, Status);
    return Options.has_value();
}

TAutoVerification::TAutoVerification(const TCardItem &Card, TScpiMeter &Meter,
                                     TVerifyRun::TOptions Run, TVerifyOptions Options,
                                     TInterruptWatcher &Watcher, TConsole &Console)
    : FCard(Card), FMeter(Meter), FRunOptions(std::move(Run)), FOptions(std::move(Options)),
      FWatcher(Watcher), FConsole(Console)
{
    // The points and tolerance from the --verify options replace whatever the trim's options
    // carried.
    FRunOptions.Points = FOptions.Points;
    FRunOptions.Tolerance = FOptions.Tolerance;
}

TAutoVerification::~TAutoVerification() = default;

std::optional<int> TAutoVerification::AsFound(const QString &Meter)
{
    FMeterIdentity = Meter;
    return Verify(FFound, QStringLiteral("as found"));
}

int TAutoVerification::AsLeft()
{
    if (const std::optional<int> Ended = Verify(FLeft, QStringLiteral("as left")))
        return *Ended;
    // A finished but failed as-left run is a failure with its verdict, after its table was
    // printed.
    if (!FLeft->Passed())
        return FConsole.Fail(QStringLiteral("as left: %1").arg(verifysteps::Verdict(*FLeft)));
    return esSuccess;
}

std::optional<int> TAutoVerification::Verify(std::unique_ptr<TVerifyRun> &Run, const QString &What)
{
    // Each call replaces the run held in FFound or FLeft, which keeps the result for Complete
    // after this call.
    Run = std::make_unique<TVerifyRun>(FCard.CardBase, FCard.CalBase, FMeter, FRunOptions);
    QObject::connect(&FWatcher, &TInterruptWatcher::Interrupt, Run.get(), &TVerifyRun::RequestStop);
    QString InputEnded;
    verifysteps::Attach(*Run, FConsole, FWatcher, InputEnded);
    // A problem reading the card ends the command as a usage error, before anything is measured.
    if (const QString Problem = Run->ReadCard(); !Problem.isEmpty())
        return FConsole.UsageError(Problem);
    // Starts as Stopped, so a cancelled meter operation, caught and ignored, is handled as a stop
    // below.
    TVerifyRun::Outcome Outcome = TVerifyRun::Outcome::Stopped;
    try {
        Outcome = Run->Measure();
    } catch (const TScpiCancelled &) {
    }
    FConsole.EndProgress();
    const QString Left = QStringLiteral("the outputs verified are at their zero points");
    if (Outcome == TVerifyRun::Outcome::Stopped && !InputEnded.isEmpty() && !FWatcher.Poll()) {
        FConsole.Prompt(QStringLiteral("\n"));
        return FConsole.Fail(QStringLiteral("standard input ended at the prompt \"%1\" of the "
                                            "verification %2; %3")
                                 .arg(InputEnded, What, Left));
    }
    if (Outcome == TVerifyRun::Outcome::Stopped || FWatcher.Poll()) {
        FConsole.Message(QStringLiteral("stopped in the verification %1; %2").arg(What, Left));
        return FWatcher.ExitStatus();
    }
    verifysteps::PrintTable(*Run, QStringLiteral("Verification %1:").arg(What), FConsole);
    return std::nullopt;
}

int TAutoVerification::Complete(QJsonObject &Report)
{
    const QJsonObject Header = verifysteps::Header(FCard, FMeterIdentity, FOptions,
                                                   FRunOptions.Settle, FRunOptions.Average);
    // Keys the report already holds keep their values; only missing header keys are added.
    for (auto Entry = Header.begin(); Entry != Header.end(); ++Entry)
        if (!Report.contains(Entry.key()))
            Report.insert(Entry.key(), Entry.value());
    if (FFound)
        Report["asFound"] = TVerifyReport::Json(*FFound);
    if (FLeft)
        Report["asLeft"] = TVerifyReport::Json(*FLeft);
    // Without an as-found run there is nothing to certify, and no certificate or history is
    // written.
    if (!FFound)
        return esSuccess;
    const bool Certified = verifysteps::WriteCertificate(Report, FOptions, FCard, "trim", FConsole);
    // The certificate's path is read back from the report; it is empty when no "report" key was
    // set.
    const QString Certificate = Report["report"].toString();
    verifysteps::AddHistory(FCard, QStringLiteral("verify as found"), *FFound, Certificate,
                            FConsole);
    if (FLeft)
        verifysteps::AddHistory(FCard, QStringLiteral("verify as left"), *FLeft, Certificate,
                                FConsole);
    // A missing certificate fails the command even when both verifications passed.
    return Certified ? esSuccess : esFailure;
}
