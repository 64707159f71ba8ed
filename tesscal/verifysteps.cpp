/*
 * Builds the steps a verification shares between commands. Attach hands the run its console
 * callbacks before it runs. Header and the run's results feed the JSON document, and
 * WriteCertificate writes that document as a PDF, adding the file's absolute path under "report"
 * only when the write succeeds. PrintTable, Verdict and AddHistory read the finished run's
 * results, and the last appends one line to the card's calibration history. A default certificate
 * path comes from the state folder, numbered when the name is taken.
 */
#include "verifysteps.h"

#include "tesscal/cardsteps.h"
#include "tesscal/cardtext.h"
#include "tesscal/terminalline.h"
#include "verify/certificate.h"
#include "verify/verifyreport.h"
#include "verify/verifyrun.h"

#include "cmdline/interruptwatcher.h"
#include "tessbus/statefolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

// Joins the numbers with ", ": {3, 7} gives "3, 7", and an empty list gives an empty string.
QString ChannelNumbers(const std::vector<int> &Channels)
{
    QStringList Texts;
    for (const int Channel : Channels)
        Texts << QString::number(Channel);
    return Texts.join(", ");
}

// reports/<stem>-<time>-<kind>.pdf in the state folder, numbered when taken
// (a dangling link counts as taken: the writer would follow it).
QString DefaultReportPath(const TCardItem &Card, const QString &Kind, QString *Error)
{
    // An empty state directory means none could be named. Error then says why, and the empty path
    // tells WriteCertificate to give up.
    const QString State = QString::fromStdString(tessbus::StateDirectory());
    if (State.isEmpty()) {
        *Error = QStringLiteral("no state folder can be named (set TESSDRV_STATE_DIR or HOME)");
        return {};
    }
    const QString Folder = State + "/reports";
    // mkpath also succeeds when the folder already exists, so only a real failure stops here.
    if (!QDir().mkpath(Folder)) {
        *Error = QStringLiteral("cannot make the folder %1").arg(Folder);
        return {};
    }
    // The time has one-second resolution, so two certificates of one card and kind in the same
    // second share a stem, and the loop below numbers the second one.
    const QString Stem = QStringLiteral("%1/%2-%3-%4")
                             .arg(Folder, QString::fromStdString(Card.Stem()),
                                  QDateTime::currentDateTimeUtc().toString("yyyyMMdd'T'HHmmss'Z'"),
                                  Kind);
    QString Path = Stem + ".pdf";
    // Numbering starts at 2. If Stem.pdf is taken, the next try is Stem-2.pdf, then Stem-3.pdf.
    // isSymLink catches a link whose target is missing, which exists() reports as absent.
    for (int Number = 2; QFileInfo(Path).exists() || QFileInfo(Path).isSymLink(); ++Number)
        Path = QStringLiteral("%1-%2.pdf").arg(Stem).arg(Number);
    return Path;
}

} // namespace

namespace verifysteps {

void Attach(TVerifyRun &Run, TConsole &Console, const TInterruptWatcher &Watcher,
            QString &InputEnded)
{
    Run.AskConnect = TTerminalLine::ConnectPrompt(Console, Watcher, InputEnded);
    // The lambda holds Console by reference, so the console must outlive every notice the run
    // sends.
    Run.Notice = [&Console](const QString &Text) { Console.Message(Text); };
    Run.Progress = Console.ProgressText();
}

QJsonObject Header(const TCardItem &Card, const QString &Meter, const TVerifyOptions &Options,
                   std::chrono::milliseconds Settle, int Average)
{
    // time is when this header is built, in UTC ISO form. settleMs carries the settle time as a
    // whole count of milliseconds.
    return {{"card", cardtext::CardJson(Card)},
            {"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
            {"program",
             QStringLiteral("%1 %2").arg(QCoreApplication::applicationName(),
                                         QCoreApplication::applicationVersion())},
            {"meter", Meter},
            {"settleMs", static_cast<qint64>(Settle.count())},
            {"average", Average},
            {"points", Options.Points},
            {"tolerance", Options.Tolerance.Text()},
            {"fields", Options.Fields}};
}

void PrintTable(const TVerifyRun &Run, const QString &Title, TConsole &Console)
{
    // A JSON console gets nothing here, not even the title.
    if (Console.Json())
        return;
    if (!Title.isEmpty())
        Console.Print(Title);
    for (const QString &Line : TVerifyReport::Table(Run.Results()))
        Console.Print(Line);
    // Elapsed is in milliseconds, shown as seconds with one decimal: 12345 ms prints as "12.3 s".
    Console.Print(QStringLiteral("%1 readings in %2 s; %3")
                      .arg(Run.Readings())
                      .arg(static_cast<double>(Run.Elapsed().count()) / 1000.0, 0, 'f', 1)
                      .arg(Verdict(Run)));
}

QString Verdict(const TVerifyRun &Run)
{
    std::vector<int> Failed;
    for (const TChannelVerify &Channel : Run.Results())
        if (!Channel.Passed)
            Failed.push_back(Channel.Channel);
    const QString Tolerance = Run.Options().Tolerance.Text();
    // An empty result list also leaves Failed empty, so it must be caught before the pass branch,
    // which would otherwise report a pass.
    if (Run.Results().empty())
        return QStringLiteral("FAIL: no channel verified");
    // Up to four passed channels are named, one as "channel 3" and several as "channels 3, 7".
    // Five or more give "all N channels", where N counts the channels verified, not the card's
    // total.
    if (Failed.empty()) {
        std::vector<int> Passed;
        for (const TChannelVerify &Channel : Run.Results())
            Passed.push_back(Channel.Channel);
        // A few channels by name, a whole card by count.
        return QStringLiteral("PASS: %1 within %2")
            .arg(Passed.size() <= 4
                     ? (Passed.size() == 1 ? "channel " : "channels ") + ChannelNumbers(Passed)
                     : QStringLiteral("all %1 channels").arg(Passed.size()),
                 Tolerance);
    }
    // The failed channels are always named, however many there are, e.g. "FAIL: channel 7 outside
    // ...".
    return QStringLiteral("FAIL: %1 %2 outside %3")
        .arg(Failed.size() == 1 ? "channel" : "channels", ChannelNumbers(Failed), Tolerance);
}

bool WriteCertificate(QJsonObject &Document, const TVerifyOptions &Options, const TCardItem &Card,
                      const QString &Kind, TConsole &Console)
{
    // No --report means no certificate is wanted, which counts as success.
    if (Options.Report.isEmpty())
        return true;
    QString Error;
    const QString Path = Options.Report == TVerifyOptions::ReportInStateFolder
        ? DefaultReportPath(Card, Kind, &Error)
        : Options.Report;
    if (Path.isEmpty()) {
        Console.Message(QStringLiteral("no certificate written: %1").arg(Error));
        return false;
    }
    // The path goes into the document before writing so the certificate names its own file. It is
    // taken out again on failure, so Document names no file that was not written.
    Document["report"] = QFileInfo(Path).absoluteFilePath();
    if (!TCertificate(Document).Write(Path, &Error)) {
        Document.remove("report");
        Console.Message(QStringLiteral("no certificate written: %1").arg(Error));
        return false;
    }
    Console.Message(QStringLiteral("certificate written to %1").arg(Path));
    return true;
}

void AddHistory(const TCardItem &Card, const QString &What, const TVerifyRun &Run,
                const QString &Report, TConsole &Console)
{
    // Worst keeps the signed deviation with the largest magnitude: -3.1 and 2.4 give -3.1, printed
    // as "-3.10codes". No results leave 0, printed as "+0.00codes".
    double Worst = 0;
    for (const TChannelVerify &Channel : Run.Results())
        if (std::fabs(Channel.WorstCodes) > std::fabs(Worst))
            Worst = Channel.WorstCodes;
    std::vector<int> Channels;
    for (const TChannelVerify &Channel : Run.Results())
        Channels.push_back(Channel.Channel);
    // Spaces are removed from the channel list and the tolerance text so each field stays one
    // key=value token, e.g. ch=3,7.
    QString Line = QStringLiteral("%1 ch=%2 points=%3 tolerance=%4 %5 worst=%6")
                       .arg(What, ChannelNumbers(Channels).remove(' '))
                       .arg(Run.Options().Points)
                       .arg(Run.Options().Tolerance.Text().remove(' '),
                            Run.Passed() ? QStringLiteral("PASS") : QStringLiteral("FAIL"),
                            QString::asprintf("%+.2fcodes", Worst));
    if (!Report.isEmpty())
        Line += " report=" + Report;
    QString Error;
    // A failed history write is only reported. The caller learns nothing of it, since nothing is
    // returned.
    if (!cardsteps::History(Card).AppendNote(Line, QStringLiteral("tesscal"), &Error))
        Console.Message(
            QStringLiteral("the calibration history could not be written: %1").arg(Error));
}

} // namespace verifysteps
