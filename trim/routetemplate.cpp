/*
 * Parse splits the user's text, once, into literal parts and placeholder parts that carry an
 * offset, and reports a stray brace as it goes. Command then rebuilds the text for a channel by
 * joining the literals and the numbers.
 */
#include "routetemplate.h"

#include <QRegularExpression>

namespace {

const char *const Forms = "use {n} (the channel from 1), {ch} (from 0), or {n+K} or {ch+K} "
                          "with K a whole number up to 99999";

} // namespace

std::optional<TRouteTemplate> TRouteTemplate::Parse(const QString &Text, QString &Problem)
{
    // The content may hold no brace, so in "{{n}" the match is "{n}" and the "{" before it is left
    // to AddLiteral, which reports it.
    static const QRegularExpression Brace("\\{([^{}]*)\\}");
    // At most five digits keep K within MaxOffset, so the offset fits an int.
    static const QRegularExpression Placeholder("^(n|ch)(?:\\+(\\d{1,5}))?$");
    TRouteTemplate Route;
    Route.FText = Text;
    qsizetype Done = 0;
    // The literal is the text between the end of the previous match (Done) and End.
    const auto AddLiteral = [&](qsizetype End) -> bool {
        const QString Literal = Text.mid(Done, End - Done);
        if (Literal.contains('{') || Literal.contains('}')) {
            Problem = QString("a { or } belongs to no placeholder; %1.").arg(Forms);
            return false;
        }
        if (!Literal.isEmpty())
            Route.FParts.push_back({Literal});
        return true;
    };
    for (QRegularExpressionMatchIterator It = Brace.globalMatch(Text); It.hasNext();) {
        const QRegularExpressionMatch Match = It.next();
        if (!AddLiteral(Match.capturedStart()))
            return std::nullopt;
        const QRegularExpressionMatch Name = Placeholder.match(Match.captured(1));
        if (!Name.hasMatch()) {
            Problem = QString("%1 is no placeholder; %2.").arg(Match.captured(), Forms);
            return std::nullopt;
        }
        // {n+100} gives offset 101, so channel 0 becomes "101". Without K the empty capture
        // converts to 0.
        const int Base = Name.captured(1) == "n" ? 1 : 0;
        Route.FParts.push_back({QString(), true, Base + Name.captured(2).toInt()});
        Done = Match.capturedEnd();
    }
    // The text after the last placeholder, or all of it when there is none.
    if (!AddLiteral(Text.size()))
        return std::nullopt;
    return Route;
}

QString TRouteTemplate::Command(int Channel) const
{
    QString Command;
    for (const TPart &Part : FParts)
        Command += Part.Placeholder ? QString::number(Channel + Part.Offset) : Part.Literal;
    return Command;
}
