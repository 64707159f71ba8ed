#pragma once
// What tesscal verify and tesscal auto --verify share: the run's prompts and
// progress on the console, the document the JSON and the certificate are
// made of, the certificate's file, and the history line of a verification.

#include "tesscal/verifyoptions.h"

#include "cardaccess/carditem.h"
#include "cmdline/console.h"

#include <QJsonObject>
#include <QString>

#include <chrono>

class TInterruptWatcher;
class TVerifyRun;

namespace verifysteps {

// Connects the run's prompts (answered on standard input, Ctrl+C ending the
// wait), notices and progress to the console. InputEnded gets the prompt at
// which standard input ended.
void Attach(TVerifyRun &Run, TConsole &Console, const TInterruptWatcher &Watcher,
            QString &InputEnded);
// card, time (UTC), program, meter, settleMs, average, points, tolerance,
// fields.
QJsonObject Header(const TCardItem &Card, const QString &Meter, const TVerifyOptions &Options,
                   std::chrono::milliseconds Settle, int Average);
// Prints the run's table, unless the console speaks JSON.
void PrintTable(const TVerifyRun &Run, const QString &Title, TConsole &Console);
// "all 15 channels within 2 codes", "channels 3, 7 outside 2 codes".
QString Verdict(const TVerifyRun &Run);
// Writes the certificate when one is asked for, and names it in Document
// ("report"); Kind ("verify", "trim") goes into a default name. False after
// saying why it could not be written.
bool WriteCertificate(QJsonObject &Document, const TVerifyOptions &Options, const TCardItem &Card,
                      const QString &Kind, TConsole &Console);
// One line in the card's history: What ("verify", "verify as found"), the
// channels, the verdict and the certificate.
void AddHistory(const TCardItem &Card, const QString &What, const TVerifyRun &Run,
                const QString &Report, TConsole &Console);

} // namespace verifysteps
