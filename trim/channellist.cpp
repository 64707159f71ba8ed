/*
 * Turns a comma-separated channel list into sorted, distinct channel numbers. It also builds the
 * full list for a card. The first item that is not a valid channel or range stops parsing with
 * Problem set.
 */
#include "channellist.h"

#include <QRegularExpression>

#include <set>

std::optional<std::vector<int>> TChannelList::Parse(const QString &Text, int Channels,
                                                    QString &Problem)
{
    // Each item is one to three digits, optionally followed by a dash and a second number, with
    // spaces allowed around both. An empty item, as from "0,,3" or from empty Text, does not
    // match.
    static const QRegularExpression Item("^\\s*(\\d{1,3})\\s*(?:-\\s*(\\d{1,3})\\s*)?$");
    // A set drops repeats and sorts, so "3,0-3" yields 0, 1, 2, 3.
    std::set<int> Chosen;
    for (const QString &Part : Text.split(',')) {
        const QRegularExpressionMatch Match = Item.match(Part);
        if (!Match.hasMatch()) {
            Problem = QString("--channels \"%1\": \"%2\" is neither a channel nor a range of "
                              "channels such as 0-3.")
                          .arg(Text, Part.trimmed());
            return std::nullopt;
        }
        const int First = Match.captured(1).toInt();
        const int Last = Match.captured(2).isEmpty() ? First : Match.captured(2).toInt();
        if (Last < First) {
            Problem = QString("--channels \"%1\": %2 runs backwards.").arg(Text, Part.trimmed());
            return std::nullopt;
        }
        // Since First is at most Last, checking Last covers the whole range. For example, with 8
        // channels "6-8" fails with "channels 0-7 only".
        if (Last >= Channels) {
            Problem = QString("--channels \"%1\": the card has channels 0-%2 only.")
                          .arg(Text)
                          .arg(Channels - 1);
            return std::nullopt;
        }
        for (int Channel = First; Channel <= Last; ++Channel)
            Chosen.insert(Channel);
    }
    return std::vector<int>(Chosen.begin(), Chosen.end());
}

std::vector<int> TChannelList::All(int Channels)
{
    std::vector<int> List;
    for (int Channel = 0; Channel < Channels; ++Channel)
        List.push_back(Channel);
    return List;
}
