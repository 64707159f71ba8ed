/*
 * Implements tessout get. Run checks every channel argument before opening the card, so a bad
 * channel fails without touching it. It then describes each channel with Describe and prints the
 * list as a JSON array or one Line per channel. Describe starts from a fixed JSON shape of nulls
 * and fills it as the library delivers a range, a read-back code and that code's value. Line reads
 * the same keys back, so the two must agree on them.
 */
#include "getcommand.h"

#include "tessout/outputsteps.h"

#include <QJsonArray>

#include <tessao.h>

QString TGetCommand::Summary() const
{
    return QStringLiteral("Show channels' ranges, calibration, codes and values.");
}

QStringList TGetCommand::Details() const
{
    return {QStringLiteral(
        "The code is read back from the channel's D/A register through the driver, as tessout "
        "runs anew for each command and knows no code it wrote before. The simulated cards keep "
        "the register; a real board's registers do not read back, so there get shows the range, "
        "unit, limits and calibration without code and value, and says so.")};
}

QList<TArgument> TGetCommand::Arguments() const
{
    return {CardArgument(),
            {"CH", "A channel, counted from 0; every channel when none is given.", true, true}};
}

bool TGetCommand::Describe(const TCardOutputs &Card, int Channel, QJsonObject &Json,
                           bool &Unreadable, TConsole &Console)
{
    // The four keys start as null, so every JSON entry carries them whatever the library can
    // answer.
    Json = {{"channel", Channel},
            {"range", QJsonValue::Null},
            {"code", QJsonValue::Null},
            {"value", QJsonValue::Null}};
    int Result = TESSAO_OK;
    const auto Range = Card.Range(Channel, Result);
    // TESSAO_E_NO_RANGE is not a failure here: the range stays null and the code is still read.
    if (!Range && Result != TESSAO_E_NO_RANGE) {
        Console.Fail(Card.Error());
        return false;
    }
    if (Range) {
        Json["range"] = Range->Name;
        Json["unit"] = Range->Unit;
        Json["low"] = Range->Low;
        Json["high"] = Range->High;
        Json["zero"] = Range->Zero;
        Json["calibrated"] = Range->Calibrated;
    }
    unsigned Code = 0;
    Result = Card.ReadCode(Channel, Code);
    // An unreadable register is not an error: code and value stay null. The flag is never cleared
    // here, so one such channel sets it for the whole run.
    if (Result == TESSAO_E_UNREADABLE) {
        Unreadable = true;
        return true;
    }
    if (Result != TESSAO_OK) {
        Console.Fail(Card.Error());
        return false;
    }
    Json["code"] = static_cast<int>(Code);
    double Value = 0;
    // A value is given only with a range, and a failed conversion just leaves it null.
    if (Range && Card.ValueOf(Channel, Code, Value) == TESSAO_OK)
        Json["value"] = Value;
    return true;
}

QString TGetCommand::Line(const QJsonObject &Channel)
{
    QString Text = QStringLiteral("channel %1: ").arg(Channel["channel"].toInt());
    // With a null range the "unit" key is absent, so a read-back value below is printed with an
    // empty unit.
    if (Channel["range"].isNull()) {
        Text += QStringLiteral("no range");
    } else {
        const QString Unit = Channel["unit"].toString();
        Text += QStringLiteral("%1, %2 to %3, %4")
                    .arg(Channel["range"].toString(), ValueText(Channel["low"].toDouble(), Unit),
                         ValueText(Channel["high"].toDouble(), Unit),
                         Channel["calibrated"].toBool() ? QStringLiteral("calibrated")
                                                        : QStringLiteral("not calibrated"));
    }
    if (!Channel["code"].isNull())
        Text += QStringLiteral(", code %1").arg(Channel["code"].toInt());
    if (!Channel["value"].isNull())
        Text += QStringLiteral(", %1").arg(
            ValueText(Channel["value"].toDouble(), Channel["unit"].toString()));
    return Text;
}

int TGetCommand::Run(const QCommandLineParser &, const QStringList &Arguments,
                     TConsole &Console) const
{
    int Status = esSuccess;
    QList<int> Channels;
    // Arguments[0] names the card. The rest are channels, all checked before the card is opened.
    for (const QString &Argument : Arguments.mid(1)) {
        const auto Channel = ChannelArgument(Argument, Console, Status);
        if (!Channel)
            return Status;
        Channels << *Channel;
    }
    const auto Card = OpenCard(Arguments[0], Console, Status);
    if (!Card)
        return Status;
    // With no channel given, every channel of the card is described, from 0 to Channels() - 1.
    if (Channels.isEmpty())
        for (int Channel = 0; Channel < Card->Channels(); ++Channel)
            Channels << Channel;
    QJsonArray Described;
    bool Unreadable = false;
    for (const int Channel : Channels) {
        QJsonObject Json;
        // The first channel that fails stops the command before anything is printed, so no partial
        // list appears.
        if (!Describe(*Card, Channel, Json, Unreadable, Console))
            return esFailure;
        Described.append(Json);
    }
    if (Console.Json())
        Console.PrintJson(Described);
    else
        for (const auto &Channel : Described)
            Console.Print(Line(Channel.toObject()));
    // The note comes once, after the whole listing, however many channels did not read back.
    if (Unreadable)
        Console.Message(QStringLiteral(
            "the card's D/A registers do not read back (a real board), so no code or value is "
            "shown: tessout knows only the codes it writes while it runs"));
    return esSuccess;
}
