#pragma once
// tesscal auto --verify: the card's outputs verified before the trim (as
// found) and after the write (as left), in the same run with the same
// meter, and the certificate of both with the trim's codes and backup.

#include "tesscal/verifyoptions.h"

#include "cardaccess/carditem.h"
#include "cmdline/console.h"
#include "verify/verifyrun.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QJsonObject>

#include <memory>
#include <optional>

class TInterruptWatcher;
class TScpiMeter;

class TAutoVerification {
public:
    // --verify, and the options of the verification and its certificate.
    static QList<QCommandLineOption> Options();
    // The options when --verify is given; none without it. False after a
    // usage error (--report without --verify among them), its status in
    // Status.
    static bool Read(const QCommandLineParser &Parser, std::optional<TVerifyOptions> &Options,
                     TConsole &Console, int &Status);

    // Run: the trim's channels, route, settle and averaging.
    TAutoVerification(const TCardItem &Card, TScpiMeter &Meter, TVerifyRun::TOptions Run,
                      TVerifyOptions Options, TInterruptWatcher &Watcher, TConsole &Console);
    ~TAutoVerification();
    TAutoVerification(const TAutoVerification &) = delete;
    TAutoVerification &operator=(const TAutoVerification &) = delete;

    // Verifies the card as found; the exit status when the run must end
    // here (a stop, or standard input ended at a prompt; a meter fault
    // throws TScpiError as the trim's does, the outputs back at zero).
    std::optional<int> AsFound(const QString &Meter);
    // Verifies the card as left; a failure's status when a channel is
    // outside the tolerance or the run could not finish.
    int AsLeft();
    // Adds the verifications and the certificate's fields to Report and
    // writes the certificate; a failure's status when it could not be.
    int Complete(QJsonObject &Report);

private:
    std::optional<int> Verify(std::unique_ptr<TVerifyRun> &Run, const QString &What);

    const TCardItem &FCard;
    TScpiMeter &FMeter;
    TVerifyRun::TOptions FRunOptions;
    TVerifyOptions FOptions;
    TInterruptWatcher &FWatcher;
    TConsole &FConsole;
    QString FMeterIdentity;
    std::unique_ptr<TVerifyRun> FFound;
    std::unique_ptr<TVerifyRun> FLeft;
};
