#include "cardsteps.h"

#include "cardaccess/calregisters.h"
#include "cardaccess/cardselection.h"
#include "cardaccess/writemarker.h"
#include "tessbus/statefolder.h"
#include "tesscal/backupfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the effective user may open Path for writing; why not otherwise.
bool Writable(const QString &Path, QString *Why)
{
    if (faccessat(AT_FDCWD, QFile::encodeName(Path).constData(), W_OK, AT_EACCESS) == 0)
        return true;
    *Why = QStringLiteral("%1: %2").arg(Path, QString::fromLocal8Bit(strerror(errno)));
    return false;
}

} // namespace

namespace cardsteps {

std::optional<TCardItem> SelectCard(const QString &Text, TConsole &Console, int *Status)
{
    std::string Error;
    if (!TCardSelection::IsCardText(Text.toStdString())) {
        *Status = Console.UsageError(
            QStringLiteral("'%1' is neither a card index nor BASE:CALBASE").arg(Text));
        return std::nullopt;
    }
    auto Card = TCardSelection::Find(Text.toStdString(), &Error);
    if (!Card)
        *Status = Console.Fail(QString::fromStdString(Error));
    else
        TellInterruptedWrite(*Card, Console);
    return Card;
}

std::optional<TCardLock> LockCard(const TCardItem &Card, TCardLock::TMode Mode, TConsole &Console,
                                  int *Status)
{
    const bool Writer = Mode == TCardLock::lmExclusive;
    const QString Name
        = QStringLiteral("card %1 (%2)").arg(Card.Index).arg(QString::fromStdString(Card.Text()));
    TCardLock Lock;
    std::string Reason;
    const TCardLock::TResult Result = Lock.Take(Card, Mode, "tesscal", &Reason);
    const QString Why = QString::fromStdString(Reason);
    switch (Result) {
    case TCardLock::lrTaken:
        return Lock;
    case TCardLock::lrBusy:
        *Status = Console.Fail(QStringLiteral("%1 is in use by %2; %3")
                                   .arg(Name, Why,
                                        Writer ? QStringLiteral("nothing written")
                                               : QStringLiteral("try again when it is done")));
        return std::nullopt;
    case TCardLock::lrFailed:
        break;
    }
    if (Writer) {
        *Status = Console.Fail(
            QStringLiteral("%1 cannot be locked against other programs: %2; nothing written")
                .arg(Name, Why));
        return std::nullopt;
    }
    Console.Message(
        QStringLiteral("%1 cannot be locked against other programs (%2); reading it anyway")
            .arg(Name, Why));
    return Lock;
}

TCalHistory History(const TCardItem &Card)
{
    return TCalHistory(QString::fromStdString(tessbus::StateDirectory()), Card);
}

void TellInterruptedWrite(const TCardItem &Card, TConsole &Console)
{
    if (const auto Left = TWriteMarker(History(Card).MarkerPath().toStdString()).Find())
        Console.Message(QStringLiteral("card %1 (%2): %3")
                            .arg(Card.Index)
                            .arg(QString::fromStdString(Card.Text()),
                                 QString::fromStdString(TWriteMarker::Notice(*Left))));
}

// The driver cannot say whether a write reaches the card: it keeps a
// simulated card whose state file it may not write in memory, and drops the
// writes to a real card whose resource file it may not write, so neither a
// write nor a read-back in this process would tell. The files it would
// write are asked instead.
bool CanWrite(const TCardItem &Card, QString *Why)
{
    if (!Card.CalBlockFile.empty())
        // Calibration and range bytes all lie behind base address register 3.
        return Writable(QString::fromStdString(Card.CalBlockFile), Why);
    const QString Folder = QString::fromStdString(tessbus::StateDirectory());
    if (Folder.isEmpty()) {
        *Why = QStringLiteral("the driver keeps its registers in memory only, as no state folder "
                              "can be named (set TESSDRV_STATE_DIR or HOME)");
        return false;
    }
    const QString State = Folder + "/"
        + QString::fromStdString(tessbus::StateFileName(Card.Model->DeviceID, Card.CardBase,
                                                        Card.CalBase));
    struct stat Info {};
    // A card not yet used has no state file: the driver makes it in the folder.
    if (lstat(QFile::encodeName(State).constData(), &Info) != 0 && errno == ENOENT)
        return !QFileInfo::exists(Folder) || Writable(Folder, Why);
    return Writable(State, Why);
}

TCalBlock ReadCard(const TCardItem &Card, TConsole &Console)
{
    return TCalBlock::Read(TCalRegisters(Card.CardBase, Card.CalBase), Card.LastChannel + 1,
                           Console.Progress(QStringLiteral("Reading card %1").arg(Card.Index)));
}

QString SaveBackup(const TCardItem &Card, const TCalBlock &Block, const QString &Path,
                   TConsole &Console)
{
    const QString Target = Path.isEmpty() ? TBackupFile::DefaultPath(Card) : Path;
    if (Target.isEmpty()) {
        Console.Message(QStringLiteral(
            "no state folder can be named for the backup (set TESSDRV_STATE_DIR or HOME)"));
        return {};
    }
    QString Error;
    if (!TBackupFile::OfCard(Card, Block).Save(Target, &Error)) {
        Console.Message(Error);
        return {};
    }
    return Target;
}

} // namespace cardsteps
