/*
 * Implements the zero command: it visits each channel in turn, reads its range and sets it to that
 * range's zero point, then reads back the code written. A channel that reports TESSAO_E_NO_RANGE
 * is noted and skipped. Any other failure ends the command through Console.Fail before anything is
 * printed, even for channels already zeroed. The results are gathered during the loop and printed
 * afterwards, either as JSON or as lines of text.
 */
#include "zerocommand.h"

#include "tessout/outputsteps.h"

#include <QJsonArray>

#include <tessao.h>

QString TZeroCommand::Summary() const
{
    return QStringLiteral("Set every channel that has a range to its zero point.");
}

QList<TArgument> TZeroCommand::Arguments() const { return {CardArgument()}; }

int TZeroCommand::Run(const QCommandLineParser &, const QStringList &Arguments,
                      TConsole &Console) const
{
    int Status = esSuccess;
    const auto Card = OpenCard(Arguments[0], Console, Status);
    if (!Card)
        return Status;
    QJsonArray Zeroed;
    QJsonArray LeftAlone;
    QStringList Lines;
    for (int Channel = 0; Channel < Card->Channels(); ++Channel) {
        int Result = TESSAO_OK;
        const auto Range = Card->Range(Channel, Result);
        // Only this one error is skipped. Any other failure leaves Range empty and ends the
        // command at the check below.
        if (Result == TESSAO_E_NO_RANGE) {
            LeftAlone.append(Channel);
            continue;
        }
        unsigned Code = 0;
        if (!Range || Card->Set(Channel, Range->Zero) != TESSAO_OK
            || Card->WrittenCode(Channel, Code) != TESSAO_OK)
            return Console.Fail(Card->Error());
        Zeroed.append(OutputJson(Channel, *Range, Range->Zero, Code));
        Lines << OutputText(Channel, Range->Zero, Range->Unit, Code);
    }
    // The output is held back until every channel has succeeded, so a failure partway through
    // prints only the error.
    if (Console.Json())
        Console.PrintJson(QJsonObject{{"zeroed", Zeroed}, {"leftAlone", LeftAlone}});
    else
        for (const QString &Line : Lines)
            Console.Print(Line);
    // The notes about skipped channels go through Message after the main output, and any skipped
    // channel turns the exit status into a failure.
    for (const auto Channel : LeftAlone)
        Console.Message(QStringLiteral("channel %1 left alone: its range byte names no range")
                            .arg(Channel.toInt()));
    return LeftAlone.isEmpty() ? esSuccess : esFailure;
}
