#pragma once
// One command header of an instrument's command table, written the SCPI
// way: "[SENSe:]VOLTage[:DC]:RANGe?" matches VOLT:RANG?, SENS:VOLT:DC:RANGE?
// and their mixes in any letter case; upper-case letters are the short form,
// a node in brackets may be left out, a final '?' makes it a query.
// Common commands ("*IDN?") are one node of their own.

#include <QString>
#include <QStringList>

#include <vector>

class TScpiHeader {
public:
    explicit TScpiHeader(const QString &Pattern);

    // Header as a client sent it, without its parameters; a leading ':' (the
    // root) is allowed.
    bool Matches(const QString &Header) const;
    // The same for a header already split by Split, as a parser that tries
    // many patterns on one header does.
    bool Matches(const QStringList &Words, bool Query) const;
    // The header's nodes in upper case, and whether it is a query.
    static QStringList Split(const QString &Header, bool &Query);
    bool IsQuery() const { return FQuery; }

private:
    struct TNode {
        QString Short;
        QString Long;
        bool Optional = false;
    };

    bool MatchFrom(const QStringList &Words, qsizetype Word, size_t Node) const;

    std::vector<TNode> FNodes;
    bool FQuery = false;
};
