/*
 * Helpers shared by tessout's commands. Each one reports a failure through the console and sets
 * the caller's Status instead of throwing, so a command's Run can return at once with Status as
 * its exit code. ChannelArgument and OpenCard come first, then ChannelRange, which needs the open
 * card. ValueText formats the value for OutputText.
 */
#include "outputsteps.h"

TArgument CardArgument()
{
    return {"CARD",
            "The card: its index as 'tesscal list' prints it, its two addresses "
            "(E800:EC00) or a real board's PCI address (pci:0000:05:00.0)."};
}

std::optional<int> ChannelArgument(const QString &Text, TConsole &Console, int &Status)
{
    bool Ok = false;
    // toInt fails on "3.5", "x" or empty text. A negative number parses but is refused below, so
    // "-1" gives a usage error. No upper bound is checked here.
    const int Channel = Text.toInt(&Ok);
    if (Ok && Channel >= 0)
        return Channel;
    Status = Console.UsageError(
        QStringLiteral("'%1' is not a channel: give its number, counted from 0").arg(Text));
    return std::nullopt;
}

std::unique_ptr<TCardOutputs> OpenCard(const QString &Name, TConsole &Console, int &Status)
{
    QString Error;
    auto Card = TCardOutputs::Open(Name, Error);
    if (!Card)
        Status = Console.Fail(Error);
    return Card;
}

std::optional<TChannelRange> ChannelRange(const TCardOutputs &Card, int Channel, TConsole &Console,
                                          int &Status)
{
    // Result receives the library's status but is not read further: the optional alone decides,
    // and the message comes from Card.Error().
    int Result = 0;
    const auto Range = Card.Range(Channel, Result);
    if (!Range)
        Status = Console.Fail(Card.Error());
    return Range;
}

QString ValueText(double Value, const QString &Unit)
{
    // Four decimals are always shown, so 0.00004 prints as "0.0000 V".
    return QString::number(Value, 'f', 4) + ' ' + Unit;
}

QString OutputText(int Channel, double Value, const QString &Unit, unsigned Code)
{
    return QStringLiteral("channel %1 at %2 (code %3)")
        .arg(Channel)
        .arg(ValueText(Value, Unit))
        .arg(Code);
}

QJsonObject OutputJson(int Channel, const TChannelRange &Range, double Value, unsigned Code)
{
    return {{"channel", Channel},
            {"range", Range.Name},
            {"unit", Range.Unit},
            {"value", Value},
            {"code", static_cast<int>(Code)}};
}
