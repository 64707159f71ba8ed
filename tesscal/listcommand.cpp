#include "listcommand.h"

#include "cardaccess/backendinuse.h"
#include "cardaccess/cardselection.h"
#include "tesscal/cardtext.h"

#include <QJsonArray>

QString TListCommand::Summary() const
{
    return QStringLiteral("List the cards: index, Calib's entry, model and channels.");
}

int TListCommand::Run(const QCommandLineParser &, const QStringList &, TConsole &Console) const
{
    std::string Error;
    const std::vector<TCardItem> Cards = TCardSelection::Cards(&Error);
    if (Cards.empty()) {
        // A script reading the JSON gets an empty list, and the status says why.
        if (Console.Json())
            Console.PrintJson(QJsonArray());
        return Console.Fail(QString::fromStdString(Error));
    }
    // Without a configuration the simulation is the default and goes
    // without saying; with one, a mistake may have put it in use.
    const QString Config = QString::fromStdString(TBackendInUse::Current().ConfigFile());
    if (Cards.front().Simulated && !Config.isEmpty())
        Console.Message(QStringLiteral("the cards are simulated: the driver's configuration %1 "
                                       "selects no real boards (tessdrv-info tells why)")
                            .arg(Config));
    if (Console.Json()) {
        QJsonArray Array;
        for (const TCardItem &Card : Cards)
            Array.append(cardtext::CardJson(Card));
        Console.PrintJson(Array);
        return esSuccess;
    }
    for (const TCardItem &Card : Cards)
        Console.Print(QStringLiteral("%1  %2  %3  %4 channels")
                          .arg(Card.Index, 3)
                          .arg(QString::fromStdString(Card.Text()), -22)
                          .arg(QString::fromLatin1(Card.Model->Name), -12)
                          .arg(Card.LastChannel + 1));
    return esSuccess;
}
