/*
 * Parses SCPI channel lists into spans of first and last channel, checks the spans against a
 * card's channel count, and only then expands them. Parse accepts the whole text or nothing.
 * Within must be called before Channels, because Channels pushes every number of every span, so an
 * unchecked span would produce a list of that length.
 */
#include "scpichannellist.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

std::optional<int> ChannelNumber(const QString &Text)
{
    // One to nine digits keeps toInt from overflowing, since nine digits stay below 2^31. It also
    // refuses signs, inner spaces and empty entries, so "(@)", "(@1,,2)" and "(@1:)" all fail.
    static const QRegularExpression Digits(QStringLiteral("^\\d{1,9}$"));
    if (!Digits.match(Text).hasMatch())
        return std::nullopt;
    return Text.toInt();
}

} // namespace

std::optional<TScpiChannelList> TScpiChannelList::Parse(const QString &Text)
{
    const QString Trimmed = Text.trimmed();
    if (!Trimmed.startsWith(QStringLiteral("(@")) || !Trimmed.endsWith(')'))
        return std::nullopt;
    std::vector<TSpan> Spans;
    // mid drops "(@" and ")", so "(@1:3,7)" yields "1:3" and "7". A lone number has one end, so
    // front and back are the same and "7" becomes the span (7,7).
    for (const QString &Entry : Trimmed.mid(2, Trimmed.size() - 3).split(',')) {
        const QStringList Ends = Entry.split(':');
        if (Ends.size() > 2)
            return std::nullopt;
        const std::optional<int> First = ChannelNumber(Ends.front().trimmed());
        const std::optional<int> Last = ChannelNumber(Ends.back().trimmed());
        if (!First || !Last)
            return std::nullopt;
        Spans.emplace_back(*First, *Last);
    }
    return TScpiChannelList(std::move(Spans));
}

bool TScpiChannelList::Within(int Count) const
{
    return std::all_of(FSpans.begin(), FSpans.end(), [Count](const TSpan &Span) {
        return std::min(Span.first, Span.second) >= 1 && std::max(Span.first, Span.second) <= Count;
    });
}

std::vector<int> TScpiChannelList::Channels() const
{
    std::vector<int> Channels;
    for (const auto &[First, Last] : FSpans) {
        // The loop stops at Last+Step, so Last is included: "4:1" steps by -1 and gives 4, 3, 2,
        // 1.
        const int Step = Last >= First ? 1 : -1;
        for (int Channel = First; Channel != Last + Step; Channel += Step)
            Channels.push_back(Channel);
    }
    return Channels;
}
