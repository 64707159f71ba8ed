/*
 * Runs tessout set. The channel and value are parsed before the card is opened, so a typo gives a
 * usage error without touching the card. The command then reads the channel's range to settle the
 * value's unit, writes the value through the calibration, and reports the code the library wrote.
 */
#include "setcommand.h"

#include "tessout/outputsteps.h"
#include "tessout/valuetext.h"

#include <tessao.h>

QString TSetCommand::Summary() const
{
    return QStringLiteral("Set a channel to a value through the card's calibration.");
}

QList<TArgument> TSetCommand::Arguments() const
{
    return {CardArgument(),
            {"CH", "The channel, counted from 0."},
            {"VALUE",
             "A number with an optional unit: 2.5, 2.5V, 250mV, -1.5V, 12mA. A bare "
             "number is in the unit of the channel's range; volts on a 4-20mA channel "
             "and milliamperes on a voltage range are refused."}};
}

int TSetCommand::Run(const QCommandLineParser &, const QStringList &Arguments,
                     TConsole &Console) const
{
    int Status = esSuccess;
    const auto Channel = ChannelArgument(Arguments[1], Console, Status);
    if (!Channel)
        return Status;
    QString Error;
    const auto Value = TValueText::Parse(Arguments[2], Error);
    if (!Value)
        return Console.UsageError(Error);
    const auto Card = OpenCard(Arguments[0], Console, Status);
    if (!Card)
        return Status;
    const auto Range = ChannelRange(*Card, *Channel, Console, Status);
    if (!Range)
        return Status;
    // The range decides the unit: "250mV" on a voltage range gives 0.25, while "12mA" there fails
    // and names the channel.
    const auto Number = Value->In(Range->Unit, Error);
    if (!Number)
        return Console.Fail(QStringLiteral("channel %1: %2").arg(*Channel).arg(Error));
    unsigned Code = 0;
    // WrittenCode reads back the code that Set chose, for the report. A failure in either call
    // ends the command with the library's message.
    if (Card->Set(*Channel, *Number) != TESSAO_OK || Card->WrittenCode(*Channel, Code) != TESSAO_OK)
        return Console.Fail(Card->Error());
    if (Console.Json())
        Console.PrintJson(OutputJson(*Channel, *Range, *Number, Code));
    else
        Console.Print(OutputText(*Channel, *Number, Range->Unit, Code));
    return esSuccess;
}
