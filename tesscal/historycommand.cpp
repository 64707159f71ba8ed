/*
 * Runs the history sub-command: selects the card, reads its calibration history from the driver's
 * state directory, and prints each entry as JSON or as one line of time, author and change. A
 * history that cannot be read is a failure, while an empty one is reported with success.
 */
#include "historycommand.h"

#include "cardaccess/calhistory.h"
#include "cardaccess/cardselection.h"
#include "tessbus/statefolder.h"
#include "tesscal/cardsteps.h"
#include "tesscal/cardtext.h"

#include <QJsonArray>

QString THistoryCommand::Summary() const
{
    return QStringLiteral("Show every calibration code that Calib or tesscal changed on a card.");
}

QList<TArgument> THistoryCommand::Arguments() const
{
    return {{"CARD", QStringLiteral("The card: its index or BASE:CALBASE.")}};
}

int THistoryCommand::Run(const QCommandLineParser &, const QStringList &Arguments,
                         TConsole &Console) const
{
    // Starts as esFailure; SelectCard overwrites it when it reports why no card was found.
    int Status = esFailure;
    const auto Card = cardsteps::SelectCard(Arguments.at(0), Console, &Status);
    if (!Card)
        return Status;
    const TCalHistory History(QString::fromStdString(tessbus::StateDirectory()), *Card);
    QList<TCalHistory::TEntry> Entries;
    QString Error;
    if (!History.Read(&Entries, &Error))
        return Console.Fail(Error);

    if (Console.Json()) {
        QJsonArray Array;
        for (const TCalHistory::TEntry &Entry : Entries) {
            QJsonObject Object = cardtext::ChangeJson(Entry.Change);
            // Each entry's JSON is the change's own JSON with its time and author added.
            Object.insert("time", Entry.Time.toString(Qt::ISODateWithMs));
            Object.insert("by", Entry.By);
            Array.append(Object);
        }
        Console.PrintJson(QJsonObject{
            {"card", cardtext::CardJson(*Card)}, {"file", History.FilePath()}, {"entries", Array}});
        return esSuccess;
    }
    if (Entries.isEmpty()) {
        Console.Print(QStringLiteral("No calibration history for card %1 (%2) in %3")
                          .arg(Card->Index)
                          .arg(QString::fromStdString(Card->Text()), History.FilePath()));
        return esSuccess;
    }
    // By is padded to eight characters so the changes line up; a longer name is not cut.
    for (const TCalHistory::TEntry &Entry : Entries)
        Console.Print(QStringLiteral("%1  %2  %3")
                          .arg(Entry.Time.toString(Qt::ISODateWithMs), Entry.By.leftJustified(8),
                               cardtext::ChangeText(Entry.Change)));
    return esSuccess;
}
