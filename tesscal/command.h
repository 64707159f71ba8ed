#pragma once
// One sub-command of tesscal: its name, its one-line summary, its arguments
// and options for the command line and its help, and what it does. What
// several commands need (reading a card with a progress line, describing
// a card or a changed byte) is here too.

#include "calibration/calblock.h"
#include "calibration/calchange.h"
#include "calibration/calhistory.h"
#include "calibration/carditem.h"
#include "calibration/cardlock.h"
#include "tesscal/console.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct TArgument {
    QString Name; // "CARD", "FILE"
    QString Description;
    bool Optional = false;
};

class TCommand {
public:
    virtual ~TCommand() = default;

    virtual QString Name() const = 0;
    virtual QString Summary() const = 0;
    virtual QList<TArgument> Arguments() const = 0;
    virtual QList<QCommandLineOption> Options() const { return {}; }
    // The options among Options() that must be given: their synopsis has no
    // brackets.
    virtual QStringList RequiredOptions() const { return {}; }

    // Runs with the command's arguments (the command's name taken off),
    // whose count is already checked; returns the exit status.
    virtual int Run(const QCommandLineParser &Parser, const QStringList &Arguments,
                    TConsole &Console) const = 0;

    // "1 byte", "3 bytes": Noun with an s unless Count is 1.
    static QString Counted(qsizetype Count, const QString &Noun);

protected:
    // The card Text names; none after reporting why, with the exit status
    // in Status (a usage error when Text cannot name a card at all).
    static std::optional<TCardItem> SelectCard(const QString &Text, TConsole &Console, int *Status);
    // The card's lock, taken without waiting: exclusive to write, shared to
    // read. None after reporting who holds it, with the exit status in
    // Status. A reader goes on, without the lock, when no lock file can be
    // used; a writer does not.
    static std::optional<TCardLock> LockCard(const TCardItem &Card, TCardLock::TMode Mode,
                                             TConsole &Console, int *Status);
    // The card's history (and beside it the mark of a write in progress).
    static TCalHistory History(const TCardItem &Card);
    // Says on standard error that the last write to the card was
    // interrupted, and what to restore, when its write marker is there.
    static void TellInterruptedWrite(const TCardItem &Card, TConsole &Console);
    // Whether this user may write the card's registers; why not otherwise.
    static bool CanWrite(const TCardItem &Card, QString *Why);
    // The card's whole calibration block, with a progress line.
    static TCalBlock ReadCard(const TCardItem &Card, TConsole &Console);
    // Saves the card's block as a backup to Path, or to the default place
    // when Path is empty; the path written, or empty after reporting why not.
    static QString SaveBackup(const TCardItem &Card, const TCalBlock &Block, const QString &Path,
                              TConsole &Console);
    // The card as JSON.
    static QJsonObject CardJson(const TCardItem &Card);
    // "ch 1  range 2 (0-10V)  zero byte", "ch 1  range byte"
    static QString PlaceText(const TCalChange &Change);
    // "ch 1  range 2 (0-10V)  zero byte 12 -> 14 (code 12 -> 14)"
    static QString ChangeText(const TCalChange &Change);
    static QJsonObject ChangeJson(const TCalChange &Change);
    static QJsonArray ChangesJson(const QList<TCalChange> &Changes);
};
