#include "listcommand.h"

#include "tesscal/cardselection.h"

#include <QJsonArray>

QString TListCommand::Summary() const
{
    return QStringLiteral("List the cards: index, Calib's entry, model and channels.");
}

int TListCommand::Run(const QCommandLineParser &, const QStringList &, TConsole &Console) const
{
    QString Error;
    const QList<TCardItem> Cards = TCardSelection::Cards(&Error);
    if (Cards.isEmpty())
        return Console.Fail(Error);
    if (Console.Json()) {
        QJsonArray Array;
        for (const TCardItem &Card : Cards)
            Array.append(CardJson(Card));
        Console.PrintJson(Array);
        return esSuccess;
    }
    for (const TCardItem &Card : Cards)
        Console.Print(QStringLiteral("%1  %2  %3  %4 channels")
                          .arg(Card.Index, 3)
                          .arg(Card.Text(), -22)
                          .arg(QString::fromLatin1(Card.Model->Name), -12)
                          .arg(Card.LastChannel + 1));
    return esSuccess;
}
