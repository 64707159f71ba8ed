/*
 * Compiles a header pattern into nodes, each with an upper-case long form, a short form and an
 * optional flag. A client's header, upper-cased and cut at ':' by Split, matches when a
 * backtracking walk pairs every word with a node, skipping only optional nodes.
 */
#include "scpiheader.h"

TScpiHeader::TScpiHeader(const QString &Pattern)
{
    QString Text = Pattern;
    FQuery = Text.endsWith('?');
    if (FQuery)
        Text.chop(1);
    TNode Node;
    // Empty nodes, as between ']' and ':', are not kept; the reset also clears Optional for the
    // next node.
    const auto Finish = [&] {
        if (!Node.Long.isEmpty())
            FNodes.push_back(Node);
        Node = {};
    };
    for (const QChar C : Text) {
        if (C == ':') {
            // Inside brackets a colon belongs to the node, as in "[:DC]".
            if (!Node.Optional)
                Finish();
        } else if (C == '[') {
            Finish();
            Node.Optional = true;
        } else if (C == ']') {
            Finish();
        } else {
            Node.Long += C.toUpper();
            if (!C.isLower())
                Node.Short += C;
        }
    }
    Finish();
}

bool TScpiHeader::Matches(const QString &Header) const
{
    bool Query = false;
    const QStringList Words = Split(Header, Query);
    return Matches(Words, Query);
}

bool TScpiHeader::Matches(const QStringList &Words, bool Query) const
{
    return Query == FQuery && MatchFrom(Words, 0, 0);
}

QStringList TScpiHeader::Split(const QString &Header, bool &Query)
{
    QString Text = Header.toUpper();
    if (Text.startsWith(':'))
        Text.remove(0, 1);
    Query = Text.endsWith('?');
    if (Query)
        Text.chop(1);
    return Text.split(':');
}

bool TScpiHeader::MatchFrom(const QStringList &Words, qsizetype Word, size_t Node) const
{
    if (Node == FNodes.size())
        return Word == Words.size();
    const TNode &N = FNodes[Node];
    if (Word < Words.size() && (Words[Word] == N.Short || Words[Word] == N.Long)
        && MatchFrom(Words, Word + 1, Node + 1))
        return true;
    // Skipping is tried only after consuming fails: for VOLT:RANG? the SENSe and DC nodes are
    // skipped.
    return N.Optional && MatchFrom(Words, Word, Node + 1);
}
